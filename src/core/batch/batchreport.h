#pragma once

#include <QFile>
#include <QString>

#include <mutex>

namespace Morvide {

// What a batch did with each file, a line of JSON per file as it ends, so that a batch that is stopped leaves a
// report of what it did: {"input", "output", "status": "ok" | "failed" | "skipped", "error", "warning", "seconds"}.
class BatchReport
{
public:
    enum class Status { Converted, Failed, Skipped };

    // Writes to fileName, replacing it, or to standard output for "-"; an empty name writes nothing. Throws Error
    // when the file cannot be written.
    explicit BatchReport(const QString &fileName);

    // Safe from several threads. Returns false when the line could not be written.
    bool add(const QString &input, const QString &output, Status status, const QString &error,
        const QString &warning, double seconds);

    QString errorString() const;
    // The name given, or "standard output".
    QString name() const { return m_name; }

private:
    mutable std::mutex m_mutex;
    QFile m_file;
    QString m_name;
};

} // namespace Morvide
