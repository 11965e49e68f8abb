#pragma once

#include "registry.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Morvide::Shell {

// A registry in memory with the rules of the real one that matter here: key names ignore ASCII case,
// creating a key creates its missing parents, and a key that has subkeys cannot be deleted. Keys can be
// locked (no access to them or below them) and values made unwritable, to play a user without rights.
class MemoryRegistry : public Registry
{
public:
    std::optional<Key> createKey(const std::u16string &path) override;
    bool setDefaultValue(Key key, const std::u16string &text) override;
    bool deleteKey(const std::u16string &path) override;
    void closeKey(Key key) override;
    void notifyAssociationsChanged() override;

    void denyAccess(const std::u16string &path);
    void failValueWrites(const std::u16string &path);

    struct Entry
    {
        std::u16string path; // as first created
        std::optional<std::u16string> defaultValue;
        bool operator==(const Entry &) const = default;
    };
    // Every key, in order of their paths without case.
    std::vector<Entry> entries() const;
    bool hasKey(const std::u16string &path) const;
    std::optional<std::u16string> defaultValue(const std::u16string &path) const;
    int openKeyCount() const { return static_cast<int>(m_open.size()); }
    int notificationCount() const { return m_notifications; }

private:
    static std::u16string folded(const std::u16string &path);
    bool isDenied(const std::u16string &foldedPath) const;
    bool hasSubkeys(const std::u16string &foldedPath) const;

    std::map<std::u16string, Entry> m_keys; // by folded path
    std::map<Key, std::u16string> m_open; // handle to folded path
    std::set<std::u16string> m_denied;
    std::set<std::u16string> m_unwritable;
    Key m_nextKey = 1;
    int m_notifications = 0;
};

} // namespace Morvide::Shell
