#include "engineinput.h"

#include "bmpwriter.h"
#include "error.h"
#include "resampler.h"

#include <QFile>

namespace Morvide {

TemporaryFile writeEngineInput(const QImage &source, QSize size, const InkRule &rule, const std::atomic<bool> *cancel)
{
    TemporaryFile file(QStringLiteral("bmp"));
    const QImage bitmap = resample(source, size, 0, cancel);
    // Written through the handle that claimed the name, never reopened by path.
    QFile &device = file.file();
    const bool written = writeInkBmp(bitmap, rule, device, cancel) && device.flush();
    if (!written)
        throw Error(QStringLiteral("Unable to write file \"%1\": %2").arg(file.path(), device.errorString()));
    file.close();
    return file;
}

} // namespace Morvide
