/*
 * Works out the nearest ink or paper for every cell of a 64 x 64 x 64 table at construction, by
 * weighted squared distance.
 */
#include "nearestcolour.h"

#include "workerthreads.h"

#include <limits>

namespace Morvide {

int colourDistance(int red, int green, int blue, QRgb colour)
{
    const int r = red - qRed(colour), g = green - qGreen(colour), b = blue - qBlue(colour);
    // Squared, with no root taken: at most 9 * 255 * 255 = 585225, well within int.
    return 2 * r * r + 4 * g * g + 3 * b * b;
}

NearestColour::NearestColour(const QList<QRgb> &inks, std::optional<QRgb> paper)
    : m_table(size_t(1) << 18)
{
    // Each cell stands for the colour at its middle.
    runOnRows(64, [&](int first, int end) {
        for (int red = first; red < end; ++red)
            for (int green = 0; green < 64; ++green)
                for (int blue = 0; blue < 64; ++blue) {
                    // Red 10 gives 42, among the values 40 to 43 that the lookup shifts down to
                    // 10.
                    const int r = red << 2 | 2, g = green << 2 | 2, b = blue << 2 | 2;
                    int best = paper ? colourDistance(r, g, b, *paper) : std::numeric_limits<int>::max();
                    unsigned char nearest = Paper;
                    for (int i = 0; i < int(inks.size()); ++i) {
                        const int distance = colourDistance(r, g, b, inks[i]);
                        // Strictly less, so a tie keeps paper, or else the earlier ink.
                        if (distance < best) {
                            best = distance;
                            nearest = static_cast<unsigned char>(i);
                        }
                    }
                    // Red leads the index, so separate ranges of red write separate cells.
                    m_table[size_t(red << 12 | green << 6 | blue)] = nearest;
                }
    });
}

} // namespace Morvide
