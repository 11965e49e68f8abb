/*
 * Redraws one terminal line in place and keeps messages from breaking it. Each public call that
 * prints holds m_mutex, its own or that of message(), so that output from several threads does not
 * mix; the Locked helpers expect it held. message() clears the bar, prints its line and draws the
 * bar again below. After finished() the bar stays hidden, while messages still print.
 */
#include "progressbar.h"

namespace Morvide {

namespace {

constexpr int BarWidth = 30;

QString clockText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace

ProgressBar::ProgressBar(int total, bool visible, std::FILE *stream)
    : m_stream(stream)
    , m_total(total)
    , m_visible(visible)
{
    m_clock.start();
}

QString ProgressBar::barText(int done, int total, qint64 elapsedMilliseconds, int width)
{
    // Widened to 64 bits before multiplying, so that width * done cannot overflow. With a width of
    // 30, 7 of 20 files fill 210 / 20 = 10 cells; a total of 0 gives a full bar.
    const int filled = total > 0 ? int(qint64(width) * done / total) : width;
    QString text = u'[' + QString(filled, u'#') + QString(width - filled, u'.') + u']';
    text += QStringLiteral(" %1/%2 files, %3 elapsed").arg(done).arg(total).arg(clockText(elapsedMilliseconds));
    // The rest is taken to go at the average pace so far: 3 of 12 files in 60 s leave 60 * 9 / 3 =
    // 180 s, shown as 3:00.
    if (done > 0 && done < total)
        text += QStringLiteral(", about %1 left").arg(clockText(elapsedMilliseconds * (total - done) / done));
    return text;
}

void ProgressBar::fileDone()
{
    std::lock_guard lock(m_mutex);
    ++m_done;
    drawLocked();
}

void ProgressBar::message(const QString &line)
{
    std::lock_guard lock(m_mutex);
    clearLocked();
    std::fprintf(m_stream, "%s\n", line.toLocal8Bit().constData());
    drawLocked();
}

void ProgressBar::fileFailed(const QString &input, const QString &reason)
{
    // Both texts go into one arg call, so that a "%2" within a file name is not replaced in its
    // turn.
    message(QStringLiteral("morvide-trace: %1: %2").arg(input, reason));
}

void ProgressBar::drawingEmpty(const QString &input)
{
    message(QStringLiteral("morvide-trace: %1: warning: the drawing is empty, since nothing in the picture counts as "
                           "ink (see --threshold, --invert and --shape-from-transparency)")
                .arg(input));
}

void ProgressBar::pictureDamaged(const QString &input, const QString &reason)
{
    message(QStringLiteral("morvide-trace: %1: warning: %2").arg(input, reason));
}

void ProgressBar::reportFailed(const QString &report, const QString &reason)
{
    message(QStringLiteral("morvide-trace: cannot write the report \"%1\": %2").arg(report, reason));
}

void ProgressBar::tick()
{
    std::lock_guard lock(m_mutex);
    drawLocked();
}

void ProgressBar::finished()
{
    std::lock_guard lock(m_mutex);
    if (m_visible)
        std::fputc('\n', m_stream);
    m_visible = false;
}

void ProgressBar::drawLocked()
{
    if (!m_visible)
        return;
    std::fprintf(
        m_stream, "\r%s\033[K", barText(m_done, m_total, m_clock.elapsed(), BarWidth).toLocal8Bit().constData());
    // The bar ends without a newline, so a buffered stream could hold it back.
    std::fflush(m_stream);
}

void ProgressBar::clearLocked()
{
    if (m_visible)
        std::fputs("\r\033[K", m_stream);
}

} // namespace Morvide
