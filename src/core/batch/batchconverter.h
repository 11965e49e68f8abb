#pragma once

#include "batch.h"
#include "batchprogress.h"
#include "batchreport.h"

#include <QString>

#include <atomic>

namespace Morvide {

// Converts every input of the batch's share as the window does (open, trace, save), several at once. A file
// that fails is named with its reason and the others go on; each file that ends is told to the report. Once
// cancel turns true the engines are ended, the files in hand are left as they were, and no further file is
// started.
class BatchConverter
{
public:
    BatchConverter(
        QString enginePath, Batch batch, BatchReport &report, BatchProgress &progress, const std::atomic<bool> &cancel);

    // Returns how many inputs failed.
    int run();
    int skipped() const { return m_skipped; }
    // Whether a line of the report could not be written.
    bool reportFailed() const { return m_reportFailed.test(); }

private:
    void report(const BatchReport::Entry &entry);
    // Converts the entry's input into its output; fills in what the report tells of the result.
    void convert(BatchReport::Entry &entry);
    // Fills m_conflicts.
    void findConflicts();
    bool upToDate(qsizetype index) const;
    void work();
    void runWorkers();

    QString m_enginePath;
    Batch m_batch;
    QStringList m_targets;
    QStringList m_conflicts; // for each input, the reason it must not be converted, or nothing
    QList<qsizetype> m_share;
    BatchReport &m_report;
    BatchProgress &m_progress;
    const std::atomic<bool> &m_cancel;
    std::atomic<qsizetype> m_next = 0;
    std::atomic<int> m_failed = 0;
    std::atomic<int> m_skipped = 0;
    std::atomic_flag m_reportFailed;
};

} // namespace Morvide
