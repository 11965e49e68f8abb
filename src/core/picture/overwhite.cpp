#include "overwhite.h"

#include "hugepages.h"

#include <algorithm>
#include <cstring>

namespace Morvide {

OverWhite::OverWhite(QSize size)
    : m_opaque(size, Picture::Format_RGB888)
    , m_opacity(size, Picture::Format_Grayscale8)
{
    if (isNull())
        return;
    adviseHugePages(m_opaque);
    adviseHugePages(m_opacity);
    m_canvas
        = QImage(m_opaque.bits(), m_opaque.width(), m_opaque.height(), m_opaque.bytesPerLine(), QImage::Format_RGB888);
    m_painter.emplace(&m_canvas);
}

void OverWhite::setDotsPerMeter(int x, int y)
{
    setResolution(m_opaque, x, y);
}

void OverWhite::addRows(const QImage &rows, int top)
{
    for (int y = top; y < top + rows.height(); ++y)
        std::memset(m_opaque.scanLine(y), 0xff, size_t(m_opaque.bytesPerLine()));
    m_painter->drawImage(0, top, rows);
    QImage alpha = rows.convertToFormat(QImage::Format_Alpha8);
    alpha.reinterpretAsFormat(QImage::Format_Grayscale8);
    alpha.invertPixels(); // opaque is ink, black
    const auto length = size_t(m_opacity.width());
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *row = alpha.constScanLine(y);
        m_transparent = m_transparent || std::any_of(row, row + length, [](uchar grey) { return grey != 0; });
        std::memcpy(m_opacity.scanLine(top + y), row, length);
    }
}

SourcePicture OverWhite::finish()
{
    m_painter.reset();
    m_canvas = QImage();
    // Opaque throughout, as many files with an alpha channel are, a picture has no shape of its own to trace from its
    // opacity: none is kept, and the window holds no byte a pixel for it.
    return { std::move(m_opaque), m_transparent ? std::move(m_opacity) : Picture() };
}

} // namespace Morvide
