#pragma once

#include "picture.h"

#include <QSize>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace Morvide {

// The pixels of a picture (Format_RGB888) that the blends' scan looks at: those near an edge or a thin line, and
// those within two pixels of the border. Most pixels lie inside areas of one colour, where no two of the pixels the
// scan compares around them are far apart, nor any of them from the pixel itself; those are left unmarked. Rows can
// be marked as a decoder finishes them, beside the decoding, and the rest once the picture is whole, on every core.
class EdgeMarks
{
public:
    // Two colours this far apart in some channel make an edge; closer ones are the shading of one colour.
    static constexpr int EdgeContrast = 48;
    // The scan compares the pixels up to this far from a pixel on either side, along each of the directions.
    static constexpr int Reach = 2;
    static constexpr std::array<std::array<int, 2>, 4> Directions { { { 1, 0 }, { 0, 1 }, { 1, 1 }, { 1, -1 } } };

    // Marks the rows among rows [0, rowsDone) of picture whose neighbourhood is whole and that are not marked yet.
    // For a decoder's rows as they are finished, one call at a time, in order; a picture in another format is left
    // to markAll().
    void addRows(const Picture &picture, int rowsDone);
    // Marks the rows of picture not marked yet, on every core. Rows marked before are kept where they are this very
    // picture's.
    void markAll(const Picture &picture);

    // Calls visit(x) for each marked pixel of row y, left to right.
    template <class Visit> void forEachMarked(int y, Visit visit) const
    {
        const std::uint64_t *words = m_marks.data() + size_t(y) * m_wordsPerRow;
        for (size_t i = 0; i < m_wordsPerRow; ++i)
            for (std::uint64_t word = words[i]; word != 0; word &= word - 1)
                visit(int(i * 64) + std::countr_zero(word));
    }

private:
    void start(const Picture &picture);
    bool isOf(const Picture &picture) const;
    void markRow(const Picture &picture, int y, std::vector<uchar> &apart);

    const uchar *m_bits = nullptr; // of the picture whose rows are marked
    QSize m_size;
    size_t m_wordsPerRow = 0;
    std::vector<std::uint64_t> m_marks; // a bit for each pixel, row after row
    int m_marked = 0; // rows marked by addRows, from the first on
};

} // namespace Morvide
