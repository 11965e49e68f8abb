/*
 * Turns the entry of each file that ends into one compact JSON object on its own line, written to
 * a file or to standard output. The constructor opens the target once; add builds its line before
 * it takes the mutex, so that workers hold each other up only for the write and the flush.
 * errorString takes the same mutex, since a write in another thread may be setting the error it
 * reads.
 */
#include "batchreport.h"

#include "error.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

namespace Morvide {

namespace {

QString statusName(BatchReport::Status status)
{
    // Without a default case a compiler can warn of a status that has no name here.
    switch (status) {
    case BatchReport::Status::Converted:
        return QStringLiteral("ok");
    case BatchReport::Status::Failed:
        return QStringLiteral("failed");
    case BatchReport::Status::Skipped:
        return QStringLiteral("skipped");
    }
    return {};
}

// null when absent, as for a reason that is not there.
template <typename Number> QJsonValue numberOrNull(const std::optional<Number> &number)
{
    // A number that is present but 0 is written as 0, not null. As doubles, whole numbers stay
    // exact up to 2^53.
    return number ? QJsonValue(double(*number)) : QJsonValue();
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

} // namespace

BatchReport::BatchReport(const QString &fileName)
{
    // The file stays closed, which add takes to mean that no report is wanted.
    if (fileName.isEmpty())
        return;
    m_name = fileName == u"-" ? QStringLiteral("standard output") : fileName;
    // The comma sets the name before the open that needs it.
    const bool opened = fileName == u"-" ? m_file.open(stdout, QIODevice::WriteOnly)
                                         : (m_file.setFileName(fileName), m_file.open(QIODevice::WriteOnly));
    if (!opened)
        throw Error(QStringLiteral("cannot write the report \"%1\": %2").arg(fileName, m_file.errorString()));
}

bool BatchReport::add(const Entry &entry)
{
    // No report wanted counts as success, not as a failed write.
    if (!m_file.isOpen())
        return true;
    // Seconds are kept to the millisecond: 1.23456 gives round(1234.56) / 1000 = 1.235.
    const QJsonObject line {
        { QStringLiteral("input"), entry.input },
        { QStringLiteral("output"), entry.output },
        { QStringLiteral("status"), statusName(entry.status) },
        { QStringLiteral("error"), textOrNull(entry.error) },
        { QStringLiteral("warning"), textOrNull(entry.warning) },
        { QStringLiteral("bytes"), numberOrNull(entry.bytes) },
        { QStringLiteral("paths"), numberOrNull(entry.paths) },
        { QStringLiteral("empty"), entry.empty ? QJsonValue(*entry.empty) : QJsonValue() },
        { QStringLiteral("seconds"), std::round(entry.seconds * 1000) / 1000 },
    };
    // Compact JSON has no line breaks and escapes those inside texts, so an entry is exactly one
    // line.
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard lock(m_mutex);
    // Flushed line by line: a batch that is killed leaves whole lines.
    return m_file.write(bytes) == bytes.size() && m_file.flush();
}

QString BatchReport::errorString() const
{
    std::lock_guard lock(m_mutex);
    return m_file.errorString();
}

} // namespace Morvide
