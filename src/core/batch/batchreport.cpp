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

} // namespace

BatchReport::BatchReport(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    m_name = fileName == u"-" ? QStringLiteral("standard output") : fileName;
    const bool opened = fileName == u"-" ? m_file.open(stdout, QIODevice::WriteOnly)
                                         : (m_file.setFileName(fileName), m_file.open(QIODevice::WriteOnly));
    if (!opened)
        throw Error(QStringLiteral("cannot write the report \"%1\": %2").arg(fileName, m_file.errorString()));
}

bool BatchReport::add(const QString &input, const QString &output, Status status, const QString &error,
    const QString &warning, double seconds)
{
    if (!m_file.isOpen())
        return true;
    const QJsonObject line {
        { QStringLiteral("input"), input },
        { QStringLiteral("output"), output },
        { QStringLiteral("status"), statusName(status) },
        { QStringLiteral("error"), error.isEmpty() ? QJsonValue() : QJsonValue(error) },
        { QStringLiteral("warning"), warning.isEmpty() ? QJsonValue() : QJsonValue(warning) },
        { QStringLiteral("seconds"), std::round(seconds * 1000) / 1000 },
    };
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
