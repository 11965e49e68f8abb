#pragma once

#include "picture.h"
#include "rgb.h"

#include <QRgb>

#include <atomic>
#include <optional>
#include <vector>

namespace Morvide {

// The pixels of a picture that its inks are chosen from: every step-th pixel of every step-th row, some two million
// at most, each as settled as its neighbourhood shows. Rows can be taken as a decoder finishes them, beside the
// decoding, and the rest once the picture is whole, on every core: the same pixels in the same order either way.
class ColourSample
{
public:
    // A pixel is left out where the grey picture of what is left out is this light or lighter: the sample and the
    // reduced picture leave out the same pixels.
    static constexpr int LeftOutFrom = 128;

    // How settled a pixel's colour is.
    enum class Depth : uchar {
        Inside, // deep in an area of one colour: what its ink is measured from
        Flat, // in an area of one colour, if only a line's middle: what the inks are chosen from
        Edge, // anything else, mostly blends along edges
    };

    // Four bytes: millions are taken, copied and filtered.
    struct Pixel
    {
        uchar r, g, b; // a flat pixel's as the mean of its neighbourhood, a scanner's noise smoothed away
        Depth depth;

        Rgb colour() const { return { r, g, b }; }
    };

    // Takes the rows of the sample that lie in rows [0, rowsDone) of picture with the rows around them, and are not
    // taken yet. For a decoder's rows as they are finished, one call at a time, in order; a picture in another format
    // than Format_RGB888 is left to take().
    void addRows(const Picture &picture, int rowsDone);

    // Takes the rest of picture's sample on every core, leaving out the pixels where leftOut (a grey picture, or null)
    // is lighter than half and those near the paper. Rows added before are kept where they are this very picture's
    // and nothing is left out; taken again otherwise.
    void take(const Picture &picture, const Picture &leftOut, std::optional<QRgb> paper);

    // What take() found: the pixels, away from the paper and from what is left out...
    const std::vector<Pixel> &pixels() const { return m_pixels; }
    // ...whether enough of them are flat for the inks to be chosen from those alone...
    bool flatOnly() const { return m_flatOnly; }
    // ...and the flat pixels' mean difference from the mean of their neighbourhood, per channel.
    double noise() const { return m_noise; }

private:
    struct Row
    {
        std::vector<Pixel> pixels;
        long long deviation = 0; // whole numbers: the sum is the same in any order
        size_t inAreas = 0;
    };

    static void takeRow(const Picture &picture, const Picture &leftOut, int y, int step, Row &row);
    void start(const Picture &picture);
    bool isOf(const Picture &picture) const;

    const uchar *m_bits = nullptr; // of the picture whose rows are taken
    QSize m_size;
    int m_step = 1;
    std::vector<Row> m_rows;
    size_t m_taken = 0; // rows taken by addRows, from the first on

    std::vector<Pixel> m_pixels;
    bool m_flatOnly = false;
    double m_noise = 0;
};

} // namespace Morvide
