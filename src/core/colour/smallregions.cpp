#include "smallregions.h"

#include "error.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace Morvide {

namespace {

struct Run
{
    int start, end; // end excluded
    unsigned char label;
};

// Where the run of labels that begins at start ends: eight labels compared at a time, as a page holds few runs.
int runEnd(const uchar *row, int start, int width)
{
    const uchar label = row[start];
    const std::uint64_t repeated = 0x0101010101010101ULL * label;
    int x = start + 1;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t labels;
        std::memcpy(&labels, row + x, sizeof labels);
        if (const std::uint64_t differ = labels ^ repeated) {
            const int first
                = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
            return x + first / 8;
        }
    }
    while (x < width && row[x] == label)
        ++x;
    return x;
}

// The picture's runs of one label, row by row, and the regions they form.
class Regions
{
public:
    explicit Regions(const Picture &labels)
    {
        const int width = labels.width();
        for (int y = 0; y < labels.height(); ++y) {
            m_rowStart.push_back(m_runs.size());
            const uchar *row = labels.constScanLine(y);
            for (int x = 0; x < width;) {
                const int start = x;
                x = runEnd(row, start, width);
                m_runs.push_back({ start, x, row[start] });
            }
        }
        m_rowStart.push_back(m_runs.size());
        m_parent.resize(m_runs.size());
        std::iota(m_parent.begin(), m_parent.end(), 0);
        for (int y = 1; y < labels.height(); ++y)
            forTouching(y, [&](size_t above, size_t below) {
                if (m_runs[above].label == m_runs[below].label)
                    join(above, below);
            });
        m_area.assign(m_runs.size(), 0);
        for (size_t i = 0; i < m_runs.size(); ++i)
            m_area[root(i)] += m_runs[i].end - m_runs[i].start;
    }

    size_t runCount() const { return m_runs.size(); }
    const Run &run(size_t i) const { return m_runs[i]; }
    size_t root(size_t i)
    {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    long long area(size_t i) { return m_area[root(i)]; }
    int rows() const { return int(m_rowStart.size()) - 1; }
    size_t rowStart(int y) const { return m_rowStart[size_t(y)]; }

    // Calls touch(above, below) for each run of row y - 1 and run of row y that touch, side by side or at a corner.
    template <class Touch> void forTouching(int y, Touch touch) const
    {
        size_t a = m_rowStart[size_t(y - 1)], b = m_rowStart[size_t(y)];
        const size_t aEnd = b, bEnd = m_rowStart[size_t(y + 1)];
        while (a < aEnd && b < bEnd) {
            if (m_runs[a].start <= m_runs[b].end && m_runs[b].start <= m_runs[a].end)
                touch(a, b);
            // The run that ends first touches nothing further on.
            if (m_runs[a].end < m_runs[b].end)
                ++a;
            else
                ++b;
        }
    }

private:
    void join(size_t a, size_t b)
    {
        a = root(a);
        b = root(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

    std::vector<Run> m_runs;
    std::vector<size_t> m_rowStart;
    std::vector<size_t> m_parent;
    std::vector<long long> m_area;
};

// A small region's edge with a neighbouring region, one entry per touching pair of runs.
struct Contact
{
    size_t small, neighbour;
    int length;
};

std::vector<Contact> contactsOfSmallRegions(Regions &regions, int smallest)
{
    std::vector<Contact> contacts;
    const auto note = [&](size_t a, size_t b, int length) {
        if (regions.run(a).label == regions.run(b).label)
            return;
        if (regions.area(a) <= smallest)
            contacts.push_back({ regions.root(a), regions.root(b), length });
        if (regions.area(b) <= smallest)
            contacts.push_back({ regions.root(b), regions.root(a), length });
    };
    for (int y = 0; y < regions.rows(); ++y) {
        for (size_t i = regions.rowStart(y); i + 1 < regions.rowStart(y + 1); ++i)
            note(i, i + 1, 1);
        if (y > 0)
            regions.forTouching(y, [&](size_t above, size_t below) {
                const Run &a = regions.run(above), &b = regions.run(below);
                note(above, below, std::max(1, std::min(a.end, b.end) - std::max(a.start, b.start)));
            });
    }
    return contacts;
}

// Relabels the small regions once; returns whether any changed.
bool mergeOnce(Picture &labels, int smallest)
{
    Regions regions(labels);
    std::vector<Contact> contacts = contactsOfSmallRegions(regions, smallest);
    if (contacts.empty())
        return false;
    std::sort(contacts.begin(), contacts.end(), [](const Contact &a, const Contact &b) {
        return a.small != b.small ? a.small < b.small : a.neighbour < b.neighbour;
    });
    // For each small region, its neighbour by the longest edge, large ones before small ones.
    std::vector<std::pair<size_t, unsigned char>> newLabel; // small region's root, label
    for (size_t i = 0; i < contacts.size();) {
        const size_t small = contacts[i].small;
        size_t best = 0;
        long long bestScore = -1;
        while (i < contacts.size() && contacts[i].small == small) {
            const size_t neighbour = contacts[i].neighbour;
            long long length = 0;
            for (; i < contacts.size() && contacts[i].small == small && contacts[i].neighbour == neighbour; ++i)
                length += contacts[i].length;
            const long long score
                = (regions.area(neighbour) > smallest ? 1LL << 40 : regions.area(neighbour) << 20) + length;
            if (score > bestScore) {
                bestScore = score;
                best = neighbour;
            }
        }
        newLabel.emplace_back(small, regions.run(best).label);
    }
    std::vector<int> target(regions.runCount(), -1);
    for (const auto &[root, label] : newLabel)
        target[root] = label;
    for (int y = 0; y < regions.rows(); ++y) {
        uchar *row = labels.scanLine(y);
        for (size_t i = regions.rowStart(y); i < regions.rowStart(y + 1); ++i) {
            const int label = target[regions.root(i)];
            if (label >= 0)
                std::fill(row + regions.run(i).start, row + regions.run(i).end, uchar(label));
        }
    }
    return true;
}

} // namespace

void mergeSmallRegions(Picture &labels, int smallest, const std::atomic<bool> *cancel)
{
    // Small regions next to small regions only may need a second round, once their neighbours have grown.
    constexpr int Rounds = 3;
    for (int round = 0; round < Rounds && smallest > 0; ++round) {
        if (cancel && *cancel)
            throw Cancelled();
        if (!mergeOnce(labels, smallest))
            return;
    }
}

} // namespace Morvide
