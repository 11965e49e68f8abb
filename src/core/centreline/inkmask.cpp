#include "inkmask.h"

#include "engineinput.h"
#include "workerthreads.h"

#include <opencv2/imgproc.hpp>

namespace Morvide {

namespace {

template <int Channels> void decideRow(const uchar *in, int width, int darkBelow, bool invert, uchar *out)
{
    for (int x = 0; x < width; ++x, in += Channels) {
        const int sum = Channels == 3 ? in[0] + in[1] + in[2] : 3 * in[0];
        out[x] = uchar((sum < darkBelow) != invert);
    }
}

// Sets the components of value in mask, 8-connected, of at most cleanNoise pixels to the other value.
void dropComponents(cv::Mat1b &mask, uchar value, int cleanNoise)
{
    cv::Mat1b of = mask == value;
    cv::Mat1i labels, stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(of, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> small(size_t(count), 0);
    bool any = false;
    for (int label = 1; label < count; ++label) {
        small[size_t(label)] = stats(label, cv::CC_STAT_AREA) <= cleanNoise;
        any |= bool(small[size_t(label)]);
    }
    if (!any)
        return;
    runOnRows(mask.rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const int *row = labels[y];
            uchar *out = mask[y];
            for (int x = 0; x < mask.cols; ++x)
                if (small[size_t(row[x])])
                    out[x] = uchar(!value);
        }
    });
}

} // namespace

cv::Mat1b inkMask(const QImage &picture, QSize size, const InkRule &rule, const std::atomic<bool> *cancel)
{
    const QImage sized = inkRuleInput(picture, size, rule, cancel);
    const bool grey = sized.format() == QImage::Format_Grayscale8;
    const auto decide = grey ? decideRow<1> : decideRow<3>;
    cv::Mat1b mask(sized.height(), sized.width());
    runOnRows(
        mask.rows,
        [&](int first, int end) {
            for (int y = first; y < end; ++y)
                decide(sized.constScanLine(y), mask.cols, rule.darkBelow(), rule.invert, mask[y]);
        },
        cancel);
    return mask;
}

void dropSpecks(cv::Mat1b &mask, int cleanNoise)
{
    if (cleanNoise <= 0 || mask.empty())
        return;
    dropComponents(mask, 1, cleanNoise);
    // A speck of paper is a hole in the ink; the paper around the ink is one large component.
    dropComponents(mask, 0, cleanNoise);
}

} // namespace Morvide
