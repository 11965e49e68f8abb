#pragma once

#include "coloursample.h"
#include "edgemarks.h"

namespace Morvide {

// What a colour trace reads of the picture's own pixels before its inks are known: the sample they are chosen from,
// and the pixels near an edge, where blends are looked for. Begun as the picture is decoded, finished as it is traced.
struct ColourScan
{
    ColourSample sample;
    EdgeMarks edges;

    // For a decoder's rows as they are finished (OpeningWatch::rowsDone).
    void addRows(const Picture &picture, int rowsDone)
    {
        sample.addRows(picture, rowsDone);
        edges.addRows(picture, rowsDone);
    }
};

} // namespace Morvide
