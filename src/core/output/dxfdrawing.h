#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSizeF>

#include <vector>

namespace Morvide {

constexpr double MillimetresPerPoint = 25.4 / 72;

// Polylines on named layers as a DXF file of AutoCAD 2000 (AC1015), in millimetres with y upwards. Its header gives
// the units and the drawing's size as the extents; it holds the tables, blocks and objects that readers require of
// that version and nothing more. R12 would be simpler but knows neither the units nor LWPOLYLINE.
class DxfDrawing
{
public:
    // size: from (0, 0), in millimetres. layers: their names, in ASCII, each once and none "0".
    DxfDrawing(QSizeF size, std::vector<QByteArray> layers);

    // A polyline on the layer of that index through two points or more, in millimetres, width wide; closed joins the
    // last point to the first.
    void addPolyline(size_t layer, std::vector<QPointF> points, bool closed, double width);

    QByteArray text() const;

private:
    struct Polyline
    {
        size_t layer = 0;
        std::vector<QPointF> points;
        bool closed = false;
        double width = 0;
    };

    QSizeF m_size;
    std::vector<QByteArray> m_layers;
    std::vector<Polyline> m_polylines;
};

} // namespace Morvide
