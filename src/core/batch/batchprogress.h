#pragma once

#include <QString>

namespace Morvide {

// What a batch tells as it goes, for the one who shows it. Called from the batch's workers, at once.
class BatchProgress
{
public:
    virtual ~BatchProgress() = default;

    // A file has ended: converted, skipped or failed.
    virtual void fileDone() = 0;
    virtual void fileFailed(const QString &input, const QString &reason) = 0;
    // A file was converted, but nothing in its picture counts as ink.
    virtual void drawingEmpty(const QString &input) = 0;
    // A file was converted, but its picture was damaged; the reason is the decoder's.
    virtual void pictureDamaged(const QString &input, const QString &reason) = 0;
    // The report could not be written; told once, the batch goes on.
    virtual void reportFailed(const QString &report, const QString &reason) = 0;
    // About every half second while files are converted, so that a clock shown keeps moving.
    virtual void tick() = 0;
    // The batch has ended.
    virtual void finished() = 0;
};

} // namespace Morvide
