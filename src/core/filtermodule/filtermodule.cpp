// The filters OpenCV does for the program, loaded on first use (see filterfunctions.h). Only plain buffers cross
// into here, and only std::runtime_error and std::bad_alloc leave.
#include "filterfunctions.h"
#include "rounding.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Morvide {

namespace {

// The paper is found on a copy shrunk until radius is this many of its pixels: the filters cost little there even
// on a picture of 35 megapixels, and a shadow changes too slowly to lose anything on the way.
constexpr double ShrunkRadius = 4;

// A header over rows, without a copy: OpenCV writes into the caller's own pixels.
template <typename Pixel> cv::Mat pixelsOf(PixelRows<Pixel> rows, int type)
{
    return cv::Mat(rows.height, rows.width, type, const_cast<std::remove_const_t<Pixel> *>(rows.pixels),
        size_t(rows.bytesPerLine));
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

void flattenBackground(
    PixelRows<const unsigned char> picture, int channels, PixelRows<unsigned char> flat, double radius, bool lightInk)
{
    try {
        cv::Mat brightness = pixelsOf(flat, CV_8UC1);
        if (channels == 1)
            pixelsOf(picture, CV_8UC1).copyTo(brightness);
        else
            cv::transform(pixelsOf(picture, CV_8UC3), brightness, cv::Matx13f(1.f / 3, 1.f / 3, 1.f / 3));
        if (lightInk)
            cv::bitwise_not(brightness, brightness);
        cv::divide(brightness, paperBrightness(brightness, radius), brightness, 255.0);
        if (lightInk)
            cv::bitwise_not(brightness, brightness);
    } catch (const cv::Exception &e) {
        throw std::runtime_error(e.msg);
    }
}

void distanceTransform(PixelRows<const unsigned char> mask, PixelRows<float> distances)
{
    try {
        cv::Mat into = pixelsOf(distances, CV_32FC1);
        cv::distanceTransform(pixelsOf(mask, CV_8UC1), into, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    } catch (const cv::Exception &e) {
        throw std::runtime_error(e.msg);
    }
}

const char *version()
{
    static const std::string text = cv::getVersionString();
    return text.c_str();
}

} // namespace

} // namespace Morvide

extern "C" __attribute__((visibility("default"))) const Morvide::FilterFunctions *morvideFilterFunctions()
{
    static const Morvide::FilterFunctions functions { &Morvide::flattenBackground, &Morvide::distanceTransform,
        &Morvide::version };
    return &functions;
}
