#pragma once

#include "decodedpicture.h"
#include "picture.h"
#include "sourcepicture.h"

namespace Morvide {

// Makes a transparent picture's two forms a band of rows at a time, as they are decoded or converted: the rows laid
// over white paper, and their opacity as grey, opaque black. No whole 32-bit picture is needed for either. The
// colours come out as Qt paints such rows over white, to the bit.
class OverWhite
{
public:
    // Forms of size; null forms when there is no memory for them.
    explicit OverWhite(QSize size);

    bool isNull() const { return m_opaque.isNull() || m_opacity.isNull(); }
    // The resolution gives the drawing its size when it is asked to keep the picture's own; 0 where the file gives
    // none, as setResolution takes it.
    void setDotsPerMeter(int x, int y);
    // Rows in one of the layouts with an alpha channel, to be placed from row top on. May be called from another
    // thread than the one that made this, one call at a time.
    void addRows(PixelRows<const unsigned char> rows, DecodedPicture::Layout layout, int top);
    // The rows laid over white so far, the others not yet written.
    const Picture &opaque() const { return m_opaque; }
    // Hands the forms over. The opacity is null when every pixel was opaque.
    SourcePicture finish();

private:
    Picture m_opaque;
    Picture m_opacity;
    bool m_transparent = false; // some pixel is not fully opaque
};

} // namespace Morvide
