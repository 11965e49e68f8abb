#include "edgemarks.h"

#include "workerthreads.h"

#include <algorithm>

namespace Morvide {

namespace {

// Whether two values of one channel are EdgeContrast apart.
uchar differ(uchar a, uchar b)
{
    return uchar(uchar(std::max(a, b) - std::min(a, b)) >= EdgeMarks::EdgeContrast);
}

} // namespace

void EdgeMarks::start(const Picture &picture)
{
    m_bits = picture.constBits();
    m_size = picture.size();
    m_wordsPerRow = (size_t(m_size.width()) + 63) / 64;
    m_marks.assign(m_wordsPerRow * size_t(m_size.height()), 0);
    m_marked = 0;
}

bool EdgeMarks::isOf(const Picture &picture) const
{
    return m_bits != nullptr && m_bits == picture.constBits() && m_size == picture.size();
}

// Found for a whole row at once, a channel at a time, in loops the compiler turns into vector instructions: first per
// channel, a byte marked where its channel differs so; then per pixel.
void EdgeMarks::markRow(const Picture &picture, int y, std::vector<uchar> &apart)
{
    const int width = picture.width();
    std::uint64_t *words = m_marks.data() + size_t(y) * m_wordsPerRow;
    if (y < Reach || y >= picture.height() - Reach || width <= 2 * Reach) {
        // Some of the pixels compared lie outside: the scan looks at every pixel of the row.
        std::fill(words, words + m_wordsPerRow, ~std::uint64_t(0));
        if (const int beyond = int(m_wordsPerRow * 64) - width; beyond > 0)
            words[m_wordsPerRow - 1] >>= beyond;
        return;
    }
    const int bytes = 3 * width;
    // Through a pointer taken once: a byte written through the vector might be its own pointer, for all the compiler
    // knows, which would keep the loops from vector instructions.
    apart.assign(size_t(bytes), 0);
    uchar *marks = apart.data();
    const uchar *centre = picture.constScanLine(y);
    for (const auto &direction : Directions)
        for (int reach = 1; reach <= Reach; ++reach) {
            const ptrdiff_t shift = 3 * reach * direction[0];
            const uchar *a = picture.constScanLine(y - reach * direction[1]) - shift;
            const uchar *b = picture.constScanLine(y + reach * direction[1]) + shift;
            for (int i = 3 * Reach; i < bytes - 3 * Reach; ++i)
                marks[i] |= uchar(differ(a[i], b[i]) | differ(a[i], centre[i]));
        }
    // In place: pixel x reads bytes 3x to 3x + 2, none written yet.
    for (int x = Reach; x < width - Reach; ++x)
        marks[x] = marks[3 * x] | marks[3 * x + 1] | marks[3 * x + 2];
    std::fill(marks, marks + Reach, 1);
    std::fill(marks + width - Reach, marks + width, 1);
    for (size_t i = 0; i < m_wordsPerRow; ++i) {
        std::uint64_t word = 0;
        const int first = int(i * 64), end = std::min(width, first + 64);
        for (int x = first; x < end; ++x)
            word |= std::uint64_t(marks[x] != 0) << (x - first);
        words[i] = word;
    }
}

void EdgeMarks::addRows(const Picture &picture, int rowsDone)
{
    if (picture.format() != Picture::Format_RGB888 || picture.isNull())
        return;
    if (!isOf(picture))
        start(picture);
    std::vector<uchar> apart;
    for (; m_marked < picture.height() && (rowsDone == picture.height() || m_marked + Reach < rowsDone); ++m_marked)
        markRow(picture, m_marked, apart);
}

void EdgeMarks::markAll(const Picture &picture)
{
    if (!isOf(picture))
        start(picture);
    const int first = m_marked;
    runOnRows(picture.height() - first, [&](int begin, int end) {
        std::vector<uchar> apart;
        for (int y = first + begin; y < first + end; ++y)
            markRow(picture, y, apart);
    });
    m_marked = picture.height();
}

} // namespace Morvide
