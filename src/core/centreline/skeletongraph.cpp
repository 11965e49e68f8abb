#include "skeletongraph.h"

#include "neighbourbits.h"
#include "pointmath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace Morvide {

namespace {

// The marks of a skeleton's pixels while the graph is read from it.
enum Mark : uchar { Paper = 0, Unread = 1, Read = 2, NodePixel = 3 };

qint64 key(PixelPoint pixel, int width)
{
    return qint64(pixel.y) * width + pixel.x;
}

// A pixel's centre: the drawing's coordinates run along the pixels' edges, as the engine's do.
QPointF centreOf(PixelPoint pixel)
{
    return { pixel.x + 0.5, pixel.y + 0.5 };
}

// Two edges through a junction are one line when they leave it at least this far from the same way: 120 degrees.
constexpr double StraightOnBelow = -0.5;
// The narrowest angle at which two lines are taken to cross, for how far apart their junctions may be: 20 degrees.
constexpr double MinimumSpread = 20 * std::numbers::pi / 180;
// How far out, in the lines' widths, the angle between them is measured: where a shallow crossing's ink has parted.
constexpr double SpreadWidths = 3;

} // namespace

SkeletonGraph::SkeletonGraph(ByteGrid &skeleton, const FloatGrid &distances)
    : m_width(skeleton.cols())
{
    findNodes(skeleton, distances);
    traceEdges(skeleton, distances);
    traceLoops(skeleton, distances);
    for (size_t node = 0; node < m_nodes.size(); ++node)
        if (m_nodes[node].edges.empty())
            m_dots.push_back(int(node));
}

int SkeletonGraph::nodeAt(PixelPoint pixel) const
{
    const auto found = m_nodeAt.find(key(pixel, m_width));
    return found == m_nodeAt.end() ? -1 : found->second;
}

// Every pixel without exactly two neighbours is part of a node: an end, a junction or a dot. Touching junction
// pixels are one node, at their centre.
void SkeletonGraph::findNodes(ByteGrid &skeleton, const FloatGrid &distances)
{
    std::vector<PixelPoint> pixels;
    for (int y = 0; y < skeleton.rows(); ++y)
        forEachNonZero(skeleton[y], skeleton.cols(), [&](int x) {
            if (__builtin_popcount(neighbourBits(skeleton, x, y)) != 2)
                pixels.push_back({ x, y });
        });
    for (const PixelPoint &pixel : pixels)
        skeleton(pixel) = NodePixel;
    m_nodePixels = pixels;
    for (const PixelPoint &seed : pixels) {
        if (nodeAt(seed) >= 0)
            continue;
        const int node = int(m_nodes.size());
        std::vector<PixelPoint> group { seed };
        m_nodeAt[key(seed, m_width)] = node;
        for (size_t i = 0; i < group.size(); ++i)
            for (const PixelPoint &offset : NeighbourOffsets) {
                const PixelPoint next = group[i] + offset;
                if (next.x < 0 || next.y < 0 || next.x >= skeleton.cols() || next.y >= skeleton.rows()
                    || skeleton(next) != NodePixel || nodeAt(next) >= 0)
                    continue;
                m_nodeAt[key(next, m_width)] = node;
                group.push_back(next);
            }
        Node added;
        for (const PixelPoint &pixel : group) {
            added.centre += centreOf(pixel);
            added.radius = std::max(added.radius, distances(pixel));
        }
        added.centre /= double(group.size());
        m_nodes.push_back(added);
    }
}

// Follows the run of two-neighbour pixels that starts at next, coming from from, to the node it ends at.
void SkeletonGraph::walk(
    ByteGrid &skeleton, const FloatGrid &distances, PixelPoint from, PixelPoint next, Edge &edge) const
{
    PixelPoint previous = from;
    PixelPoint current = next;
    while (skeleton(current) != NodePixel) {
        skeleton(current) = Read;
        edge.points.push_back(centreOf(current));
        edge.distances.push_back(distances(current));
        const unsigned bits = neighbourBits(skeleton, current.x, current.y);
        PixelPoint following = current;
        for (int i = 0; i < 8; ++i) {
            const PixelPoint candidate = current + NeighbourOffsets[size_t(i)];
            if ((bits >> i & 1) && candidate != previous && skeleton(candidate) != Read)
                following = candidate;
        }
        if (following == current) // round a loop back to where it began
            return;
        previous = current;
        current = following;
    }
}

void SkeletonGraph::traceEdges(ByteGrid &skeleton, const FloatGrid &distances)
{
    // Node pixels touch only pixels of their own node or runs: two touching node pixels are one node.
    for (const PixelPoint &pixel : m_nodePixels) {
        const int node = nodeAt(pixel);
        const unsigned bits = neighbourBits(skeleton, pixel.x, pixel.y);
        for (int i = 0; i < 8; ++i) {
            const PixelPoint next = pixel + NeighbourOffsets[size_t(i)];
            if (!(bits >> i & 1) || skeleton(next) != Unread)
                continue;
            Edge edge;
            edge.from = node;
            edge.points.push_back(m_nodes[size_t(node)].centre);
            edge.distances.push_back(m_nodes[size_t(node)].radius);
            walk(skeleton, distances, pixel, next, edge);
            edge.to = endNode(skeleton, edge);
            edge.points.push_back(m_nodes[size_t(edge.to)].centre);
            edge.distances.push_back(m_nodes[size_t(edge.to)].radius);
            const int index = int(m_edges.size());
            m_nodes[size_t(edge.from)].edges.push_back(index);
            m_nodes[size_t(edge.to)].edges.push_back(index);
            m_edges.push_back(std::move(edge));
        }
    }
}

// The node a run ends at: the one next to its last pixel, other than where it began when it has a choice.
int SkeletonGraph::endNode(const ByteGrid &skeleton, const Edge &edge) const
{
    const PixelPoint last(int(edge.points.back().x()), int(edge.points.back().y())); // its pixel
    const unsigned bits = neighbourBits(skeleton, last.x, last.y);
    int end = -1;
    for (int i = 0; i < 8; ++i) {
        const int candidate = (bits >> i & 1) ? nodeAt(last + NeighbourOffsets[size_t(i)]) : -1;
        if (candidate >= 0 && (end < 0 || end == edge.from))
            end = candidate;
    }
    return end < 0 ? edge.from : end;
}

// What is left unread is loops without a node.
void SkeletonGraph::traceLoops(ByteGrid &skeleton, const FloatGrid &distances)
{
    for (int y = 0; y < skeleton.rows(); ++y)
        forEachNonZero(skeleton[y], skeleton.cols(), [&](int x) {
            if (skeleton(y, x) != Unread)
                return;
            Edge loop;
            walk(skeleton, distances, { -1, -1 }, { x, y }, loop);
            m_edges.push_back(std::move(loop));
        });
}

double SkeletonGraph::length(const Edge &edge) const
{
    double total = 0;
    for (size_t i = 1; i < edge.points.size(); ++i)
        total += distance(edge.points[i - 1], edge.points[i]);
    return total;
}

void SkeletonGraph::removeEdge(int index)
{
    Edge &edge = m_edges[size_t(index)];
    edge.removed = true;
    for (const int node : { edge.from, edge.to }) {
        std::vector<int> &edges = m_nodes[size_t(node)].edges;
        edges.erase(std::find(edges.begin(), edges.end(), index));
    }
}

// A node left between two edges joins them into one; a loop's only node closes it.
void SkeletonGraph::mergeThrough(int node)
{
    const std::vector<int> edges = m_nodes[size_t(node)].edges;
    Edge &first = m_edges[size_t(edges[0])];
    if (edges[0] == edges[1]) {
        first.from = first.to = -1;
        first.points.erase(first.points.begin());
        first.distances.erase(first.distances.begin());
        first.points.pop_back();
        first.distances.pop_back();
        m_nodes[size_t(node)].edges.clear();
        return;
    }
    Edge &second = m_edges[size_t(edges[1])];
    if (first.from == node) {
        std::reverse(first.points.begin(), first.points.end());
        std::reverse(first.distances.begin(), first.distances.end());
        std::swap(first.from, first.to);
    }
    if (second.to == node) {
        std::reverse(second.points.begin(), second.points.end());
        std::reverse(second.distances.begin(), second.distances.end());
        std::swap(second.from, second.to);
    }
    // The node's centre goes: the middle of a cluster of pixels that is no longer a junction may lie off the line.
    first.points.pop_back();
    first.distances.pop_back();
    first.points.insert(first.points.end(), second.points.begin() + 1, second.points.end());
    first.distances.insert(first.distances.end(), second.distances.begin() + 1, second.distances.end());
    first.to = second.to;
    second.removed = true;
    std::replace(m_nodes[size_t(second.to)].edges.begin(), m_nodes[size_t(second.to)].edges.end(), edges[1], edges[0]);
    m_nodes[size_t(node)].edges.clear();
}

void SkeletonGraph::pruneSpurs()
{
    for (bool pruned = true; pruned;) {
        pruned = false;
        // Each edge's length once: the sort would measure an edge at every comparison.
        std::vector<double> lengths(m_edges.size());
        for (size_t index = 0; index < m_edges.size(); ++index)
            lengths[index] = length(m_edges[index]);
        std::vector<int> order(m_edges.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return lengths[size_t(a)] < lengths[size_t(b)]; });
        for (const int index : order) {
            const Edge &edge = m_edges[size_t(index)];
            if (edge.removed || edge.from < 0 || edge.from == edge.to)
                continue;
            const bool freeFrom = degree(edge.from) == 1, freeTo = degree(edge.to) == 1;
            if (freeFrom == freeTo)
                continue;
            const int junction = freeFrom ? edge.to : edge.from;
            if (degree(junction) < 3 || length(edge) >= 2 * m_nodes[size_t(junction)].radius)
                continue;
            removeEdge(index);
            if (degree(junction) == 2)
                mergeThrough(junction);
            pruned = true;
        }
    }
}

// The angle between the two other edges of a junction of three, in radians; pi for any other junction.
double SkeletonGraph::spread(int node, int except) const
{
    std::vector<QPointF> ways;
    for (const EdgeEnd &end : endsAt(node))
        if (end.edge != except)
            ways.push_back(direction(end, SpreadWidths));
    if (degree(node) != 3 || ways.size() != 2)
        return std::numbers::pi;
    return std::acos(std::clamp(dot(ways[0], ways[1]), -1.0, 1.0));
}

// Two lines of half widths r1 and r2 crossing at an angle share their ink over (r1 + r2) / sin(angle / 2) on either
// side of the crossing: their junctions are at most that far apart. The wider of the two junctions' angles is taken,
// and at least 60 degrees, so that a rung between two lines (an H) is not mistaken for a crossing.
void SkeletonGraph::joinCloseJunctions()
{
    for (size_t index = 0; index < m_edges.size(); ++index) {
        const Edge &edge = m_edges[index];
        if (edge.removed || edge.from < 0 || edge.from == edge.to || degree(edge.from) < 3 || degree(edge.to) < 3)
            continue;
        const double angle = std::max({ spread(edge.from, int(index)), spread(edge.to, int(index)), MinimumSpread });
        const double reach
            = (m_nodes[size_t(edge.from)].radius + m_nodes[size_t(edge.to)].radius) / std::sin(angle / 2);
        if (length(edge) <= reach)
            collapse(int(index));
    }
}

// The edge goes, and its two nodes become one halfway between them, where every other edge of either now ends.
void SkeletonGraph::collapse(int index)
{
    const int kept = m_edges[size_t(index)].from, gone = m_edges[size_t(index)].to;
    removeEdge(index);
    Node &node = m_nodes[size_t(kept)];
    Node &other = m_nodes[size_t(gone)];
    node.centre = (node.centre + other.centre) / 2;
    node.radius = std::max(node.radius, other.radius);
    // Each end moves: a loop through the gone node, listed twice there, is listed twice here.
    for (const int edge : other.edges) {
        Edge &moved = m_edges[size_t(edge)];
        node.edges.push_back(edge);
        moved.from = moved.from == gone ? kept : moved.from;
        moved.to = moved.to == gone ? kept : moved.to;
    }
    other.edges.clear();
    for (const int edge : node.edges) {
        Edge &ending = m_edges[size_t(edge)];
        if (ending.from == kept)
            ending.points.front() = node.centre;
        if (ending.to == kept)
            ending.points.back() = node.centre;
    }
}

// The way an edge leaves its node at one end, over a stretch of so many times the line's width: the first pixels of
// a thinned line bend towards the junction.
QPointF SkeletonGraph::direction(const EdgeEnd &end, double widths) const
{
    const Edge &edge = m_edges[size_t(end.edge)];
    const int node = end.atEnd ? edge.to : edge.from;
    const QPointF centre = m_nodes[size_t(node)].centre;
    const double reach = std::max(3.0, widths * 2.0 * m_nodes[size_t(node)].radius);
    QPointF far = centre;
    const int count = int(edge.points.size());
    for (int i = 1; i < count; ++i) {
        far = edge.points[size_t(end.atEnd ? count - 1 - i : i)];
        if (distance(centre, far) >= reach)
            break;
    }
    return unit(far - centre);
}

// The ends of the edges at a node; a loop's two.
std::vector<SkeletonGraph::EdgeEnd> SkeletonGraph::endsAt(int node) const
{
    std::vector<EdgeEnd> ends;
    std::vector<int> seen;
    for (const int edge : m_nodes[size_t(node)].edges) {
        const bool again = std::find(seen.begin(), seen.end(), edge) != seen.end();
        ends.push_back({ edge, again || m_edges[size_t(edge)].from != node });
        seen.push_back(edge);
    }
    return ends;
}

// At each junction, the two edges that go on straightest are paired, then the next two, for as long as a pair bends
// by no more than 60 degrees. Indexed by edge end (edge * 2 + atEnd), each end's partner, edge -1 for none.
std::vector<SkeletonGraph::EdgeEnd> SkeletonGraph::pairedEnds() const
{
    std::vector<EdgeEnd> pairs(m_edges.size() * 2);
    for (size_t node = 0; node < m_nodes.size(); ++node) {
        const std::vector<EdgeEnd> ends = endsAt(int(node));
        if (ends.size() < 3)
            continue;
        std::vector<QPointF> ways;
        for (const EdgeEnd &end : ends)
            ways.push_back(direction(end, 1));
        std::vector<uchar> taken(ends.size(), 0);
        for (;;) {
            double best = StraightOnBelow;
            size_t a = 0, b = 0;
            for (size_t i = 0; i < ends.size(); ++i)
                for (size_t j = i + 1; j < ends.size(); ++j)
                    if (!taken[i] && !taken[j] && dot(ways[i], ways[j]) < best) {
                        best = dot(ways[i], ways[j]);
                        a = i;
                        b = j;
                    }
            if (a == b)
                break;
            taken[a] = taken[b] = 1;
            pairs[size_t(ends[a].edge * 2 + ends[a].atEnd)] = ends[b];
            pairs[size_t(ends[b].edge * 2 + ends[b].atEnd)] = ends[a];
        }
    }
    return pairs;
}

// The line that enters the graph at start and goes on through each paired junction until it ends or comes back.
MiddleLine SkeletonGraph::follow(EdgeEnd start, const std::vector<EdgeEnd> &pairs, std::vector<uchar> &used) const
{
    MiddleLine line;
    EdgeEnd at = start;
    for (;;) {
        const Edge &edge = m_edges[size_t(at.edge)];
        used[size_t(at.edge)] = 1;
        const size_t skip = line.points.empty() ? 0 : 1; // the junction, already the line's last point
        const int count = int(edge.points.size());
        for (int i = int(skip); i < count; ++i) {
            const size_t k = size_t(at.atEnd ? count - 1 - i : i);
            line.points.push_back(edge.points[k]);
            line.distances.push_back(edge.distances[k]);
        }
        const EdgeEnd leaving { at.edge, !at.atEnd };
        const EdgeEnd next = pairs[size_t(leaving.edge * 2 + leaving.atEnd)];
        if (next.edge < 0) {
            const int node = leaving.atEnd ? edge.to : edge.from;
            line.freeEnd = degree(node) == 1;
            return line;
        }
        if (next.edge == start.edge && next.atEnd == start.atEnd) {
            line.closed = true;
            line.points.pop_back();
            line.distances.pop_back();
            return line;
        }
        at = next;
    }
}

std::vector<MiddleLine> SkeletonGraph::lines() const
{
    const std::vector<EdgeEnd> pairs = pairedEnds();
    std::vector<uchar> used(m_edges.size(), 0);
    std::vector<MiddleLine> lines;
    // Lines with an end first, from each end that no pair continues; then what is left goes round in circles.
    for (size_t index = 0; index < m_edges.size(); ++index) {
        const Edge &edge = m_edges[index];
        if (edge.removed || used[index] || edge.from < 0)
            continue;
        for (const bool atEnd : { false, true }) {
            if (used[index] || pairs[index * 2 + atEnd].edge >= 0)
                continue;
            MiddleLine line = follow({ int(index), atEnd }, pairs, used);
            line.freeStart = degree(atEnd ? edge.to : edge.from) == 1;
            lines.push_back(std::move(line));
        }
    }
    for (size_t index = 0; index < m_edges.size(); ++index) {
        const Edge &edge = m_edges[index];
        if (edge.removed || used[index])
            continue;
        if (edge.from < 0) {
            used[index] = 1;
            lines.push_back({ edge.points, edge.distances, true });
            continue;
        }
        lines.push_back(follow({ int(index), false }, pairs, used));
    }
    for (const int dot : m_dots)
        lines.push_back({ { m_nodes[size_t(dot)].centre }, { m_nodes[size_t(dot)].radius }, false, true, true });
    return lines;
}

} // namespace Morvide
