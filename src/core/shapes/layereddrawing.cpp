/*
 * Parses an SVG drawing into its size, its map to points and its colour groups, and records where
 * each group stands in the text so that reshapeDrawing() can replace groups and copy the rest. The
 * constructor does this in one pass: it hands the root to readRoot(), each group's start tag to
 * readGroup() and each path to readPath(), which adds to the group opened last. Places are offsets
 * into m_text, so that string must stay as it was read.
 */
#include "layereddrawing.h"

#include "colourgroupnames.h"
#include "colournames.h"
#include "error.h"
#include "pathdata.h"

#include <QRectF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace Morvide {

namespace {

Error unreadable(const QString &why)
{
    return Error(QStringLiteral("The drawing's shapes cannot be read: %1").arg(why));
}

double numberOf(QStringView text, const QString &what)
{
    return attributeNumber(text, what, unreadable);
}

// Separators may repeat and stand at either end: "0, 0 ,800" gives three numbers. Blank text gives
// an empty vector rather than an error, so callers must check the count.
std::vector<double> numbersOf(QStringView text, const QString &what)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    std::vector<double> numbers;
    for (const QStringView part : text.trimmed().split(separators, Qt::SkipEmptyParts))
        numbers.push_back(numberOf(part, what));
    return numbers;
}

// "595.275591pt", "210mm", "800" (pixels of 1/96 inch), in points.
double pointsOf(QStringView length, const QString &what)
{
    static const std::pair<QStringView, double> pointsPer[]
        = { { u"pt", 1 }, { u"px", 0.75 }, { u"pc", 12 }, { u"mm", 72 / 25.4 }, { u"cm", 72 / 2.54 }, { u"in", 72 } };
    const QStringView text = length.trimmed();
    const auto unit = std::find_if(
        std::begin(pointsPer), std::end(pointsPer), [&](const auto &unit) { return text.endsWith(unit.first); });
    // Each unit in the table is two characters long, which chopped(2) relies on. "210mm" gives 210
    // * 72 / 25.4, about 595.28, and a bare "800" gives 600. An unknown unit such as "%" stays in
    // the text and fails as a number.
    const double points
        = unit == std::end(pointsPer) ? numberOf(text, what) * 0.75 : numberOf(text.chopped(2), what) * unit->second;
    // A zero length must stop here: without a view box, readRoot() would go on to divide zero by
    // zero.
    if (!(points > 0))
        throw unreadable(QStringLiteral("%1 \"%2\" is no length").arg(what, length));
    return points;
}

// "translate(0.000000,40.000000) scale(0.100000,-0.100000)", read as SVG composes it: the last step first.
AffineTransform transformOf(QStringView text)
{
    static const QRegularExpression step(QStringLiteral("\\s*,?\\s*(\\w+)\\s*\\(([^)]*)\\)"));
    AffineTransform transform;
    qsizetype at = 0;
    const QString whole = text.toString();
    while (at < whole.size() && !QStringView(whole).mid(at).trimmed().isEmpty()) {
        // The match must begin exactly at the place reached, so stray text between two steps is an
        // error instead of being skipped.
        const QRegularExpressionMatch match
            = step.match(whole, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            throw unreadable(QStringLiteral("its transform \"%1\" cannot be read").arg(text));
        const QString name = match.captured(1);
        const std::vector<double> n = numbersOf(match.capturedView(2), QStringLiteral("a transform's value"));
        AffineTransform next;
        if (name == u"translate" && (n.size() == 1 || n.size() == 2))
            next = AffineTransform::translation(n[0], n.size() == 2 ? n[1] : 0);
        else if (name == u"scale" && (n.size() == 1 || n.size() == 2))
            next = AffineTransform::scaling(n[0], n.size() == 2 ? n[1] : n[0]);
        else if (name == u"rotate" && n.size() == 1)
            next = AffineTransform::rotation(n[0]);
        else if (name == u"matrix" && n.size() == 6)
            next = AffineTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
        else
            throw unreadable(QStringLiteral("its transform \"%1\" cannot be read").arg(text));
        // The left factor acts first. For the example above, (100, 200) is scaled to (10, -20) and
        // then moved to (10, 20); the other order would scale the 40 as well.
        transform = next * transform;
        at = match.capturedEnd();
    }
    return transform;
}

QRgb colourOf(QStringView name)
{
    const std::optional<QRgb> colour = colourFromName(name.trimmed());
    if (!colour)
        throw unreadable(QStringLiteral("a group's colour \"%1\" is no colour").arg(name));
    return *colour;
}

} // namespace

LayeredDrawing::LayeredDrawing(const QByteArray &svg)
    : m_text(QString::fromUtf8(svg))
{
    QXmlStreamReader xml(m_text);
    int depth = 0;
    bool inGroup = false;
    while (!xml.atEnd()) {
        const qsizetype before = xml.characterOffset();
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (depth == 1) {
                readRoot(xml);
            } else if (name == u"g") {
                // Depth counts the root as 1, so a group stands at 2 and its paths at 3. Nested
                // groups are refused, as are groups and paths inside other elements of the root,
                // for example a path in defs.
                if (depth != 2)
                    throw unreadable(QStringLiteral("it has a group within another element"));
                readGroup(xml);
                inGroup = true;
            } else if (name == u"path") {
                if (!inGroup || depth != 3)
                    throw unreadable(QStringLiteral("it has a path outside the groups of shapes"));
                readPath(xml);
            } else if (inGroup) {
                throw unreadable(QStringLiteral("a group of shapes holds a \"%1\" element").arg(name));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inGroup) {
                // A start tag that closes itself leaves its end tag empty.
                ShapeGroup &group = m_groups.back();
                // An end tag that stands in the text moves the offset on. Where the offset has not
                // moved, content and end tag are both empty and lie at the same place.
                group.end = xml.characterOffset();
                group.contentEnd = group.end == before ? group.end : tagStart(group.end);
                inGroup = false;
            }
            --depth;
        }
    }
    // An XML error also ends the loop above, so it is reported ahead of the lack of groups, which
    // it may have caused.
    if (xml.hasError())
        throw unreadable(xml.errorString());
    if (m_groups.empty())
        throw unreadable(QStringLiteral("it holds no group of shapes"));
}

QStringList LayeredDrawing::groupNames() const
{
    QList<QRgb> colours;
    for (const ShapeGroup &group : m_groups)
        colours.append(group.colour);
    return colourGroupNames(colours);
}

bool LayeredDrawing::rootDeclares(QStringView prefix) const
{
    return std::any_of(m_rootNamespaces.begin(), m_rootNamespaces.end(),
        [&](const QXmlStreamNamespaceDeclaration &declaration) { return declaration.prefix() == prefix; });
}

void LayeredDrawing::readRoot(const QXmlStreamReader &xml)
{
    if (xml.name() != u"svg")
        throw unreadable(QStringLiteral("it is no SVG drawing"));
    m_rootTagEnd = xml.characterOffset();
    m_rootNamespaces = xml.namespaceDeclarations();
    const QXmlStreamAttributes attributes = xml.attributes();
    m_size = QSizeF(pointsOf(attributes.value(QLatin1String("width")), QStringLiteral("its width")),
        pointsOf(attributes.value(QLatin1String("height")), QStringLiteral("its height")));
    // Without a view box, its units are pixels of 1/96 inch.
    QRectF view(0, 0, m_size.width() / 0.75, m_size.height() / 0.75);
    if (attributes.hasAttribute(QLatin1String("viewBox"))) {
        const std::vector<double> box
            = numbersOf(attributes.value(QLatin1String("viewBox")), QStringLiteral("its view box"));
        if (box.size() != 4 || !(box[2] > 0) || !(box[3] > 0))
            throw unreadable(
                QStringLiteral("its view box \"%1\" is no box").arg(attributes.value(QLatin1String("viewBox"))));
        view = QRectF(box[0], box[1], box[2], box[3]);
    }
    // The view box's corner is moved to the origin before scaling. A width of 600 points over a
    // view box 800 wide gives 0.75 points to a unit; each axis has its own scale, so the two may
    // differ.
    m_toPoints = AffineTransform::translation(-view.x(), -view.y())
        * AffineTransform::scaling(m_size.width() / view.width(), m_size.height() / view.height());
}

// The reader has read a '<' ahead of each tag that follows text by the time it reports the text; a tag's start is
// found back from its end instead, as the last '<', which no attribute's value may hold.
qsizetype LayeredDrawing::tagStart(qsizetype tagEnd) const
{
    return m_text.lastIndexOf(u'<', tagEnd - 1);
}

void LayeredDrawing::readGroup(const QXmlStreamReader &xml)
{
    ShapeGroup group;
    group.attributes = xml.attributes();
    group.namespaces = xml.namespaceDeclarations();
    group.transform = transformOf(group.attributes.value(QLatin1String("transform")));
    // SVG fills black where no fill is given.
    const QStringView fill = group.attributes.value(QLatin1String("fill"));
    group.outlined = fill.trimmed() == u"none";
    // A group already drawn as outlines has its colour in its stroke, so a drawing reshaped into
    // outlines can be read again with its colours.
    group.colour = group.outlined ? colourOf(group.attributes.value(QLatin1String("stroke")))
        : fill.isEmpty()          ? qRgb(0, 0, 0)
                                  : colourOf(fill);
    // The reader stands just after the start tag's '>', where the content begins, and begin is
    // found back from there. The constructor fills in contentEnd and end when the end tag comes.
    group.contentBegin = xml.characterOffset();
    group.begin = tagStart(group.contentBegin);
    m_groups.push_back(std::move(group));
}

void LayeredDrawing::readPath(const QXmlStreamReader &xml)
{
    m_groups.back().shapes.push_back(contoursOf(xml.attributes().value(QLatin1String("d")), unreadable));
}

} // namespace Morvide
