#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSizeF>

#include <vector>

namespace Morvide {

// Polylines on one layer as a DXF file of AutoCAD 2000 (AC1015), in millimetres with y upwards. Its header gives
// the units and the drawing's size as the extents; it holds the tables, blocks and objects that readers require of
// that version and nothing more. R12 would be simpler but knows neither the units nor LWPOLYLINE.
class DxfDrawing
{
public:
    // size: from (0, 0), in millimetres. layer: its name, in ASCII.
    DxfDrawing(QSizeF size, const QByteArray &layer);

    // A polyline through two points or more, in millimetres, width wide; closed joins the last point to the first.
    void addPolyline(std::vector<QPointF> points, bool closed, double width);

    QByteArray text() const;

private:
    struct Polyline
    {
        std::vector<QPointF> points;
        bool closed = false;
        double width = 0;
    };

    QSizeF m_size;
    QByteArray m_layer;
    std::vector<Polyline> m_polylines;
};

} // namespace Morvide
