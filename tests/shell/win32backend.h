/*
 * Runs the registration cases against the real Windows registry, with the same operations as the
 * in-memory backend. Writes go through Win32Registry, while snapshot() walks the keys with direct
 * Windows calls, so the reading does not lean on the class being tested. Both the walk and clear()
 * cover the SystemFileAssociations tree alone.
 */
#pragma once

#include "memoryregistry.h"
#include "win32registry.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// The real HKEY_CLASSES_ROOT, read back with the registry's own calls. Each test starts and ends without a
// SystemFileAssociations key, so it must run in a registry of its own (a private Wine prefix).
struct Win32Backend
{
    using Snapshot = std::vector<Morvide::Shell::MemoryRegistry::Entry>;

    Win32Backend() { clear(); }
    ~Win32Backend() { clear(); }

    Morvide::Shell::Registry &registry() { return win32; }

    Snapshot snapshot() const
    {
        Snapshot entries;
        collect(u"SystemFileAssociations", entries);
        // Enumeration order is not something to rely on; the expected lists are sorted by the same
        // folded path.
        std::sort(entries.begin(), entries.end(),
            [](const auto &a, const auto &b) { return folded(a.path) < folded(b.path); });
        return entries;
    }

    void createKeyWithValue(const std::u16string &path, const std::u16string &value)
    {
        const auto key = win32.createKey(path);
        win32.setDefaultValue(*key, value);
        win32.closeKey(*key);
    }

    Morvide::Shell::Win32Registry win32;

private:
    // wchar_t has 16 bits on Windows, as char16_t has. The pointer lasts only as long as the text
    // it came from.
    static const wchar_t *wide(const std::u16string &text) { return reinterpret_cast<const wchar_t *>(text.c_str()); }

    static std::u16string folded(std::u16string text)
    {
        for (char16_t &c : text)
            c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
        return text;
    }

    // The result is ignored because a missing key, which makes the call fail, is the state wanted.
    static void clear() { RegDeleteTreeW(HKEY_CLASSES_ROOT, L"SystemFileAssociations"); }

    // A default value that is not a string shows as a text no test expects.
    static std::optional<std::u16string> defaultValue(HKEY key)
    {
        DWORD type = 0;
        DWORD bytes = 0;
        // The first call only asks for type and size. No default value gives nullopt, which
        // differs from an empty string.
        if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        if (type != REG_SZ)
            return u"(not REG_SZ)";
        // The size counts a stored terminator: "Open" takes 10 bytes, so 5 units, and the loop
        // below drops the zero.
        std::u16string text(bytes / sizeof(char16_t), u'\0');
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(text.data()), &bytes);
        while (!text.empty() && text.back() == u'\0')
            text.pop_back();
        return text;
    }

    static void collect(const std::u16string &path, Snapshot &entries)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, wide(path), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return;
        entries.push_back({ path, defaultValue(key) });
        std::vector<std::u16string> children;
        wchar_t name[256];
        for (DWORD index = 0;; ++index) {
            // Reset on each round, since the call overwrites the capacity with the name's length.
            // Key names have at most 255 characters, so 256 leaves room for the terminator.
            DWORD length = 256;
            if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            children.emplace_back(reinterpret_cast<const char16_t *>(name), length);
        }
        // Children are gathered first so that the handle is closed before the recursion.
        RegCloseKey(key);
        for (const std::u16string &child : children)
            collect(path + u'\\' + child, entries);
    }
};
