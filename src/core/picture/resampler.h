#pragma once

#include "picture.h"

#include <QSize>

#include <atomic>

namespace Morvide {

// Fine resampling with the half-cosine filter, separable by axis:
// - a side that keeps its length is copied;
// - a side that shrinks averages the source pixels that each new pixel covers, weighted by the covered area;
// - a side that grows interpolates between the two source pixels around each new pixel's centre, the far one
//   weighted by (1 - cos(pi * t)) / 2 for a fraction t between them; edges clamp.
// When one side shrinks and the other grows, the shrinking pass runs first. The first pass hands its values on
// with seven fraction bits; each channel of the result is rounded to the nearest integer, halves to the even
// neighbour.
// The result is Format_Grayscale8 for a Format_Grayscale8 picture, which gives the values its Format_RGB888 copy
// would, and Format_RGB888 for the others. threads = 0 uses every core, and fewer run where no more can be started; the
// result does not depend on the count. Throws Cancelled within milliseconds of *cancel turning true.
Picture resample(const Picture &source, QSize size, int threads = 0, const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
