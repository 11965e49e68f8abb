#include "borderpaper.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace Morvide {

namespace {

// Border pixels within this many steps in every channel of the commonest colour count as that colour.
constexpr int PaperTolerance = 24;
// A border colour with every channel this light is paper; a darker or stronger one is a background the picture was
// painted on, which stays in the drawing as an ink (the user can still name it as the paper).
constexpr int PaperShade = 200;

std::vector<QRgb> opaqueBorder(const Picture &picture, const Picture &leftOut, int &borderPixels)
{
    std::vector<QRgb> border;
    const int width = picture.width(), height = picture.height();
    const auto take = [&](int x, int y) {
        ++borderPixels;
        if (!leftOut.isNull() && leftOut.constScanLine(y)[x] >= 128)
            return;
        const uchar *rgb = picture.constScanLine(y) + 3 * x;
        border.push_back(qRgb(rgb[0], rgb[1], rgb[2]));
    };
    for (int x = 0; x < width; ++x) {
        take(x, 0);
        if (height > 1)
            take(x, height - 1);
    }
    for (int y = 1; y + 1 < height; ++y) {
        take(0, y);
        if (width > 1)
            take(width - 1, y);
    }
    return border;
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= PaperTolerance && std::abs(qGreen(a) - qGreen(b)) <= PaperTolerance
        && std::abs(qBlue(a) - qBlue(b)) <= PaperTolerance;
}

std::optional<QRgb> borderColour(const Picture &picture, const Picture &leftOut)
{
    int borderPixels = 0;
    const std::vector<QRgb> border = opaqueBorder(picture, leftOut, borderPixels);
    // The commonest colour at 4 bits a channel, then the mean of the pixels near it.
    std::array<int, 4096> counts {};
    const auto key = [](QRgb c) { return (qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | qBlue(c) >> 4; };
    int commonest = 0;
    for (QRgb colour : border) {
        const int k = key(colour);
        if (++counts[size_t(k)] > counts[size_t(commonest)])
            commonest = k;
    }
    const QRgb middle = qRgb((commonest >> 8) << 4 | 8, ((commonest >> 4) & 15) << 4 | 8, (commonest & 15) << 4 | 8);
    long long sums[3] = {};
    int count = 0;
    for (QRgb colour : border) {
        if (!near(colour, middle))
            continue;
        sums[0] += qRed(colour);
        sums[1] += qGreen(colour);
        sums[2] += qBlue(colour);
        ++count;
    }
    if (count == 0 || 3 * count < 2 * borderPixels)
        return std::nullopt;
    const auto mean = [&](int channel) { return int((sums[channel] + count / 2) / count); };
    if (std::min({ mean(0), mean(1), mean(2) }) < PaperShade)
        return std::nullopt;
    return qRgb(mean(0), mean(1), mean(2));
}

} // namespace

std::optional<QRgb> paperColour(const Picture &picture, const Picture &leftOut, const Background &background)
{
    switch (background.kind) {
    case Background::Kind::Automatic:
        return borderColour(picture, leftOut);
    case Background::Kind::White:
        return qRgb(255, 255, 255);
    case Background::Kind::Given:
        return background.colour;
    case Background::Kind::None:
        break;
    }
    return std::nullopt;
}

} // namespace Morvide
