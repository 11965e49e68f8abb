/*
 * Works out where each input's result goes, which inputs fall to this run's share, and which
 * extensions a batch can write.
 */
#include "batch.h"

#include "drawingformats.h"
#include "filenames.h"

#include <QDir>
#include <QFileInfo>

namespace Morvide {

const QStringList &batchFormats()
{
    // Built on the first call only; later calls return the same list.
    static const QStringList formats = [] {
        QStringList extensions;
        for (const DrawingFormat &format : drawingFormats())
            extensions << format.extension;
        return extensions;
    }();
    return formats;
}

QString Batch::targetFor(const QString &input) const
{
    if (!outputFile.isEmpty())
        return outputFile;
    const QString extension = u'.' + format;
    if (!outputFolder.isEmpty())
        return QDir(outputFolder)
            .filePath(changeFileExtension(namesInFolders.value(input, QFileInfo(input).fileName()), extension));
    return changeFileExtension(input, extension);
}

QList<qsizetype> Batch::share() const
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        // With index 2 of count 3, positions 1, 4 and 7 are taken, so shares differ by at most one
        // input.
        if (shard.holds(i))
            positions << i;
    }
    return positions;
}

} // namespace Morvide
