#include "inkmask.h"

#include "engineinput.h"
#include "neighbourbits.h"
#include "workerthreads.h"

namespace Morvide {

namespace {

template <int Channels> void decideRow(const uchar *in, int width, int darkBelow, bool invert, uchar *out)
{
    for (int x = 0; x < width; ++x, in += Channels) {
        const int sum = Channels == 3 ? in[0] + in[1] + in[2] : 3 * in[0];
        out[x] = uchar((sum < darkBelow) != invert);
    }
}

// Whether (x, y) has value and none of its neighbours that come before it in the order of the rows has: so is the
// first pixel of each piece (8-connected), and of a large piece perhaps a later one.
bool startsPiece(const ByteGrid &mask, int x, int y, uchar value)
{
    if (mask(y, x) != value || (x > 0 && mask(y, x - 1) == value))
        return false;
    if (y == 0)
        return true;
    const uchar *above = mask[y - 1];
    return above[x] != value && (x == 0 || above[x - 1] != value) && (x + 1 == mask.cols() || above[x + 1] != value);
}

// Sets the pieces of value in mask, 8-connected, of at most cleanNoise pixels to the other value. Each piece is
// followed from where it starts, and only until it has more than cleanNoise pixels: labelling every piece of a large
// picture, the paper's among them, cost more than the rest of the trace. A pixel that starts nothing belongs to a
// piece begun before it, dropped already when it was small: still of value, it is part of a large one.
void dropComponents(ByteGrid &mask, uchar value, int cleanNoise)
{
    constexpr uchar Followed = 2;
    std::vector<PixelPoint> piece;
    const auto follow = [&](int x, int y) {
        if (!startsPiece(mask, x, y, value))
            return;
        piece.assign(1, { x, y });
        mask(y, x) = Followed;
        for (size_t i = 0; i < piece.size() && piece.size() <= size_t(cleanNoise); ++i)
            for (const PixelPoint &offset : NeighbourOffsets) {
                const PixelPoint next = piece[i] + offset;
                if (next.x >= 0 && next.y >= 0 && next.x < mask.cols() && next.y < mask.rows() && mask(next) == value) {
                    mask(next) = Followed;
                    piece.push_back(next);
                }
            }
        const uchar result = piece.size() <= size_t(cleanNoise) ? uchar(!value) : value;
        for (const PixelPoint &pixel : piece)
            mask(pixel) = result;
    };
    // Most pixels are paper: a piece of ink starts at ink, and one of paper at the row's start or just after ink.
    for (int y = 0; y < mask.rows(); ++y) {
        if (value == 0)
            follow(0, y);
        forEachNonZero(mask[y], mask.cols(), [&](int x) {
            if (value != 0)
                follow(x, y);
            else if (x + 1 < mask.cols())
                follow(x + 1, y);
        });
    }
}

} // namespace

ByteGrid inkMask(const Picture &picture, QSize size, const InkRule &rule, const std::atomic<bool> *cancel)
{
    const Picture sized = inkRuleInput(picture, size, rule, cancel);
    const bool grey = sized.format() == Picture::Format_Grayscale8;
    const auto decide = grey ? decideRow<1> : decideRow<3>;
    ByteGrid mask(sized.height(), sized.width());
    runOnRows(
        mask.rows(),
        [&](int first, int end) {
            for (int y = first; y < end; ++y)
                decide(sized.constScanLine(y), mask.cols(), rule.darkBelow(), rule.invert, mask[y]);
        },
        cancel);
    return mask;
}

void dropSpecks(ByteGrid &mask, int cleanNoise)
{
    if (cleanNoise <= 0 || mask.empty())
        return;
    dropComponents(mask, 1, cleanNoise);
    // A speck of paper is a hole in the ink; the paper around the ink is one large component.
    dropComponents(mask, 0, cleanNoise);
}

} // namespace Morvide
