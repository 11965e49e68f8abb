/*
 * Turns SVG path data into closed contours, and contours into polygons. contoursOf runs a
 * ContourReader, which takes one command at a time from PathData, makes its coordinates absolute
 * and adds segments to the last contour. Curves stay curves until flattened maps them and breaks
 * them into points, so one contour can serve several transforms and tolerances.
 */
#include "contour.h"

#include "curveflattening.h"

#include <cmath>

namespace Morvide {

namespace {

constexpr double MaxCoordinate = 1e9;

// Reads one path's data into contours, keeping the current point and where the contour began.
class ContourReader
{
public:
    ContourReader(QStringView data, PathData::Unreadable unreadable)
        : m_path(data, unreadable)
    { }

    std::vector<Contour> read()
    {
        QChar command;
        while (!m_path.atEnd()) {
            // Without a letter the last command repeats: "M 0 0 10 0 10 10" is one move and two
            // lines. A close takes no numbers, so it cannot repeat.
            if (m_path.atCommand())
                command = m_path.command();
            else if (command == u'M' || command == u'm')
                command = command == u'M' ? u'L' : u'l'; // the points after a move's own are drawn to
            else if (command.isNull() || command == u'Z' || command == u'z')
                throw m_path.unreadable(QStringLiteral("its path data has a number where a command belongs"));
            step(command);
        }
        // A move followed by another move or by the end leaves a contour without segments.
        std::erase_if(m_contours, [](const Contour &contour) { return contour.segments.empty(); });
        return std::move(m_contours);
    }

private:
    void step(QChar command)
    {
        const bool relative = command.isLower();
        switch (command.toUpper().unicode()) {
        case u'M':
            // The current point starts at (0, 0), so a relative move at the very beginning reads
            // as an absolute one.
            m_current = point(relative);
            m_contours.push_back({ m_current, {} });
            m_open = true;
            break;
        case u'L':
            lineTo(point(relative));
            break;
        case u'H':
            lineTo({ coordinate(m_path.number() + (relative ? m_current.x() : 0)), m_current.y() });
            break;
        case u'V':
            lineTo({ m_current.x(), coordinate(m_path.number() + (relative ? m_current.y() : 0)) });
            break;
        case u'C': {
            ContourSegment curve;
            // All three points count from the same current point, as only append moves it on.
            curve.control1 = point(relative);
            curve.control2 = point(relative);
            curve.end = point(relative);
            curve.straight = false;
            append(curve);
            break;
        }
        case u'Z':
            // Later relative commands count from the closed contour's start. A close before any
            // move does nothing.
            if (!m_contours.empty())
                m_current = m_contours.back().start;
            m_open = false;
            break;
        default:
            throw m_path.unreadable(QStringLiteral("its path data has the command \"%1\"").arg(command));
        }
    }

    void lineTo(QPointF end) { append({ {}, {}, end, true }); }

    // A segment after a close begins a contour of its own where the closed one began.
    void append(const ContourSegment &segment)
    {
        if (m_contours.empty())
            throw m_path.unreadable(QStringLiteral("its path data draws before it moves"));
        // In "M 0 0 L 5 0 Z L 0 5" the last line finds the contour closed and begins a second one
        // at (0, 0).
        if (!m_open) {
            m_contours.push_back({ m_current, {} });
            m_open = true;
        }
        m_contours.back().segments.push_back(segment);
        m_current = segment.end;
    }

    // Relative points count from the current point as it was before the command.
    QPointF point(bool relative)
    {
        const QPointF read = m_path.point();
        return { coordinate(read.x() + (relative ? m_current.x() : 0)),
            coordinate(read.y() + (relative ? m_current.y() : 0)) };
    }

    double coordinate(double value) const
    {
        // Written as a negation so that NaN, which fails every comparison, is refused too. The
        // value tested already includes the current point.
        if (!(std::abs(value) <= MaxCoordinate))
            throw m_path.unreadable(QStringLiteral("its path data reaches the coordinate %1").arg(value));
        return value;
    }

    PathData m_path;
    std::vector<Contour> m_contours;
    QPointF m_current;
    // Whether the last contour still takes segments: set by a move, cleared by a close.
    bool m_open = false;
};

} // namespace

std::vector<QPointF> Contour::flattened(const AffineTransform &transform, double tolerance) const
{
    std::vector<QPointF> points { transform.map(start) };
    for (const ContourSegment &segment : segments) {
        // Mapping a cubic's control points maps the whole curve, so the tolerance holds in the
        // transform's target units.
        if (segment.straight)
            points.push_back(transform.map(segment.end));
        else
            flattenCubic(points.back(), transform.map(segment.control1), transform.map(segment.control2),
                transform.map(segment.end), tolerance, points);
    }
    // Data that draws back to its start itself would repeat that point: lines from (0, 0) to (10,
    // 0), (10, 10) and (0, 0) give three points, not four.
    if (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    return points;
}

std::vector<Contour> contoursOf(QStringView pathData, PathData::Unreadable unreadable)
{
    return ContourReader(pathData, unreadable).read();
}

} // namespace Morvide
