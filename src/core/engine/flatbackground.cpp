#include "flatbackground.h"

#include "error.h"
#include "rounding.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Morvide {

namespace {

// The paper is found on a copy shrunk until radius is this many of its pixels: the filters cost little there even
// on a picture of 35 megapixels, and a shadow changes too slowly to lose anything on the way.
constexpr double ShrunkRadius = 4;

cv::Mat pixelsOf(const QImage &image, int type)
{
    return cv::Mat(
        image.height(), image.width(), type, const_cast<uchar *>(image.constBits()), size_t(image.bytesPerLine()));
}

// The brightness of the paper around each pixel of brightness, at its size, at least 1 so that it divides.
cv::Mat paperBrightness(const cv::Mat &brightness, double radius)
{
    const double scale = std::min(1.0, ShrunkRadius / radius);
    const cv::Size shrunkSize(
        std::max(1, int(std::ceil(brightness.cols * scale))), std::max(1, int(std::ceil(brightness.rows * scale))));
    cv::Mat paper;
    cv::resize(brightness, paper, shrunkSize, 0, 0, cv::INTER_AREA);
    const int shrunk = std::max(1, int(roundHalfToEven(radius * scale)));
    // A closing: the light around dark details spreads over them and then draws back to where a wide shadow begins.
    cv::morphologyEx(paper, paper, cv::MORPH_CLOSE,
        cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * shrunk + 1, 2 * shrunk + 1)));
    cv::GaussianBlur(paper, paper, cv::Size(), shrunk);
    cv::resize(paper, paper, brightness.size(), 0, 0, cv::INTER_LINEAR);
    cv::max(paper, 1, paper);
    return paper;
}

// The picture's brightness, the mean of red, green and blue, into brightness.
void brightnessOf(const QImage &picture, cv::Mat &brightness)
{
    if (picture.format() == QImage::Format_Grayscale8)
        pixelsOf(picture, CV_8UC1).copyTo(brightness);
    else
        cv::transform(pixelsOf(picture, CV_8UC3), brightness, cv::Matx13f(1.f / 3, 1.f / 3, 1.f / 3));
}

} // namespace

QImage flattenedBackground(const QImage &picture, double radius, bool lightInk)
{
    if (picture.format() != QImage::Format_Grayscale8 && picture.format() != QImage::Format_RGB888)
        return flattenedBackground(picture.convertToFormat(QImage::Format_RGB888), radius, lightInk);
    QImage flat(picture.size(), QImage::Format_Grayscale8);
    if (flat.isNull())
        throw Error(QStringLiteral("Not enough memory to flatten the background"));
    // The filters write into the result's own pixels.
    cv::Mat brightness(flat.height(), flat.width(), CV_8UC1, flat.bits(), size_t(flat.bytesPerLine()));
    try {
        brightnessOf(picture, brightness);
        if (lightInk)
            cv::bitwise_not(brightness, brightness);
        cv::divide(brightness, paperBrightness(brightness, radius), brightness, 255.0);
        if (lightInk)
            cv::bitwise_not(brightness, brightness);
    } catch (const cv::Exception &e) {
        throw Error(QStringLiteral("Could not flatten the background: %1").arg(QString::fromStdString(e.msg)));
    }
    return flat;
}

} // namespace Morvide
