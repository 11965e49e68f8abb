#pragma once

#include "pixelgrid.h"

#include <QPointF>

#include <unordered_map>
#include <vector>

namespace Morvide {

// A line along the middle of the ink: its points, each with the distance from it to the paper.
struct MiddleLine
{
    std::vector<QPointF> points;
    std::vector<float> distances;
    bool closed = false;
    // Whether each end is a free end of the ink (not where the line meets others).
    bool freeStart = false;
    bool freeEnd = false;
};

// The lines one pixel wide of a thinned mask as a graph: junctions and ends as nodes, the runs of pixels between
// them as edges, loops without a junction as closed edges. Spurs are pruned, and the edges are joined through each
// junction into lines that go on as straight as they can, so that a crossing is two lines and a T is two.
class SkeletonGraph
{
public:
    // skeleton: thinned ink (not 0) on paper (0), changed while read. distances: each pixel's distance to the paper.
    SkeletonGraph(ByteGrid &skeleton, const FloatGrid &distances);

    // Drops each branch from a junction to a free end that is shorter than the line is wide there, over and over
    // until none is left: the ragged edge of a scanned line makes such branches.
    void pruneSpurs();

    // Makes one junction of two that a stretch shorter than their widths joins: lines that cross at a shallow angle
    // share their ink over a stretch, and thinned they meet at two junctions, not one.
    void joinCloseJunctions();

    std::vector<MiddleLine> lines() const;

private:
    struct Node
    {
        QPointF centre;
        float radius = 0; // the largest distance to the paper among its pixels
        std::vector<int> edges; // a loop's index twice
    };
    struct Edge
    {
        std::vector<QPointF> points; // from the first node's centre to the last's
        std::vector<float> distances;
        int from = -1, to = -1; // -1, -1: a closed loop without a node
        bool removed = false;
    };
    struct EdgeEnd
    {
        int edge = -1;
        bool atEnd = false; // its last point, else its first
    };

    void findNodes(ByteGrid &skeleton, const FloatGrid &distances);
    void traceEdges(ByteGrid &skeleton, const FloatGrid &distances);
    void traceLoops(ByteGrid &skeleton, const FloatGrid &distances);
    void walk(ByteGrid &skeleton, const FloatGrid &distances, PixelPoint from, PixelPoint next, Edge &edge) const;
    int nodeAt(PixelPoint pixel) const;
    int endNode(const ByteGrid &skeleton, const Edge &edge) const;
    int degree(int node) const { return int(m_nodes[size_t(node)].edges.size()); }
    double length(const Edge &edge) const;
    void removeEdge(int edge);
    void mergeThrough(int node);
    void collapse(int edge);
    double spread(int node, int except) const;
    std::vector<EdgeEnd> endsAt(int node) const;
    std::vector<EdgeEnd> pairedEnds() const;
    QPointF direction(const EdgeEnd &end, double widths) const;
    MiddleLine follow(EdgeEnd start, const std::vector<EdgeEnd> &pairs, std::vector<uchar> &used) const;

    std::vector<Node> m_nodes;
    std::vector<Edge> m_edges;
    std::unordered_map<qint64, int> m_nodeAt; // by pixel, y * width + x
    std::vector<PixelPoint> m_nodePixels; // in the order of the rows
    std::vector<int> m_dots; // nodes of a single pixel without neighbours
    int m_width = 0;
};

} // namespace Morvide
