#include "engineinput.h"

#include "error.h"
#include "resampler.h"

#include <QFile>
#include <QImageWriter>

namespace Morvide {

TemporaryFile writeEngineInput(const QImage &source, QSize size)
{
    TemporaryFile file(QStringLiteral("bmp"));
    const QImage bitmap = resample(source, size);
    // Written through the handle that claimed the name, never reopened by path. An RGB888 picture has no alpha,
    // so Qt's writer stores 24 bits per pixel, which the engine reads.
    QImageWriter writer(&file.file(), "bmp");
    if (!writer.write(bitmap))
        throw Error(QStringLiteral("Unable to write file \"%1\": %2").arg(file.path(), writer.errorString()));
    file.close();
    if (file.file().error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Unable to write file \"%1\": %2").arg(file.path(), file.file().errorString()));
    return file;
}

} // namespace Morvide
