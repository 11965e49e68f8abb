#pragma once

#include "picture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

// How a decoder finishes a picture's rows: a band of rows at a time.
struct Decoding
{
    const char *name;
    std::vector<int> bands; // rows finished at each step, repeated to the end
};

inline void PrintTo(const Decoding &c, std::ostream *os)
{
    *os << c.name;
}

inline std::vector<Decoding> decodings()
{
    return { { "rowByRow", { 1 } }, { "bandsOf64", { 64 } }, { "unevenBands", { 3, 7, 2, 11 } },
        { "wholeAtOnce", { 1 << 30 } } };
}

// Copies picture (Format_RGB888) band by band into one whose later rows are still unwritten (black), telling after
// each band that the rows so far are final, as a decoder tells them: what reads a row before the rows around it are
// final reads black. Returns the copy.
inline Morvide::Picture decodedInBands(const Morvide::Picture &picture, const Decoding &decoding,
    const std::function<void(const Morvide::Picture &decoded, int rowsDone)> &tell)
{
    Morvide::Picture decoded(picture.size(), Morvide::Picture::Format_RGB888);
    decoded.fill(0);
    for (int done = 0, step = 0; done < picture.height(); ++step) {
        const int end
            = std::min(picture.height(), done + decoding.bands[static_cast<size_t>(step) % decoding.bands.size()]);
        uchar *bits = decoded.bits();
        for (int y = done; y < end; ++y)
            std::memcpy(bits + y * decoded.bytesPerLine(), picture.constScanLine(y), size_t(picture.width()) * 3);
        done = end;
        tell(decoded, done);
    }
    return decoded;
}
