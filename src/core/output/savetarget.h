#pragma once

#include <QFile>
#include <QString>

namespace Morvide {

// A file written beside its target under a name of its own and moved over the target only once complete, so
// that a failed save never destroys what was there. The partial file is claimed exclusively; the saved file
// gets the mode a new file gets, or keeps the mode of the file it replaces. The partial file is removed
// however the save ends, unless committed.
class SaveTarget
{
public:
    explicit SaveTarget(const QString &target);
    ~SaveTarget();
    SaveTarget(const SaveTarget &) = delete;
    SaveTarget &operator=(const SaveTarget &) = delete;

    QString target() const { return m_target; }
    // Where the content goes until commit(); it holds the target's name.
    QString path() const { return m_file.fileName(); }
    // Open for writing; close it before another program writes by path().
    QFile &file() { return m_file; }

    // Writes all of data, or throws.
    void write(const QByteArray &data);
    void commit();

private:
    QString m_target;
    QFile m_file;
    bool m_committed = false;
};

} // namespace Morvide
