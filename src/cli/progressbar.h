#pragma once

#include "batchprogress.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <mutex>

namespace Morvide {

// The batch's progress on one line of a terminal: files done of total, time elapsed, an estimate of the time
// left. Messages printed through it go above the bar. Without a terminal it prints the messages alone.
class ProgressBar : public BatchProgress
{
public:
    ProgressBar(int total, bool visible, std::FILE *stream = stderr);

    void fileDone() override;
    void fileFailed(const QString &input, const QString &reason) override;
    void drawingEmpty(const QString &input) override;
    void pictureDamaged(const QString &input, const QString &reason) override;
    void reportFailed(const QString &report, const QString &reason) override;
    void tick() override;
    void finished() override;

    void message(const QString &line);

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
