#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

// A tmpfs of a few kilobytes mounted for one test, so that a disk really runs full. Mounting needs root: where
// it cannot be mounted, reason() says why, for the test to skip with.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(int kilobytes = 64)
    {
        if (::geteuid() != 0) {
            m_reason = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (::mount("tmpfs", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs", 0, options.constData()) != 0)
            m_reason = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }

    ~SmallTmpfs()
    {
        if (mounted())
            ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }

    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }
    QString path() const { return m_mountPoint.path(); }
    QString filePath(const QString &name) const { return QDir(path()).filePath(name); }

    // Takes every block that is left.
    void fill() const
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }

    // What is in the file system besides the filler.
    QStringList entries() const
    {
        QStringList names
            = QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QTemporaryDir m_mountPoint;
    QString m_reason;
};
