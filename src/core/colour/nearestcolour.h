#pragma once

#include <QList>
#include <QRgb>

#include <optional>
#include <vector>

namespace Morvide {

// A distance between two colours that weighs green most and blue more than red, as the eye does: enough to tell
// which of a few inks a pixel is nearest to.
int colourDistance(int red, int green, int blue, QRgb colour);

// Which of a few inks, or the paper, each colour is nearest to, looked up in a table of the colours at 6 bits a
// channel: remapping a large picture costs a lookup a pixel.
class NearestColour
{
public:
    static constexpr unsigned char Paper = 255;

    // At most 255 inks.
    NearestColour(const QList<QRgb> &inks, std::optional<QRgb> paper);

    // The ink's index, or Paper.
    unsigned char operator()(int red, int green, int blue) const
    {
        return m_table[size_t((red >> 2) << 12 | (green >> 2) << 6 | (blue >> 2))];
    }

private:
    std::vector<unsigned char> m_table;
};

} // namespace Morvide
