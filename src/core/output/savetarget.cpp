#include "savetarget.h"

#include "error.h"
#include "writing.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace Morvide {

namespace {

constexpr int MaxAttempts = 100;

// Concatenated: QString::arg would also fill a "%1" that is part of the user's path.
QString partialName(const QString &target)
{
    return target + u'.' + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'))
        + QStringLiteral(".part");
}

// Replacing a file its user may not write would be no save but an override of its mode. A link is replaced
// itself, never the file it points to, so it is left to the rename.
void refuseReadOnlyTarget(const QString &target)
{
    const QFileInfo info(target);
    if (info.isSymLink() || !info.exists())
        return;
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
        throw Error(
            QStringLiteral("Unable to open file \"%1\": %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

SaveTarget::SaveTarget(const QString &target)
    : m_target(target)
{
    refuseReadOnlyTarget(target);
    const QFileInfo existing(target);
    // A new file's mode: the process umask applies to 0666, as for any file a program creates.
    const QFile::Permissions mode = existing.isFile() ? existing.permissions()
                                                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
            | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        m_file.setFileName(partialName(target));
        // NewOnly is O_CREAT | O_EXCL: never an existing file, never through a link.
        // Unbuffered: each write reaches the system, which names the reason it fails.
        if (m_file.open(QIODevice::NewOnly | QIODevice::WriteOnly | QIODevice::Unbuffered, mode)) {
            if (existing.isFile())
                m_file.setPermissions(mode);
            return;
        }
        if (!QFileInfo(m_file.fileName()).exists() && !QFileInfo(m_file.fileName()).isSymLink())
            break;
    }
    throw Error(QStringLiteral("Unable to open file \"%1\": %2").arg(target, m_file.errorString()));
}

SaveTarget::~SaveTarget()
{
    if (m_committed)
        return;
    m_file.close();
    QFile::remove(m_file.fileName());
}

void SaveTarget::write(const QByteArray &data)
{
    if (!writeAll(m_file, data.constData(), data.size()))
        throw Error(QStringLiteral("Unable to write file \"%1\": %2").arg(m_target, m_file.errorString()));
}

void SaveTarget::commit()
{
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Unable to write file \"%1\": %2").arg(m_target, m_file.errorString()));
    std::error_code error;
    std::filesystem::rename(nativePath(m_file.fileName()), nativePath(m_target), error);
    if (error)
        throw Error(
            QStringLiteral("Unable to write file \"%1\": %2").arg(m_target, QString::fromLocal8Bit(error.message())));
    m_committed = true;
}

} // namespace Morvide
