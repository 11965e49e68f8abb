#pragma once

#include "picture.h"

namespace Morvide {

// The picture's brightness as if its paper were lit evenly: each pixel's brightness (the mean of red, green and
// blue) divided by that of the paper around it and scaled to full white, as Format_Grayscale8. The paper's
// brightness is the picture's with every dark detail narrower than about twice radius (in the picture's pixels)
// closed over by the light around it, smoothed: light that changes slowly and shadows wider than that are taken
// out, letters and lines stay. Paper that was evenly white keeps its brightness, so that a threshold means what it
// meant. With lightInk the same is done for light ink on a dark background, on the picture's negative. Radius above 0.
Picture flattenedBackground(const Picture &picture, double radius, bool lightInk = false);

} // namespace Morvide
