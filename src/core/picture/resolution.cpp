/*
 * Stores a picture's resolution, taking the two axes as a pair: 3000 by 0 becomes 3780 by 3780.
 */
#include "resolution.h"

#include "picture.h"

namespace Morvide {

void setResolution(Picture &picture, int dotsPerMeterX, int dotsPerMeterY)
{
    const bool given = dotsPerMeterX > 0 && dotsPerMeterY > 0;
    picture.setDotsPerMeterX(given ? dotsPerMeterX : DefaultDotsPerMeter);
    picture.setDotsPerMeterY(given ? dotsPerMeterY : DefaultDotsPerMeter);
}

} // namespace Morvide
