// Measures how far the render of a traced drawing is from the picture it was traced from:
// colour-compare PICTURE RENDER, both images of the same size. Prints one line of four figures:
//   the mean absolute error per channel (0 to 255), the share of pixels off by more than 32 in some channel (in %),
//   the halo pixels (rendered in a colour that no picture pixel of the 3 x 3 around them has: off by more than 48 in
//   some channel from each), as a count and per mille.
#include "error.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int offLimit = 32;
constexpr int haloLimit = 48;

struct Difference
{
    double meanAbsolute = 0;
    double offPercent = 0;
    long long halo = 0;
    double haloPerMille = 0;
};

QImage readRgb(const char *path)
{
    QImageReader reader(QString::fromLocal8Bit(path));
    QImage image = reader.read();
    if (image.isNull())
        throw Morvide::Error(reader.fileName() + ": " + reader.errorString());
    return image.convertToFormat(QImage::Format_RGB888);
}

const uchar *pixel(const QImage &image, int x, int y)
{
    return image.constScanLine(y) + 3 * x;
}

int largestChannelDistance(const uchar *a, const uchar *b)
{
    return std::max({ std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2]) });
}

// Antialiased edges mix the colours on either side, so a rendered colour counts as foreign only when no picture
// pixel next to it is near it either.
bool foreignAround(const QImage &picture, int x, int y, const uchar *rendered)
{
    for (int ny = std::max(0, y - 1); ny <= std::min(picture.height() - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(picture.width() - 1, x + 1); ++nx) {
            if (largestChannelDistance(rendered, pixel(picture, nx, ny)) <= haloLimit)
                return false;
        }
    }
    return true;
}

Difference compare(const QImage &picture, const QImage &render)
{
    if (picture.size() != render.size())
        throw Morvide::Error(QStringLiteral("the render is not of the picture's size"));
    long long absoluteSum = 0;
    long long off = 0;
    Difference difference;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const uchar *source = pixel(picture, x, y);
            const uchar *rendered = pixel(render, x, y);
            for (int c = 0; c < 3; ++c)
                absoluteSum += std::abs(source[c] - rendered[c]);
            const int distance = largestChannelDistance(source, rendered);
            off += distance > offLimit;
            difference.halo += distance > haloLimit && foreignAround(picture, x, y, rendered);
        }
    }
    const double pixels = double(picture.width()) * picture.height();
    difference.meanAbsolute = absoluteSum / (3 * pixels);
    difference.offPercent = 100 * off / pixels;
    difference.haloPerMille = 1000 * difference.halo / pixels;
    return difference;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: colour-compare PICTURE RENDER\n");
        return 2;
    }
    try {
        const Difference d = compare(readRgb(argv[1]), readRgb(argv[2]));
        std::printf("%.2f %.2f %lld %.2f\n", d.meanAbsolute, d.offPercent, d.halo, d.haloPerMille);
    } catch (const Morvide::Error &error) {
        std::fprintf(stderr, "colour-compare: %s\n", error.what());
        return 1;
    }
    return 0;
}
