#pragma once

#include "picture.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace Morvide {

class Error;

// Renders an SVG drawing at 96 dpi onto white, its size rounded up to whole pixels, as Format_RGB888. A drawing
// wider or taller than a rendering surface allows (32,767 pixels) is rendered at the largest scale that fits.
// Paths of any length are read. Throws Error when the data is not a drawing that can be rendered.
Picture renderSvgPreview(const QByteArray &svgData);

// An SVG opened as a picture to trace: drawn at 96 dpi at its own size, its size rounded up to whole pixels, on a
// transparent background, as Format_ARGB32_Premultiplied with a resolution of 96 dpi. Drawn from the data alone:
// nothing it points to outside itself (other files, itself, any address but a data: URL) is read. Gzip-compressed
// data is read too. Throws tooLarge(size) before anything is allocated when the picture would be of more than
// maxPixels pixels; Error when the data is not a drawing that can be rendered.
Picture renderSvgPicture(const QByteArray &svgData, qint64 maxPixels, const std::function<Error(QSize)> &tooLarge);

// A drawing read once, then rendered a part at a time, for a pane that shows it larger than its preview: parts of
// the preview that renderSvgPreview() gives, drawn at a scale. One thread at a time may use it.
class SvgRegionRenderer
{
public:
    // Throws Error when the data is not a drawing that can be rendered.
    explicit SvgRegionRenderer(const QByteArray &svgData);
    ~SvgRegionRenderer();

    // The picture of the given size, onto white, whose pixel (0, 0) is the preview's point origin and each pixel
    // 1 / scale of the preview's: the preview's part from origin on, scale times as large but drawn from the
    // curves. As Format_RGB32. Throws Error when there is no memory for it.
    Picture render(QPointF origin, double scale, QSize size) const;

private:
    struct Drawing;
    std::unique_ptr<Drawing> m_drawing;
};

enum class VectorFormat { Pdf, Ps, Eps };

// The SVG drawing drawn by librsvg on cairo's PDF or PostScript surface: paths stay paths, colours stay, one page
// of the drawing's own size. Throws Error when the data is not a drawing that can be rendered.
QByteArray renderSvgAsVectors(const QByteArray &svgData, VectorFormat format);

// The status bar's text for an SVG of that many bytes: "SVG size: N kB", N rounded half to even.
QString svgSizeText(qint64 bytes);
// The status bar's text for a drawing of that many paths: "1 path", "474 paths".
QString pathCountText(int paths);
// The status bar's count of a drawing's strokes and their length on the drawing: "412 strokes, 18.3 m".
QString strokeCountText(int strokes, double metres);

} // namespace Morvide
