#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <mutex>

namespace Morvide {

// The batch's progress on one line of a terminal: files done of total, time elapsed, an estimate of the time
// left. Messages printed through it go above the bar. Without a terminal it prints the messages alone.
class ProgressBar
{
public:
    ProgressBar(int total, bool visible, std::FILE *stream = stderr);

    void fileDone();
    void message(const QString &line);
    void redraw();
    void finish();

    static QString barText(int done, int total, qint64 elapsedMilliseconds, int width);

private:
    void drawLocked();
    void clearLocked();

    std::mutex m_mutex;
    std::FILE *m_stream;
    QElapsedTimer m_clock;
    int m_total;
    int m_done = 0;
    bool m_visible;
};

} // namespace Morvide
