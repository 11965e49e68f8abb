#pragma once

#include "memoryregistry.h"

#include <string>
#include <utility>
#include <vector>

// What the registration tests need of a registry besides the registration's own operations.
struct MemoryBackend
{
    using Snapshot = std::vector<Morvide::Shell::MemoryRegistry::Entry>;

    Morvide::Shell::Registry &registry() { return memory; }
    Snapshot snapshot() const { return memory.entries(); }
    void createKeyWithValue(const std::u16string &path, const std::u16string &value)
    {
        const auto key = memory.createKey(path);
        memory.setDefaultValue(*key, value);
        memory.closeKey(*key);
    }

    Morvide::Shell::MemoryRegistry memory;
};
