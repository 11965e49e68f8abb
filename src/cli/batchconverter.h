#pragma once

#include "batchoptions.h"

#include <QString>

#include <atomic>

namespace Morvide {

class ProgressBar;

// Converts every input of a batch as the window does (open, trace, save), several at once. A file that
// fails is named with its reason and the others go on. Once cancel turns true the engines are ended, the
// files in hand are left as they were, and no further file is started.
class BatchConverter
{
public:
    BatchConverter(QString enginePath, BatchOptions options, ProgressBar &progress, const std::atomic<bool> &cancel);

    // Returns how many inputs failed.
    int run();

private:
    void reportFailure(const QString &input, const QString &reason);
    void convert(const QString &input, const QString &target);
    // The reason an input must not be converted, or nothing.
    QString conflict(qsizetype index, const QStringList &targets) const;
    void work(const QStringList &targets);
    void runWorkers(const QStringList &targets);

    QString m_enginePath;
    BatchOptions m_options;
    ProgressBar &m_progress;
    const std::atomic<bool> &m_cancel;
    std::atomic<qsizetype> m_next = 0;
    std::atomic<int> m_failed = 0;
};

} // namespace Morvide
