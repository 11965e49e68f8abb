/*
 * Carries out the Registry operations with the Windows API, turning its status codes into an empty
 * optional or false. Handles travel as integers and are cast back to HKEY where the API needs
 * them; a key from createKey stays open until closeKey gets it.
 */
#include "win32registry.h"

#include <shlobj.h>
#include <windows.h>

namespace Morvide::Shell {

namespace {

// On Windows wchar_t is UTF-16, the registry's own text.
const wchar_t *wide(const std::u16string &text)
{
    return reinterpret_cast<const wchar_t *>(text.c_str());
}

HKEY handle(Registry::Key key)
{
    return reinterpret_cast<HKEY>(key);
}

} // namespace

std::optional<Registry::Key> Win32Registry::createKey(const std::u16string &path)
{
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExW(
        HKEY_CLASSES_ROOT, wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return reinterpret_cast<Key>(key);
}

bool Win32Registry::setDefaultValue(Key key, const std::u16string &text)
{
    // The size is in bytes and counts the closing zero, as REG_SZ asks: two characters give (2 +
    // 1) * 2 = 6.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    return RegSetValueExW(handle(key), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(wide(text)), bytes)
        == ERROR_SUCCESS;
}

bool Win32Registry::deleteKey(const std::u16string &path)
{
    // RegDeleteKeyW itself refuses a key that still has subkeys.
    return RegDeleteKeyW(HKEY_CLASSES_ROOT, wide(path)) == ERROR_SUCCESS;
}

void Win32Registry::closeKey(Key key)
{
    RegCloseKey(handle(key));
}

void Win32Registry::notifyAssociationsChanged()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace Morvide::Shell
