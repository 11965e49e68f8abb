#include "temporaryfile.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace Morvide {

namespace {

// Only a long run of names taken by others ends the search; each clash draws a fresh number.
constexpr int MaxAttempts = 1000;
constexpr qint64 LargestNumber = 9223372036854775806; // 2^63 - 2

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link exists() not, yet still takes the name
}

} // namespace

QString temporaryFolder()
{
    for (const char *variable : { "TEMP", "TMP", "TMPDIR" }) {
        const QString folder = qEnvironmentVariable(variable);
        if (!folder.isEmpty())
            return folder;
    }
    return QDir::tempPath();
}

std::mt19937_64 TemporaryFile::reseededGenerator()
{
    const auto ticks
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return std::mt19937_64(std::mt19937_64::result_type(ticks.count()));
}

TemporaryFile::TemporaryFile(const QString &extension)
    : TemporaryFile(temporaryFolder(), extension, reseededGenerator())
{ }

TemporaryFile::TemporaryFile(const QString &folder, const QString &extension, std::mt19937_64 generator)
{
    std::uniform_int_distribution<qint64> numbers(0, LargestNumber);
    const QDir dir(folder);
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        m_path = dir.filePath(QStringLiteral("%1.%2").arg(numbers(generator)).arg(extension));
        auto file = std::make_unique<QFile>(m_path);
        // NewOnly creates with O_CREAT | O_EXCL: it fails on any existing name, a link included.
        // Unbuffered: each write reaches the system, which names the reason it fails (see writeAll()).
        if (file->open(QIODevice::NewOnly | QIODevice::WriteOnly | QIODevice::Unbuffered,
                QFile::ReadOwner | QFile::WriteOwner)) {
            m_file = std::move(file);
            return;
        }
        if (!nameTaken(m_path))
            throw Error(QStringLiteral("Unable to create file \"%1\": %2").arg(m_path, file->errorString()));
    }
    throw Error(QStringLiteral("Unable to create file \"%1\": every name tried was taken").arg(m_path));
}

TemporaryFile::TemporaryFile(TemporaryFile &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_file(std::move(other.m_file))
{ }

TemporaryFile::~TemporaryFile()
{
    if (!m_file)
        return;
    m_file->close();
    QFile::remove(m_path);
}

void TemporaryFile::close()
{
    m_file->close();
}

} // namespace Morvide
