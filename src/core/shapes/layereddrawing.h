#pragma once

#include "contour.h"

#include <QByteArray>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>
#include <QXmlStreamNamespaceDeclarations>

#include <vector>

namespace Morvide {

// One group of a drawing: shapes of one colour, each one of its path elements.
struct ShapeGroup
{
    QRgb colour = 0xff000000;
    bool outlined = false; // stroked along its edges, not filled
    AffineTransform transform; // from its own units to the drawing's
    std::vector<std::vector<Contour>> shapes; // in its own units
    // Its attributes and namespace declarations, for a start tag written anew.
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations namespaces;
    // Where it stands in the drawing's text: its start tag from begin, its content from contentBegin, its end tag
    // (none when the start tag closes it) from contentEnd to end.
    qsizetype begin = 0, contentBegin = 0, contentEnd = 0, end = 0;
};

// A drawing of filled shapes in groups, as the engine writes it and reshapeDrawing() rewrites it: a root svg
// element with a width and a height and perhaps a view box, whose groups, in stacking order, hold paths and
// nothing else. Anything else in the root is kept but not read.
class LayeredDrawing
{
public:
    // Throws Error for data that is not such a drawing.
    explicit LayeredDrawing(const QByteArray &svg);

    // The text read, which the groups' places count in.
    const QString &text() const { return m_text; }
    // Where the root's start tag ends, after its '>'.
    qsizetype rootTagEnd() const { return m_rootTagEnd; }
    // Whether the root declares the namespace prefix.
    bool rootDeclares(QStringView prefix) const;

    QSizeF sizeInPoints() const { return m_size; }
    // From the drawing's own units to points from its top left corner, y down.
    AffineTransform toPoints() const { return m_toPoints; }
    const std::vector<ShapeGroup> &groups() const { return m_groups; }
    // The groups' names by their colours, as colourGroupNames() gives them.
    QStringList groupNames() const;

private:
    void readRoot(const QXmlStreamReader &xml);
    qsizetype tagStart(qsizetype tagEnd) const;
    void readGroup(const QXmlStreamReader &xml);
    void readPath(const QXmlStreamReader &xml);

    QString m_text;
    qsizetype m_rootTagEnd = 0;
    QXmlStreamNamespaceDeclarations m_rootNamespaces;
    QSizeF m_size;
    AffineTransform m_toPoints;
    std::vector<ShapeGroup> m_groups;
};

} // namespace Morvide
