#pragma once

#include "decodedpicture.h"

#include <QImage>

namespace Morvide {

// A QImage handed to the core band by band: its own rows where they are grey or 24 bits already; otherwise each
// band converted by Qt, to 24 bits, or premultiplied where the picture has an alpha channel. Premultiplied is how
// Qt's painter takes rows of every format, so that the core lays them over white as Qt would paint them.
class ImageRows final : public DecodedPicture
{
public:
    explicit ImageRows(QImage image);

    QSize size() const override { return m_image.size(); }
    int dotsPerMeterX() const override { return m_image.dotsPerMeterX(); }
    int dotsPerMeterY() const override { return m_image.dotsPerMeterY(); }
    Layout layout() const override { return m_layout; }
    bool ownsRows() const override { return m_own; }
    PixelRows<const unsigned char> rows(int top, int count) override;

private:
    QImage m_image;
    Layout m_layout;
    bool m_own; // the image is in m_layout already
    QImage m_band; // the last band converted
};

} // namespace Morvide
