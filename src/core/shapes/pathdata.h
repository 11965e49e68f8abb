#pragma once

#include "error.h"

#include <QPointF>
#include <QStringView>

namespace Morvide {

// The commands and numbers of an SVG path's data, one at a time. Whatever is no number where one belongs is an
// error made by unreadable, which says whose data it was.
class PathData
{
public:
    using Unreadable = Error (*)(const QString &why);

    PathData(QStringView data, Unreadable unreadable)
        : m_data(data)
        , m_unreadable(unreadable)
    { }

    // Skips blanks and commas: true when nothing follows.
    bool atEnd();

    // A number never begins with a letter.
    bool atCommand() { return !atEnd() && m_data[m_at].isLetter(); }
    QChar command() { return m_data[m_at++]; }

    double number();
    QPointF point();

    Error unreadable(const QString &why) const { return m_unreadable(why); }

private:
    void skipSign();
    void skipDigits();

    QStringView m_data;
    Unreadable m_unreadable;
    qsizetype m_at = 0;
};

// A finite number given as an attribute; else an error made by unreadable, naming it as what.
double attributeNumber(QStringView text, const QString &what, PathData::Unreadable unreadable);

} // namespace Morvide
