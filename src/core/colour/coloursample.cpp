#include "coloursample.h"

#include "workerthreads.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Morvide {

namespace {

// The sample is every step-th pixel of every step-th row, some two million pixels at most: as good a palette as from
// all of a large picture's pixels, in a tenth of the time.
constexpr qint64 SamplePixels = 1 << 21;
// A pixel is flat when its eight neighbours differ from it by no more than the tolerance in any channel: a scanner's
// noise stays within it, the blend of two colours along an edge does not, and a line three pixels wide is flat along
// its middle.
constexpr int FlatTolerance = 24;
constexpr int InsideReach = 3;
// A sampled row needs this many rows below it: the furthest any of the tests below reads.
constexpr int RowsBelow = InsideReach;
// Flat pixels are means of their neighbourhood: a scanner's noise would otherwise make the quantiser spend inks on
// shades of one large area of colour and merge small areas of other colours.
constexpr int SampleMeanReach = 1;
// Below this share of flat pixels (a photograph, a gradient) every pixel counts alike.
constexpr double FewestFlat = 0.01;
// Flat colours within this many steps in every channel of the paper are the paper, not a tint: a scan's speckled
// paper, which would otherwise take inks of its own. A pale tint differs from white paper by more.
constexpr int PaperTolerance = 12;

// A flat pixel: one of an area of colour, not on an edge.
bool isFlat(const Picture &picture, int x, int y)
{
    const Rgb centre = rgbAt(picture, x, y);
    for (int ny = std::max(0, y - 1); ny <= std::min(picture.height() - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(picture.width() - 1, x + 1); ++nx) {
            if (contrast(rgbAt(picture, nx, ny), centre) > FlatTolerance)
                return false;
        }
    return true;
}

// The middle of a line too thin to have flat pixels: the pixels one or two away on both sides, across or
// diagonally, are of one colour and differ from it.
bool isLineMiddle(const Picture &picture, int x, int y)
{
    const Rgb c = rgbAt(picture, x, y);
    const auto differ = [](Rgb a, Rgb b) { return contrast(a, b) > 2 * FlatTolerance; };
    for (const auto &[dx, dy] : { std::pair(1, 0), std::pair(0, 1), std::pair(1, 1), std::pair(1, -1) })
        for (int reach = 1; reach <= 2; ++reach) {
            const int ax = x - reach * dx, ay = y - reach * dy, bx = x + reach * dx, by = y + reach * dy;
            if (std::min({ ax, ay, bx, by }) < 0 || std::max(ax, bx) >= picture.width()
                || std::max(ay, by) >= picture.height())
                continue;
            const Rgb a = rgbAt(picture, ax, ay), b = rgbAt(picture, bx, by);
            if (!differ(a, b) && differ(a, c) && differ(b, c))
                return true;
        }
    return false;
}

// Deep inside an area of one colour: the pixels InsideReach away on each side are flat and of its colour.
bool isInside(const Picture &picture, int x, int y)
{
    const Rgb centre = rgbAt(picture, x, y);
    const auto near = [&](int nx, int ny) {
        const Rgb other
            = rgbAt(picture, std::clamp(nx, 0, picture.width() - 1), std::clamp(ny, 0, picture.height() - 1));
        return contrast(other, centre) <= FlatTolerance;
    };
    return near(x - InsideReach, y) && near(x + InsideReach, y) && near(x, y - InsideReach) && near(x, y + InsideReach);
}

Rgb meanAround(const Picture &picture, int x, int y)
{
    int sums[3] = {}, count = 0;
    for (int ny = std::max(0, y - SampleMeanReach); ny <= std::min(picture.height() - 1, y + SampleMeanReach); ++ny) {
        const uchar *row = picture.constScanLine(ny);
        for (int nx = std::max(0, x - SampleMeanReach); nx <= std::min(picture.width() - 1, x + SampleMeanReach);
             ++nx) {
            for (int channel = 0; channel < 3; ++channel)
                sums[channel] += row[3 * nx + channel];
            ++count;
        }
    }
    const auto mean = [&](int channel) { return (sums[channel] + count / 2) / count; };
    return { mean(0), mean(1), mean(2) };
}

} // namespace

// The sample's pixels of row y: flat ones as the mean of their neighbourhood, any other as it is. The middles of thin
// lines count as flat, so that a drawing's outlines keep their ink.
void ColourSample::takeRow(const Picture &picture, const Picture &leftOut, int y, int step, Row &row)
{
    row = {};
    const uchar *left = leftOut.isNull() ? nullptr : leftOut.constScanLine(y);
    for (int x = 0; x < picture.width(); x += step) {
        if (left && left[x] >= LeftOutFrom)
            continue;
        const bool inArea = isFlat(picture, x, y);
        const Rgb own = rgbAt(picture, x, y);
        const Rgb colour = inArea ? meanAround(picture, x, y) : own;
        if (inArea) {
            row.deviation += std::abs(own.r - colour.r) + std::abs(own.g - colour.g) + std::abs(own.b - colour.b);
            ++row.inAreas;
        }
        const Depth depth = inArea ? (isInside(picture, x, y) ? Depth::Inside : Depth::Flat)
                                   : (isLineMiddle(picture, x, y) ? Depth::Flat : Depth::Edge);
        row.pixels.push_back({ uchar(colour.r), uchar(colour.g), uchar(colour.b), depth });
    }
}

void ColourSample::start(const Picture &picture)
{
    m_bits = picture.constBits();
    m_size = picture.size();
    m_step = std::clamp(int(std::ceil(std::sqrt(double(m_size.width()) * m_size.height() / SamplePixels))), 1,
        std::max(1, std::min(m_size.width(), m_size.height())));
    m_rows.assign(size_t((m_size.height() + m_step - 1) / m_step), {});
    m_taken = 0;
}

bool ColourSample::isOf(const Picture &picture) const
{
    return m_bits != nullptr && m_bits == picture.constBits() && m_size == picture.size();
}

void ColourSample::addRows(const Picture &picture, int rowsDone)
{
    if (picture.format() != Picture::Format_RGB888 || picture.isNull())
        return;
    if (!isOf(picture))
        start(picture);
    const int height = picture.height();
    for (; m_taken < m_rows.size(); ++m_taken) {
        const int y = int(m_taken) * m_step;
        if (rowsDone < height && y + RowsBelow >= rowsDone)
            break;
        takeRow(picture, Picture(), y, m_step, m_rows[m_taken]);
    }
}

void ColourSample::take(const Picture &picture, const Picture &leftOut, std::optional<QRgb> paper)
{
    if (!isOf(picture) || !leftOut.isNull())
        start(picture);
    const size_t first = m_taken;
    runOnRows(int(m_rows.size() - first), [&](int begin, int end) {
        for (size_t i = first + size_t(begin); i < first + size_t(end); ++i)
            takeRow(picture, leftOut, int(i) * m_step, m_step, m_rows[i]);
    });
    // The pixels near the paper left out of each row on every core, then the rows joined in their order.
    if (paper) {
        const Rgb paperRgb = rgbOf(*paper);
        const auto nearPaper = [&](const Pixel &pixel) { return contrast(pixel.colour(), paperRgb) <= PaperTolerance; };
        runOnRows(int(m_rows.size()), [&](int begin, int end) {
            for (size_t i = size_t(begin); i < size_t(end); ++i)
                std::erase_if(m_rows[i].pixels, nearPaper);
        });
    }
    size_t flat = 0, inAreas = 0, pixels = 0;
    long long deviation = 0;
    for (const Row &row : m_rows)
        pixels += row.pixels.size();
    m_pixels.clear();
    m_pixels.reserve(pixels);
    for (const Row &row : m_rows) {
        m_pixels.insert(m_pixels.end(), row.pixels.begin(), row.pixels.end());
        deviation += row.deviation;
        inAreas += row.inAreas;
    }
    for (const Pixel &pixel : m_pixels)
        flat += pixel.depth != Depth::Edge;
    const double positions
        = double((m_size.width() + m_step - 1) / m_step) * double((m_size.height() + m_step - 1) / m_step);
    m_flatOnly = double(flat) >= FewestFlat * positions;
    m_noise = inAreas == 0 ? 0 : double(deviation) / (3.0 * double(inAreas));
    m_rows = {};
    m_bits = nullptr;
}

} // namespace Morvide
