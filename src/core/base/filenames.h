#pragma once

#include <QString>

namespace Morvide {

// The extension of a name: the part of its last component from the last dot on, dot included. The search
// stops at a slash, a backslash or a drive colon; a dot that starts the last component starts no extension.
QString fileExtension(const QString &fileName);

// The name with its extension replaced by newExtension (which carries its dot), or with it appended.
QString changeFileExtension(const QString &fileName, const QString &newExtension);

// Whether two names lead to one file: the same name, or one file reached through links or other paths.
bool sameFile(const QString &a, const QString &b);

// The name's file as one path for comparing, also for a file not made yet: its real path when it exists, else
// its folder's real path and its own name, else the absolute path. Names that lead to one file give one path.
QString resolvedPath(const QString &fileName);

// Only the ASCII letters A to Z change.
QString asciiLower(const QString &text);

} // namespace Morvide
