#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Morvide::Shell {

// The few registry operations the context-menu registration needs, on keys below HKEY_CLASSES_ROOT.
// Paths are relative to that root and use backslashes; text is UTF-16 as the registry stores it.
class Registry
{
public:
    using Key = std::uintptr_t;

    virtual ~Registry() = default;

    // Opens the key with full access, creating it and any missing parent; nothing when that fails.
    virtual std::optional<Key> createKey(const std::u16string &path) = 0;
    // Sets the key's default value (the value with the empty name) as a string.
    virtual bool setDefaultValue(Key key, const std::u16string &text) = 0;
    // Deletes a key that has no subkeys.
    virtual bool deleteKey(const std::u16string &path) = 0;
    virtual void closeKey(Key key) = 0;
    // Tells the shell that file associations changed.
    virtual void notifyAssociationsChanged() = 0;
};

} // namespace Morvide::Shell
