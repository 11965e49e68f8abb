#pragma once

#include <QString>

#include <memory>
#include <random>

class QFile;

namespace Morvide {

// The folder for temporary files: "TEMP", else "TMP", else TMPDIR (unset or empty ones are passed over),
// else the system's temporary folder.
QString temporaryFolder();

// Owns a newly created file named "<number>.<extension>" in a temporary folder, and removes it however the
// owner's scope ends. The number is a draw from 0 to 2^63 - 2 of a generator reseeded from the tick count. The
// name is claimed by creating the file exclusively, readable and writable by the user only, so an existing
// file or a link planted under that name is never opened; on a clash the generator's next number is tried,
// which keeps apart runs that reseed in the same millisecond.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QString &extension);
    TemporaryFile(const QString &folder, const QString &extension, std::mt19937_64 generator);
    TemporaryFile(TemporaryFile &&other) noexcept;
    TemporaryFile &operator=(TemporaryFile &&) = delete;
    ~TemporaryFile();

    QString path() const { return m_path; }

    // The file, open for writing until close(); others (the engine) write to it by its path.
    QFile &file() { return *m_file; }
    void close();

    // The generator reseeded from the system's tick count, as each new name asks.
    static std::mt19937_64 reseededGenerator();

private:
    QString m_path;
    std::unique_ptr<QFile> m_file;
};

} // namespace Morvide
