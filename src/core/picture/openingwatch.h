#pragma once

#include <QSize>

#include <atomic>
#include <functional>

namespace Morvide {

class Error;
class Picture;

// How a long opening is watched from another thread: setting cancel stops it soon (Cancelled is thrown), and
// shareDone hears how far it has come, from 0 to 1. Both may be left out.
struct OpeningWatch
{
    // Rows decoded or converted at a time: few enough that a cancel is answered at once, enough that a band costs
    // nothing extra.
    static constexpr int BandRows = 64;

    const std::atomic<bool> *cancel = nullptr;
    std::function<void(double share)> shareDone;
    // Told that rows [0, rowsDone) of picture, the opaque form being decoded, are final: one call at a time, in order,
    // on a thread beside the decoding where one is to spare. The PNG and JPEG decoders tell; the rows of a picture no
    // decoder told of are final once the opening returns.
    std::function<void(const Picture &picture, int rowsDone)> rowsDone;

    void throwIfCancelled() const;
    // A decoder's failure: Cancelled when the opening was cancelled (the decoder saw the reads fail), otherwise an
    // Error giving the decoder's message.
    [[noreturn]] void failDecoding(const char *message) const;
};

// The reason given for a picture of more pixels than the program opens.
Error pictureTooLarge(QSize size);

} // namespace Morvide
