/*
 * Makes the bitmap file that the engine reads. Both writers hand writtenBitmap a function that
 * fills the open file, and it returns the file closed. writeEngineInput first sends the picture
 * through inkRuleInput, so ink is decided on resampled, flattened pixels.
 */
#include "engineinput.h"

#include "error.h"
#include "flatbackground.h"
#include "resampler.h"

#include <QFile>

namespace Morvide {

namespace {

// Written through the handle that claimed the name, never reopened by path.
TemporaryFile writtenBitmap(const std::function<bool(QFile &)> &write)
{
    TemporaryFile file(QStringLiteral("bmp"));
    QFile &device = file.file();
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (!(write(device) && device.flush()))
        throw Error(QStringLiteral("Unable to write file \"%1\": %2").arg(file.path(), device.errorString()));
    file.close();
    return file;
}

} // namespace

Picture inkRuleInput(const Picture &source, QSize size, const InkRule &rule, const std::atomic<bool> *cancel)
{
    const Picture bitmap = resample(source, size, 0, cancel);
    // The radius counts source pixels and shrinks with the width: 40 on a source 2000 wide is 20
    // on a bitmap 1000 wide.
    if (rule.flatten > 0)
        return flattenedBackground(bitmap, rule.flatten * double(size.width()) / source.width(), rule.invert);
    return bitmap;
}

TemporaryFile writeEngineInput(
    const Picture &source, QSize size, const InkRule &rule, const std::atomic<bool> *cancel, bool *anyInk)
{
    const Picture bitmap = inkRuleInput(source, size, rule, cancel);
    return writtenBitmap([&](QFile &device) { return writeInkBmp(bitmap, rule, device, cancel, anyInk); });
}

TemporaryFile writeEngineBitmap(QSize size, const RowPacker &packRow, const std::atomic<bool> *cancel)
{
    return writtenBitmap([&](QFile &device) { return writeOneBitBmp(size, packRow, device, cancel); });
}

} // namespace Morvide
