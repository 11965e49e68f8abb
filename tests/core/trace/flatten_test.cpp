#include "svgpreview.h"
#include "testsupport.h"
#include "trace.h"
#include "unevenpage.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Morvide;

namespace {

// A page's letters as the engine's drawing of it shows them.
struct Reading
{
    double lettersFilled = 0; // the share of the letters' strokes that the drawing fills
    double strayInk = 0; // the share of the paper well away from every letter that it fills: a shadow taken for ink
    int paths = 0; // the drawing's shapes: one a letter, when none is broken or joined to another or to a blot

    // Every letter whole, and no blot. The engine rounds the strokes' ends and corners: the drawing of the page as
    // printed fills 96 % of them.
    bool clean() const
    {
        return lettersFilled >= 0.94 && strayInk <= 0.001 && paths == UnevenPage::Lines * UnevenPage::Columns;
    }
};

std::ostream &operator<<(std::ostream &os, const Reading &reading)
{
    return os << "letters filled " << reading.lettersFilled << ", stray ink " << reading.strayInk << ", "
              << reading.paths << " paths";
}

bool darkerThan(const QImage &picture, int x, int y, int grey)
{
    return qGray(picture.pixel(x, y)) < grey;
}

// Paper with nothing printed within a few pixels, where the drawing must stay empty.
bool farFromLetters(const QImage &page, int x, int y)
{
    constexpr int Margin = 4;
    for (int v = std::max(0, y - Margin); v <= std::min(page.height() - 1, y + Margin); ++v)
        for (int u = std::max(0, x - Margin); u <= std::min(page.width() - 1, x + Margin); ++u)
            if (darkerThan(page, u, v, 250))
                return false;
    return true;
}

Reading read(const QImage &clean, const QImage &drawing, int paths)
{
    qint64 strokes = 0, filled = 0, paper = 0, stray = 0;
    for (int y = 0; y < clean.height(); ++y)
        for (int x = 0; x < clean.width(); ++x) {
            const bool ink = darkerThan(drawing, x, y, 128);
            if (darkerThan(clean, x, y, 128)) {
                ++strokes;
                filled += ink;
            } else if (farFromLetters(clean, x, y)) {
                ++paper;
                stray += ink;
            }
        }
    return { double(filled) / strokes, double(stray) / paper, paths };
}

Reading traceAndRead(int threshold, int flatten, bool centreline = false)
{
    TraceSettings settings;
    settings.ink.threshold = threshold;
    settings.ink.flatten = flatten;
    settings.centreline = centreline;
    settings.outputSize = OutputSize { double(UnevenPage::Size.width()), QStringLiteral("px") };
    const QImage clean = UnevenPage::cleanPage();
    const TraceResult result = trace(realEngine(), UnevenPage::unevenlyLit(clean), settings);
    const QImage drawing = renderSvgPreview(result.svgData);
    EXPECT_EQ(drawing.size(), UnevenPage::Size);
    return read(clean, drawing, result.paths);
}

TEST(FlattenBackground, ReadsTheUnevenlyLitPageCleanly)
{
    for (const int flatten : { 8, 20 }) {
        const Reading reading = traceAndRead(50, flatten);
        EXPECT_TRUE(reading.clean()) << "flatten " << flatten << ": " << reading;
    }
}

// Traced as strokes along the letters' middles, the flattened page has its letters drawn and no blot either.
TEST(FlattenBackground, ReadsThePageAsStrokesToo)
{
    const Reading flattened = traceAndRead(50, 8, true);
    // Strokes of the lines' own widths, and round where the letters' strokes end square: three quarters filled.
    EXPECT_GE(flattened.lettersFilled, 0.75) << flattened;
    EXPECT_LE(flattened.strayInk, 0.001) << flattened;
    const Reading unflattened = traceAndRead(50, 0, true);
    EXPECT_TRUE(unflattened.lettersFilled < 0.75 || unflattened.strayInk > 0.001) << unflattened;
}

// The fault the setting mends: by the threshold alone, the page comes out broken or blotted, whatever it is.
TEST(FlattenBackground, WithoutItNoThresholdReadsThePage)
{
    for (int threshold = 5; threshold <= 95; threshold += 5) {
        const Reading reading = traceAndRead(threshold, 0);
        EXPECT_FALSE(reading.clean()) << "threshold " << threshold << ": " << reading;
    }
}

// The picture's own ink colour is that of what the drawing takes as ink: blue letters, not the grey shadow.
TEST(FlattenBackground, InkColourIsTheLettersOwn)
{
    TraceSettings settings;
    settings.inkColour = InkColour::Picture;
    const SourcePicture page { UnevenPage::unevenlyLit(UnevenPage::cleanPage(QColor(30, 60, 220))) };
    const auto blueOverRed = [&](int flatten) {
        settings.ink.flatten = flatten;
        const QColor ink = inkColourOf(page, settings);
        return ink.blue() - ink.red();
    };
    EXPECT_GT(blueOverRed(8), 100);
    EXPECT_LT(blueOverRed(0), 60); // the shadow taken in
}

} // namespace
