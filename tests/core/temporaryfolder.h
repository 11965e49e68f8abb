/*
 * Replaces three environment variables for the life of an object: the constructor saves them
 * before it changes the first, and the destructor puts them back. They belong to the whole
 * process, so nested overrides must end in the reverse order of their making.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// Points "TEMP" at a folder (and clears "TMP" and TMPDIR) for one test, restoring all three afterwards.
class TemporaryFolderOverride
{
public:
    explicit TemporaryFolderOverride(const std::optional<QString> &temp = {}, const std::optional<QString> &tmp = {},
        const std::optional<QString> &tmpDir = {})
    {
        for (size_t i = 0; i < Names.size(); ++i) {
            // A variable set to nothing is saved as an empty value; an unset one keeps no value,
            // and so is unset again at the end.
            if (qEnvironmentVariableIsSet(Names[i]))
                m_saved[i] = qgetenv(Names[i]);
        }
        set(0, temp);
        set(1, tmp);
        set(2, tmpDir);
    }

    ~TemporaryFolderOverride()
    {
        for (size_t i = 0; i < Names.size(); ++i) {
            if (m_saved[i])
                qputenv(Names[i], *m_saved[i]);
            else
                qunsetenv(Names[i]);
        }
    }

    TemporaryFolderOverride(const TemporaryFolderOverride &) = delete;
    TemporaryFolderOverride &operator=(const TemporaryFolderOverride &) = delete;

private:
    static constexpr std::array<const char *, 3> Names { "TEMP", "TMP", "TMPDIR" };

    static void set(size_t i, const std::optional<QString> &value)
    {
        // No value means unset, which is not the same as set to an empty string.
        if (value)
            qputenv(Names[i], value->toLocal8Bit());
        else
            qunsetenv(Names[i]);
    }

    std::array<std::optional<QByteArray>, 3> m_saved;
};
