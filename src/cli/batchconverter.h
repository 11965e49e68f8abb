#pragma once

#include "batchoptions.h"

#include <QString>

#include <atomic>

namespace Morvide {

class ProgressBar;

// Converts every input of a batch as the window does (open, trace, save), several at once. A file that
// fails is named with its reason and the others go on.
class BatchConverter
{
public:
    BatchConverter(QString enginePath, BatchOptions options, ProgressBar &progress);

    // Returns how many inputs failed.
    int run();

private:
    void reportFailure(const QString &input, const QString &reason);
    void convert(const QString &input, const QString &target) const;
    // The reason an input must not be converted, or nothing.
    QString conflict(qsizetype index, const QStringList &targets) const;
    void work(const QStringList &targets);

    QString m_enginePath;
    BatchOptions m_options;
    ProgressBar &m_progress;
    std::atomic<qsizetype> m_next = 0;
    std::atomic<int> m_failed = 0;
};

} // namespace Morvide
