#pragma once

#include "registry.h"

namespace Morvide::Shell {

// HKEY_CLASSES_ROOT of the Windows registry, and the shell's notice that associations changed.
class Win32Registry : public Registry
{
public:
    std::optional<Key> createKey(const std::u16string &path) override;
    bool setDefaultValue(Key key, const std::u16string &text) override;
    bool deleteKey(const std::u16string &path) override;
    void closeKey(Key key) override;
    void notifyAssociationsChanged() override;
};

} // namespace Morvide::Shell
