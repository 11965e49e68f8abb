#pragma once

#include "picture.h"
#include "sourceimage.h"

#include <QImage>
#include <QPainter>

#include <optional>

namespace Morvide {

// Makes a transparent picture's two forms a band of rows at a time, as they are decoded or converted: the rows laid
// over white paper, and their opacity as grey, opaque black. No whole 32-bit picture is needed for either.
class OverWhite
{
public:
    // Forms of size; null forms when there is no memory for them.
    explicit OverWhite(QSize size);

    bool isNull() const { return m_opaque.isNull() || m_opacity.isNull(); }
    // The resolution gives the drawing its size when it is asked to keep the picture's own; 0 where the file gives
    // none, as setResolution takes it.
    void setDotsPerMeter(int x, int y);
    // The rows of a picture with an alpha channel, to be placed from row top on.
    void addRows(const QImage &rows, int top);
    // Hands the forms over; the painting ends first, so that handing over copies nothing. The opacity is null when
    // every pixel was opaque.
    SourcePicture finish();

private:
    Picture m_opaque;
    Picture m_opacity;
    QImage m_canvas; // m_opaque's pixels, for the painter
    std::optional<QPainter> m_painter;
    bool m_transparent = false; // some pixel is not fully opaque
};

} // namespace Morvide
