#pragma once

#include <QFile>
#include <QString>

#include <mutex>
#include <optional>

namespace Morvide {

// What a batch did with each file, a line of JSON per file as it ends, so that a batch that is stopped leaves a
// report of what it did: {"input", "output", "status": "ok" | "failed" | "skipped", "error", "warning", "bytes",
// "paths", "empty", "seconds"}, the keys written in alphabetical order. "empty" is true for a drawing without ink,
// still "ok" but with a warning, false for one with ink, and null for a picture not converted by this run.
class BatchReport
{
public:
    enum class Status { Converted, Failed, Skipped };

    struct Entry
    {
        QString input;
        QString output;
        Status status = Status::Converted;
        QString error;
        QString warning;
        std::optional<qint64> bytes; // the result's size, when this run wrote it
        // The drawing's paths, when it was traced as SVG (an engine's export in black and white is not).
        std::optional<int> paths;
        std::optional<bool> empty; // whether nothing counted as ink, when this run converted the picture
        double seconds = 0;
    };

    // Writes to fileName, replacing it, or to standard output for "-"; an empty name writes nothing. Throws Error
    // when the file cannot be written.
    explicit BatchReport(const QString &fileName);

    // Safe from several threads. Returns false when the line could not be written.
    bool add(const Entry &entry);

    QString errorString() const;
    // The name given, or "standard output".
    QString name() const { return m_name; }

private:
    mutable std::mutex m_mutex;
    QFile m_file;
    QString m_name;
};

} // namespace Morvide
