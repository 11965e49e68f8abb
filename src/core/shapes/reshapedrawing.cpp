/*
 * Rewrites the groups of an SVG drawing for cutting and copies the text around them.
 * reshapeDrawing() has LayeredDrawing read the groups and their places, cutOutContents() replaces
 * their paths when overlaps are to go, and changedAttributes() with startTag() writes each start
 * tag anew. The result is pieced together in one pass from front to back, which needs the groups
 * in the order of the text.
 */
#include "reshapedrawing.h"

#include "colournames.h"
#include "cutout.h"
#include "error.h"
#include "layereddrawing.h"

#include <algorithm>
#include <cmath>

namespace Morvide {

namespace {

// The engine's units are tenths of a traced pixel: curves are flattened to within a fortieth of a pixel, clipped in
// integers of a ten-thousandth, and pieces left narrower than a quarter of a pixel dropped.
constexpr double CutOutTolerance = 0.25;
constexpr double CutOutResolution = 1000;
constexpr double CutOutThinnest = 2.5;
// 0.1 mm in points, about 0.283.
constexpr double HairlinePoints = 0.1 * 72 / 25.4;
const QString InkscapeNamespace = QStringLiteral("http://www.inkscape.org/namespaces/inkscape");

using Attributes = QList<std::pair<QString, QString>>;

// To a thousandth of a unit, as the clipping's integers give it, without trailing zeros.
QString number(double value)
{
    // Three decimals are always written, so the zeros cut off stand after a point: 100 goes from
    // "100.000" to "100." to "100". A tiny negative such as -0.0004 is cut to "-0" and written as
    // "0".
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString pathOf(const ShapePolygons &shape, const AffineTransform &transform)
{
    const auto coordinates = [&](QPointF point) {
        point = transform.map(point);
        return number(point.x()) + u' ' + number(point.y());
    };
    QString data;
    for (const Polygon &polygon : shape) {
        // Each polygon needs at least one point, as front() is taken unchecked. Further pairs
        // after L are more lines, and Z draws the closing edge: a triangle comes out as "M0 0 L 10
        // 0 10 10Z".
        data += u'M' + coordinates(polygon.front()) + QStringLiteral(" L");
        for (size_t i = 1; i < polygon.size(); ++i)
            data += u' ' + coordinates(polygon[i]);
        data += u'Z';
    }
    return QStringLiteral("<path d=\"%1\"/>\n").arg(data);
}

AffineTransform inverse(const AffineTransform &transform)
{
    if (!transform.isInvertible())
        throw Error(QStringLiteral("The drawing's shapes cannot be cut out: a group's transform flattens them"));
    return transform.inverted();
}

// Each group's content cut out: the shapes flattened and clipped in the first group's units, each group's taken
// there and back when their transforms differ.
std::vector<QString> cutOutContents(const std::vector<ShapeGroup> &groups, const std::atomic<bool> *cancel)
{
    const AffineTransform frame = groups.front().transform;
    const AffineTransform fromDrawing = inverse(frame);
    std::vector<LayerShapes> layers;
    for (const ShapeGroup &group : groups) {
        // A group's units go to the drawing's and from there to the frame's. Equal transforms skip
        // the product with an inverse, which could leave rounding errors in the coordinates.
        const AffineTransform toFrame = group.transform == frame ? AffineTransform() : group.transform * fromDrawing;
        LayerShapes &layer = layers.emplace_back();
        for (const std::vector<Contour> &shape : group.shapes) {
            ShapePolygons &polygons = layer.emplace_back();
            for (const Contour &contour : shape)
                polygons.push_back(contour.flattened(toFrame, CutOutTolerance));
        }
    }
    const std::vector<LayerShapes> cut = cutOutLayers(layers, CutOutResolution, CutOutThinnest, cancel);
    std::vector<QString> contents;
    for (size_t k = 0; k < groups.size(); ++k) {
        // The way back runs in reverse, so that the new paths suit the transform attribute that
        // startTag() keeps. A group left without shapes gets a single line break as its content.
        const AffineTransform back
            = groups[k].transform == frame ? AffineTransform() : frame * inverse(groups[k].transform);
        QString content = QStringLiteral("\n");
        for (const ShapePolygons &shape : cut[k])
            content += pathOf(shape, back);
        contents.push_back(content);
    }
    return contents;
}

// The group's units that make 0.1 mm on the drawing; their geometric mean where they differ across and down.
double hairlineWidth(const LayeredDrawing &drawing, const ShapeGroup &group)
{
    // The determinant is the scale of areas, so its root is the mean scale of lengths; abs() is
    // for flips. A group scaled by (0.1, -0.1) in a drawing of one point to a unit has -0.01,
    // which gives 0.1 points to a unit and a width of about 2.83 units.
    const double pointsPerUnit = std::sqrt(std::abs((group.transform * drawing.toPoints()).determinant()));
    if (!(pointsPerUnit > 0))
        throw Error(QStringLiteral("The drawing's outlines cannot be drawn: a group's transform flattens them"));
    return HairlinePoints / pointsPerUnit;
}

Attributes changedAttributes(
    const LayeredDrawing &drawing, const ShapeGroup &group, const QString &name, const ShapeOptions &options)
{
    Attributes changes;
    if (options.outlines) {
        changes = { { QStringLiteral("fill"), QStringLiteral("none") },
            { QStringLiteral("stroke"), colourName(group.colour) },
            { QStringLiteral("stroke-width"), QString::number(hairlineWidth(drawing, group), 'g', 6) } };
    }
    if (options.separate) {
        changes += { { QStringLiteral("id"), name }, { QStringLiteral("inkscape:label"), name },
            { QStringLiteral("inkscape:groupmode"), QStringLiteral("layer") } };
    }
    return changes;
}

// The group's start tag anew: its namespaces and attributes as they were, but for those changed.
QString startTag(const ShapeGroup &group, const Attributes &changes)
{
    Attributes attributes;
    for (const QXmlStreamNamespaceDeclaration &declaration : group.namespaces) {
        const QString prefix = declaration.prefix().toString();
        attributes.append({ prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
            declaration.namespaceUri().toString() });
    }
    for (const QXmlStreamAttribute &attribute : group.attributes)
        attributes.append({ attribute.qualifiedName().toString(), attribute.value().toString() });
    // A changed attribute takes the old one's place, since the same name twice in a tag is not
    // well-formed XML.
    for (const auto &[name, value] : changes) {
        const auto same = [&](const auto &attribute) { return attribute.first == name; };
        if (const auto found = std::find_if(attributes.begin(), attributes.end(), same); found != attributes.end())
            found->second = value;
        else
            attributes.append({ name, value });
    }
    QString tag = QStringLiteral("<g");
    // The reader handed out the values with their entities resolved, so they are escaped again.
    for (const auto &[name, value] : attributes)
        tag += u' ' + name + QStringLiteral("=\"") + value.toHtmlEscaped() + u'"';
    return tag + u'>';
}

} // namespace

QByteArray reshapeDrawing(const QByteArray &svg, const ShapeOptions &options, const std::atomic<bool> *cancel)
{
    if (!options.any())
        return svg;
    const LayeredDrawing drawing(svg);
    const std::vector<ShapeGroup> &groups = drawing.groups();
    const bool cutOut = options.cutOut && groups.size() > 1;
    // The drawing has been read by now, so malformed data throws even where the bytes would have
    // come back as they were.
    if (!cutOut && !options.outlines && !options.separate)
        return svg;
    const std::vector<QString> contents = cutOut ? cutOutContents(groups, cancel) : std::vector<QString>();
    const QStringList names = drawing.groupNames();

    const QString &text = drawing.text();
    QString reshaped;
    qsizetype at = 0;
    if (options.separate && !drawing.rootDeclares(u"inkscape")) {
        // A root that holds groups cannot close itself, so the character before rootTagEnd() is
        // the bare '>' that the declaration goes in front of.
        reshaped
            = text.left(drawing.rootTagEnd() - 1) + QStringLiteral("\n xmlns:inkscape=\"%1\">").arg(InkscapeNamespace);
        at = drawing.rootTagEnd();
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        const ShapeGroup &group = groups[i];
        reshaped += text.mid(at, group.begin - at);
        reshaped += startTag(group, changedAttributes(drawing, group, names[qsizetype(i)], options));
        reshaped
            += contents.empty() ? text.mid(group.contentBegin, group.contentEnd - group.contentBegin) : contents[i];
        // Written for each group: startTag() ends in '>' even where the old tag closed itself.
        reshaped += QStringLiteral("</g>");
        at = group.end;
    }
    return (reshaped + text.mid(at)).toUtf8();
}

} // namespace Morvide
