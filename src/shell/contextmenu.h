#pragma once

#include "registry.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Morvide::Shell {

inline constexpr std::array<std::u16string_view, 6> ContextMenuExtensions
    = { u".bmp", u".gif", u".jpg", u".jpeg", u".jpe", u".png" };
inline constexpr std::u16string_view ContextMenuText = u"Convert to SVG with Potrace";

class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::u16string verbKeyPath(std::u16string_view extension);
std::u16string commandKeyPath(std::u16string_view extension);
// "program" "%1": the shell puts the chosen file in place of %1.
std::u16string contextMenuCommand(std::u16string_view programPath);

// Writes the verb and command keys of every extension. A key that cannot be opened is passed over; a value
// that cannot be written stops with RegistryError, and the shell is then not notified.
void addContextMenu(Registry &registry, std::u16string_view programPath);
// Deletes the command key, then the verb key, of every extension; reports nothing.
void removeContextMenu(Registry &registry);

} // namespace Morvide::Shell
