/*
 * Reads a drawing of strokes in one forward pass over its XML. The svg element gives the size, g
 * the scale and colour, and each path is handed to strokesOf(), which turns its data into strokes.
 * Nesting is not tracked and other elements are passed over. Whatever cannot be read is thrown as
 * an Error made by unreadable(), so no partial drawing is returned.
 */
#include "strokesvgreader.h"

#include "colournames.h"
#include "error.h"
#include "pathdata.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace Morvide {

namespace {

// Also handed to attributeNumber() and PathData, so that their errors open with the same words.
Error unreadable(const QString &why)
{
    return Error(QStringLiteral("The drawing of strokes cannot be read: %1").arg(why));
}

double numberOf(QStringView text, const QString &what)
{
    return attributeNumber(text, what, unreadable);
}

// "595.275591pt"
double pointsOf(QStringView length, const QString &what)
{
    // A length in another unit, such as "12px", becomes 0 and is refused below together with zero
    // and negative lengths.
    const double points = length.endsWith(u"pt") ? numberOf(length.chopped(2), what) : 0;
    if (points <= 0)
        throw unreadable(QStringLiteral("%1 \"%2\" is no length in points").arg(what, length));
    return points;
}

// "scale(0.75,0.75)"
QPointF scaleOf(QStringView transform)
{
    // Both factors are required: "scale(2)", which SVG allows, does not match.
    static const QRegularExpression scale(QStringLiteral("^scale\\(([^,]+),([^)]+)\\)$"));
    const QRegularExpressionMatch match = scale.match(transform.toString());
    if (!match.hasMatch())
        throw unreadable(QStringLiteral("its transform \"%1\" is no scale").arg(transform));
    const QString what = QStringLiteral("the scale");
    return { numberOf(match.capturedView(1), what), numberOf(match.capturedView(2), what) };
}

QRgb colourOf(QStringView name)
{
    const std::optional<QRgb> colour = colourFromName(name);
    if (!colour)
        throw unreadable(QStringLiteral("its stroke \"%1\" is no colour").arg(name));
    return *colour;
}

// The current point of the path, from which a relative command counts.
QPointF endOf(const Stroke &stroke)
{
    return stroke.segments.empty() ? stroke.start : stroke.segments.back().end;
}

// The strokes a path's data draws, one from each M, width wide.
std::vector<Stroke> strokesOf(QStringView data, double width)
{
    std::vector<Stroke> strokes;
    PathData path(data, unreadable);
    // Null until the first command, which is how data that begins with a number is told apart.
    QChar command;
    while (!path.atEnd()) {
        // A number where a command could stand repeats the last command: "M0,0 1,0 2,0" is a move
        // to 0,0 and two lines. Nothing can repeat Z, as it takes no numbers.
        if (path.atCommand())
            command = path.command();
        else if (command == u'M')
            command = u'L'; // the points after a move's own are drawn to
        else if (command.isNull() || command == u'Z')
            throw unreadable(QStringLiteral("its path data has a number where a command belongs"));
        if (command == u'M') {
            strokes.push_back(Stroke { path.point(), {}, false, width });
            continue;
        }
        // Z ends a stroke for good: unlike in SVG at large, only an M may follow it, so "M0,0 L1,0
        // Z L2,0" is refused.
        if (strokes.empty() || strokes.back().closed)
            throw unreadable(QStringLiteral("its path data has \"%1\" with no stroke begun").arg(command));
        Stroke &stroke = strokes.back();
        switch (command.unicode()) {
        case u'L':
            stroke.segments.push_back({ {}, {}, path.point(), true });
            break;
        case u'C': {
            // Three statements, as each call of point() takes the next point from the data.
            StrokeSegment curve;
            curve.control1 = path.point();
            curve.control2 = path.point();
            curve.end = path.point();
            stroke.segments.push_back(curve);
            break;
        }
        // The number is relative: from 2,3 "h5" draws to 7,3.
        case u'h':
            // "h0" is a dot, a stroke without a segment.
            if (const double across = path.number(); across != 0)
                stroke.segments.push_back({ {}, {}, endOf(stroke) + QPointF(across, 0), true });
            break;
        case u'Z':
            stroke.closed = true;
            break;
        default:
            throw unreadable(QStringLiteral("its path data has the command \"%1\"").arg(command));
        }
    }
    return strokes;
}

} // namespace

StrokeDrawing readStrokeSvg(const QByteArray &svg)
{
    StrokeDrawing drawing;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"svg") {
            const double width = pointsOf(attributes.value(QLatin1String("width")), QStringLiteral("its width"));
            drawing.size
                = QSizeF(width, pointsOf(attributes.value(QLatin1String("height")), QStringLiteral("its height")));
        } else if (xml.name() == u"g") {
            // With several g elements the last one's scale and colour hold for the whole drawing.
            drawing.scale = scaleOf(attributes.value(QLatin1String("transform")));
            drawing.colour = colourOf(attributes.value(QLatin1String("stroke")));
        } else if (xml.name() == u"path") {
            const double width
                = numberOf(attributes.value(QLatin1String("stroke-width")), QStringLiteral("a stroke's width"));
            for (Stroke &stroke : strokesOf(attributes.value(QLatin1String("d")), width))
                drawing.strokes.push_back(std::move(stroke));
        }
    }
    // atEnd() is also true after an XML error, so the loop ends the same way for broken data as
    // for a complete file.
    if (xml.hasError())
        throw unreadable(xml.errorString());
    // Without an svg element the size is still QSizeF's invalid default, and without a g the scale
    // is still 0,0.
    if (drawing.size.isEmpty() || drawing.scale.isNull())
        throw unreadable(QStringLiteral("it has no size in points, or no scale from pixels to points"));
    return drawing;
}

} // namespace Morvide
