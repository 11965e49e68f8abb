#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace Morvide {

// The extension of a name: the part of its last component from the last dot on, dot included. The search
// stops at a slash, a backslash or a drive colon; a dot that starts the last component starts no extension.
QString fileExtension(const QString &fileName);

// The name with its extension replaced by newExtension (which carries its dot), or with it appended.
QString changeFileExtension(const QString &fileName, const QString &newExtension);

// A file as the system knows it, whatever its name: every hard link to it has the same identity.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

inline size_t qHash(const FileIdentity &identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.device, identity.inode);
}

// The identity of the file a name leads to, links followed; nothing when there is no such file.
std::optional<FileIdentity> fileIdentity(const QString &fileName);

// Whether two names lead to one file: the same resolved path (for a file not made yet too), or one file reached
// through links, other paths or another hard link.
bool sameFile(const QString &a, const QString &b);

// The name's file as one path for comparing, also for a file not made yet: its real path when it exists, else
// its folder's real path and its own name, else the absolute path. Names that lead to one file give one path.
QString resolvedPath(const QString &fileName);

// Only the ASCII letters A to Z change.
QString asciiLower(const QString &text);

} // namespace Morvide
