#pragma once

#include "affinetransform.h"
#include "pathdata.h"

#include <QPointF>
#include <QStringView>

#include <vector>

namespace Morvide {

struct ContourSegment
{
    QPointF control1, control2; // a curve's; unused by a straight segment
    QPointF end;
    bool straight = true;
};

// One closed edge of a filled shape, its outer edge or a hole's: from start along the segments and back.
struct Contour
{
    QPointF start;
    std::vector<ContourSegment> segments;

    // Its points mapped by transform, each curve flattened there to points within tolerance of it. The way back to
    // the start is left implied: the last point is never the first again.
    std::vector<QPointF> flattened(const AffineTransform &transform, double tolerance) const;
};

// The contours an SVG path's data draws, a shape filled: one from each move, closed whether or not it says so; a
// contour with no segment draws nothing and is left out. Reads the commands M, L, H, V, C and Z, absolute and
// relative, with their implicit repeats. Throws unreadable(why) for anything else, and for a coordinate beyond a
// billion, which no traced bitmap reaches and the clipping's integers could not hold.
std::vector<Contour> contoursOf(QStringView pathData, PathData::Unreadable unreadable);

} // namespace Morvide
