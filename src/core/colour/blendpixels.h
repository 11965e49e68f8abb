#pragma once

#include "edgemarks.h"
#include "picture.h"

#include <QList>
#include <QRgb>

#include <atomic>
#include <optional>

namespace Morvide {

// Where two colours meet, the picture's pixels along the edge are blends of the two, and the nearest ink of such a
// blend is often a third colour: a rim of it would be traced along the edge. Each pixel that lies on the way from
// one neighbour's colour to the opposite neighbour's (one or two pixels away, across or diagonally) gets the ink of
// one of the two, the nearer; a pixel of a line too thin to show its own colour, the same colour on both sides, gets
// the ink whose blend with that colour it is, where the line covers more than half of it. labels (Format_Grayscale8, as
// NearestColour gives them for picture, Format_RGB888) are changed in place; inks are their colours, paper the colour
// of NearestColour::Paper where there is one. Only the pixels edges marks are looked at: the edges of picture may be
// marked beforehand, as it was decoded.
void giveBlendsToNeighbours(const Picture &picture, Picture &labels, const QList<QRgb> &inks, std::optional<QRgb> paper,
    const std::atomic<bool> *cancel = nullptr, EdgeMarks edges = {});

} // namespace Morvide
