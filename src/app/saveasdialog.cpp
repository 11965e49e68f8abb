#include "saveasdialog.h"

#include "filenames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString PastedPictureName = QStringLiteral("drawing");

} // namespace

SaveAsDialog::SaveAsDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("SaveDialog1"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    connect(this, &QFileDialog::filterSelected, this, &SaveAsDialog::followSelectedFilter);
}

QString SaveAsDialog::chooseName(const QString &sourceFileName, const Morvide::TraceResult &drawing)
{
    // The type chosen last stays, while the drawing can be saved as it.
    const QString extension = selectedExtension();
    shownFormats = Morvide::formatsFor(drawing);
    QStringList filters;
    for (const Morvide::DrawingFormat &format : shownFormats)
        filters << format.filter();
    setNameFilters(filters);
    const auto kept = std::find_if(shownFormats.begin(), shownFormats.end(),
        [&](const Morvide::DrawingFormat &format) { return format.extension == extension; });
    const Morvide::DrawingFormat &format = kept != shownFormats.end() ? *kept : shownFormats.constFirst();
    selectNameFilter(format.filter());
    setDefaultSuffix(format.extension);
    const QString offered = sourceFileName.isEmpty() ? directory().filePath(PastedPictureName) : sourceFileName;
    selectFile(QFileInfo(Morvide::changeFileExtension(offered, u'.' + format.extension)).absoluteFilePath());
    if (exec() != QDialog::Accepted)
        return {};
    return selectedFiles().value(0);
}

void SaveAsDialog::rememberWritten(const QString &fileName)
{
    writtenFiles << Morvide::resolvedPath(fileName);
}

void SaveAsDialog::forgetWritten()
{
    writtenFiles.clear();
}

// Decided for the name given, as it is given: the dialog asks when that file exists unless told not to.
void SaveAsDialog::accept()
{
    const QString name = selectedFiles().value(0);
    setOption(QFileDialog::DontConfirmOverwrite, writtenFiles.contains(Morvide::resolvedPath(name)));
    QFileDialog::accept();
}

// The name takes the chosen type's extension in place of another type's, or after an extension of its own; a bare
// name gets it when the dialog ends, as the platform's own dialogs do.
void SaveAsDialog::followSelectedFilter(const QString &filter)
{
    const auto chosen = std::find_if(shownFormats.begin(), shownFormats.end(),
        [&](const Morvide::DrawingFormat &format) { return format.filter() == filter; });
    if (chosen == shownFormats.end())
        return;
    setDefaultSuffix(chosen->extension);
    const QFileInfo name(selectedFiles().value(0));
    if (name.fileName().isEmpty() || name.isDir() || !name.fileName().contains(u'.'))
        return;
    const QString stem = Morvide::drawingFormatFor(name.fileName()) ? name.completeBaseName() : name.fileName();
    selectFile(stem + u'.' + chosen->extension);
}

QString SaveAsDialog::selectedExtension() const
{
    const auto chosen = std::find_if(shownFormats.begin(), shownFormats.end(),
        [&](const Morvide::DrawingFormat &format) { return format.filter() == selectedNameFilter(); });
    return chosen != shownFormats.end() ? chosen->extension : QString();
}
