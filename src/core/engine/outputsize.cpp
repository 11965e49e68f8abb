/*
 * Works out how large the drawing comes out and words it as engine options. parse and text convert
 * between written sizes and OutputSize; the later functions combine one with the source picture
 * and the trace size, so that the width is as asked and the height follows the picture. The page
 * size and the size in points both come from drawingExtent, while vectorSizeArguments does the
 * same sums itself: a change to one must be made in the other, or page and drawing disagree.
 */
#include "outputsize.h"

#include <QRegularExpression>

namespace Morvide {

namespace {

constexpr double MetresPerInch = 0.0254;
constexpr double PointsPerPixel = 0.75;

// Cross-multiplied in 64 bits, so the test is exact. One pixel of rounding counts: 1000x501 and
// 500x251 give 251000 against 250500 and differ.
bool sameProportions(QSize a, QSize b)
{
    return qint64(a.width()) * b.height() == qint64(a.height()) * b.width();
}

// The 'g' format drops trailing zeros, so 20.0 is written "20".
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

std::optional<OutputSize> OutputSize::parse(const QString &text)
{
    const QString trimmed = text.trimmed().toLower();
    // With fromSource set the size functions ignore width and unit; fixed values let two parsed
    // "source" sizes compare equal.
    if (trimmed == u"source")
        return OutputSize { 20, QStringLiteral("in"), true };
    // Built once from units(), so a unit added there is accepted here too and then needs its
    // factor in pointsPer. A sign or a missing unit does not match.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*(%1)$)").arg(units().join(u'|')));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return {};
    const double width = match.captured(1).toDouble();
    // "0mm" fits the pattern and is refused here.
    if (!(width > 0) || width > MaxWidth)
        return {};
    return OutputSize { width, match.captured(2), false };
}

const QStringList &OutputSize::units()
{
    static const QStringList units = { QStringLiteral("in"), QStringLiteral("mm"), QStringLiteral("cm"),
        QStringLiteral("pt"), QStringLiteral("px") };
    return units;
}

QString OutputSize::text() const
{
    return fromSource ? QStringLiteral("source") : number(width) + unit;
}

QString vectorSizeArguments(const OutputSize &size, const Picture &source, QSize traceSize)
{
    if (size.fromSource) {
        // Pixels divided by pixels per inch: 2480 at 11811 dots per metre is about 8.27 inches.
        // Each side uses its own resolution, as the two may differ.
        const double widthInches = source.width() / (source.dotsPerMeterX() * MetresPerInch);
        const double heightInches = source.height() / (source.dotsPerMeterY() * MetresPerInch);
        return QStringLiteral("-W %1in -H %2in").arg(number(widthInches), number(heightInches));
    }
    // The engine knows no pixels; a pixel is 3/4 of a point.
    const bool pixels = size.unit == u"px";
    // 1920px becomes 1440pt, which is 20 inches.
    const double width = pixels ? size.width * PointsPerPixel : size.width;
    const QString unit = pixels ? QStringLiteral("pt") : size.unit;
    // The engine's own unit is the inch: the 20 inches it always had are written as they always were.
    QString arguments = QStringLiteral("-W ") + number(width) + (unit == u"in" ? QString() : unit);
    if (!sameProportions(source.size(), traceSize)) {
        // A 1000x501 picture at 20 inches gets a height of 10.02, whatever the rounding of the
        // trace size.
        const double height = width * source.height() / source.width();
        arguments += QStringLiteral(" -H ") + number(height) + (unit == u"in" ? QString() : unit);
    }
    return arguments;
}

namespace {

// The drawing's width and height in a unit the engine knows.
struct Extent
{
    double width;
    double height;
    QString unit;
};

Extent drawingExtent(const OutputSize &size, const Picture &source, QSize traceSize)
{
    if (size.fromSource)
        return { source.width() / (source.dotsPerMeterX() * MetresPerInch),
            source.height() / (source.dotsPerMeterY() * MetresPerInch), QStringLiteral("in") };
    const bool pixels = size.unit == u"px";
    const double width = pixels ? size.width * PointsPerPixel : size.width;
    // The engine draws the height by the traced bitmap's proportions unless it is given, as the picture's.
    const double height = sameProportions(source.size(), traceSize) ? width * traceSize.height() / traceSize.width()
                                                                    : width * source.height() / source.width();
    return { width, height, pixels ? QStringLiteral("pt") : size.unit };
}

double pointsPer(const QString &unit)
{
    if (unit == u"in")
        return 72;
    if (unit == u"mm")
        return 72 / 25.4;
    if (unit == u"cm")
        return 72 / 2.54;
    // Points are what remains, as drawingExtent has already turned px into pt.
    return 1;
}

} // namespace

QString pageSizeArgument(const OutputSize &size, const Picture &source, QSize traceSize)
{
    // Returns before drawingExtent divides by either width.
    if (source.isNull() || traceSize.isEmpty())
        return {};
    const Extent extent = drawingExtent(size, source, traceSize);
    return number(extent.width) + u'x' + number(extent.height) + extent.unit;
}

QSizeF drawingSizeInPoints(const OutputSize &size, const Picture &source, QSize traceSize)
{
    // The empty result is an invalid QSizeF, both sides -1 and not 0.
    if (source.isNull() || traceSize.isEmpty())
        return {};
    const Extent extent = drawingExtent(size, source, traceSize);
    // A width of 210mm gives 210 * 72 / 25.4, about 595.28 points.
    const double points = pointsPer(extent.unit);
    return { extent.width * points, extent.height * points };
}

QString pixelSizeArguments(QSize sourceSize, QSize traceSize)
{
    if (sameProportions(sourceSize, traceSize))
        return {};
    return QStringLiteral("-W %1 -H %2").arg(sourceSize.width()).arg(sourceSize.height());
}

} // namespace Morvide
