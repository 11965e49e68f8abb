#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Morvide {

// Renders an SVG drawing at 96 dpi onto white, its size rounded up to whole pixels, as Format_RGB888. A drawing
// wider or taller than a rendering surface allows (32,767 pixels) is rendered at the largest scale that fits.
// Paths of any length are read. Throws Error when the data is not a drawing that can be rendered.
QImage renderSvgPreview(const QByteArray &svgData);

enum class VectorFormat { Pdf, Ps, Eps };

// The SVG drawing drawn by librsvg on cairo's PDF or PostScript surface: paths stay paths, colours stay, one page
// of the drawing's own size. Throws Error when the data is not a drawing that can be rendered.
QByteArray renderSvgAsVectors(const QByteArray &svgData, VectorFormat format);

// The status bar's text for an SVG of that many bytes: "SVG size: N kB", N rounded half to even.
QString svgSizeText(qint64 bytes);

} // namespace Morvide
