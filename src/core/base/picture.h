#pragma once

#include <QRect>
#include <QRgb>
#include <QSize>

#include <memory>

class QImage;

namespace Morvide {

// A raster picture in memory: rows of pixels in one of the few layouts the program works in, each row padded to
// four bytes, with the resolution its file gave. Copies share the pixels until one of them is written to, as
// QImage's do; the pixels of a new picture are not cleared. Its accessors are inline, so that loops over pixels
// need not read the width once for speed.
class Picture
{
public:
    // The names and byte orders of QImage's formats of the same names.
    enum Format {
        Format_Invalid,
        Format_Grayscale8,
        Format_RGB888,
        Format_RGB32, // 0xffRRGGBB in native order, cairo's RGB24
        Format_ARGB32_Premultiplied, // cairo's ARGB32
    };

    Picture() = default;
    // A null picture where there is no memory for it.
    Picture(QSize size, Format format);
    Picture(int width, int height, Format format);
    // Rows of someone else's, read only: the first write copies them. keeper keeps them as long as the picture or a
    // copy of it may read them; without one, they must outlive the picture and its copies.
    Picture(const uchar *rows, int width, int height, qsizetype bytesPerLine, Format format,
        std::shared_ptr<const void> keeper = {});

    // From and to Qt's pictures, without copying the pixels where the format is one of these. A QImage of another
    // format is converted as Qt converts it, to 24 bits. For the window and the tests, which link the qtimage library.
    Picture(const QImage &image); // NOLINT(google-explicit-constructor): a QImage stands for a picture
    QImage toImage() const;
    operator QImage() const; // NOLINT(google-explicit-constructor): and a picture for a QImage

    bool isNull() const { return m_bits == nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QSize size() const { return { m_width, m_height }; }
    QRect rect() const { return { 0, 0, m_width, m_height }; }
    Format format() const { return m_format; }
    int depth() const { return depthOf(m_format); }
    qsizetype bytesPerLine() const { return m_bytesPerLine; }
    qsizetype sizeInBytes() const { return m_bytesPerLine * m_height; }

    const uchar *constBits() const { return m_bits; }
    const uchar *constScanLine(int y) const { return m_bits + y * m_bytesPerLine; }
    uchar *bits()
    {
        detach();
        return m_bits;
    }
    uchar *scanLine(int y)
    {
        detach();
        return m_bits + y * m_bytesPerLine;
    }
    // Every byte of every row set to value.
    void fill(uchar value);

    // The colour of a pixel of a grey or 24- or 32-bit picture, opaque.
    QRgb pixel(int x, int y) const;

    // In another format: the same pixels shared where it is this one; grey as 24 bits; 32 bits as 24. Throws
    // std::invalid_argument for any other conversion, which no caller asks for.
    Picture convertToFormat(Format format) const;

    int dotsPerMeterX() const { return m_dotsPerMeterX; }
    int dotsPerMeterY() const { return m_dotsPerMeterY; }
    void setDotsPerMeterX(int dots) { m_dotsPerMeterX = dots; }
    void setDotsPerMeterY(int dots) { m_dotsPerMeterY = dots; }

    static int depthOf(Format format);

private:
    void detach();

    std::shared_ptr<uchar[]> m_data; // what keeps the pixels; none for rows of someone else's without a keeper
    uchar *m_bits = nullptr;
    bool m_writable = false; // the pixels are this picture's own to write, when no copy shares them
    int m_width = 0;
    int m_height = 0;
    qsizetype m_bytesPerLine = 0;
    Format m_format = Format_Invalid;
    int m_dotsPerMeterX = 3780;
    int m_dotsPerMeterY = 3780;
};

} // namespace Morvide
