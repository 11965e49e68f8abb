/*
 * Reads SVG path data from left to right through one shared position, m_at, which the skipping
 * helpers move on and by which number() cuts out its text. Callers must ask atEnd() or atCommand()
 * before command(), which reads without a bounds check.
 */
#include "pathdata.h"

#include <cmath>

namespace Morvide {

bool PathData::atEnd()
{
    while (m_at < m_data.size() && (m_data[m_at].isSpace() || m_data[m_at] == u','))
        ++m_at;
    return m_at == m_data.size();
}

double PathData::number()
{
    // Called for its side effect of skipping separators. None is needed before a sign: "10-5"
    // gives 10, then -5.
    atEnd();
    const qsizetype start = m_at;
    skipSign();
    skipDigits();
    if (m_at < m_data.size() && (m_data[m_at] == u'e' || m_data[m_at] == u'E')) {
        ++m_at;
        skipSign();
        skipDigits();
    }
    const QStringView text = m_data.mid(start, m_at - start);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw unreadable(QStringLiteral("a coordinate \"%1\" is no number").arg(text));
    return value;
}

QPointF PathData::point()
{
    const double x = number();
    return { x, number() };
}

void PathData::skipSign()
{
    if (m_at < m_data.size() && (m_data[m_at] == u'-' || m_data[m_at] == u'+'))
        ++m_at;
}

void PathData::skipDigits()
{
    while (m_at < m_data.size() && (m_data[m_at].isDigit() || m_data[m_at] == u'.'))
        ++m_at;
}

double attributeNumber(QStringView text, const QString &what, PathData::Unreadable unreadable)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw unreadable(QStringLiteral("%1 \"%2\" is no number").arg(what, text));
    return value;
}

} // namespace Morvide
