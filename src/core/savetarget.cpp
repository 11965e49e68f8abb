/*
 * Writes a file under a temporary name beside its target and puts it in the target's place only
 * once it is complete. The constructor opens the partial file, write appends to it, and commit
 * closes it and renames it over the target. Until commit succeeds the destructor deletes the
 * partial file, so an error on the way leaves an older target as it was.
 */
#include "savetarget.h"

#include "error.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>

namespace Morvide {

namespace {

constexpr int MaxAttempts = 100;

QString partialName(const QString &target)
{
    // Staying in the target's directory lets commit rename the file within one file system.
    return QStringLiteral("%1.%2.part").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

SaveTarget::SaveTarget(const QString &target)
    : m_target(target)
{
    const QFileInfo existing(target);
    // A new file's mode: the process umask applies to 0666, as for any file a program creates.
    const QFile::Permissions mode = existing.isFile() ? existing.permissions()
                                                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
            | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        m_file.setFileName(partialName(target));
        // NewOnly is O_CREAT | O_EXCL: never an existing file, never through a link.
        if (m_file.open(QIODevice::NewOnly | QIODevice::WriteOnly, mode)) {
            // The umask may have taken bits from the mode at opening, so an older file's
            // permissions are set again in full.
            if (existing.isFile())
                m_file.setPermissions(mode);
            return;
        }
        // Another name helps only if this one was taken. exists() follows links, so a dangling
        // link needs its own test.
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
    // Flushing makes a full disk show up in this write.
    if (m_file.write(data) != data.size() || !m_file.flush())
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
