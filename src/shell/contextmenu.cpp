/*
 * Registers a verb on the context menu of picture files and takes it away again. addContextMenu
 * walks the extensions with one CurrentKey, writing the menu text to the verb key and the quoted
 * command line to the command key below it; removeContextMenu finds the same keys through the same
 * path functions. Both notify the shell once, after the last extension.
 */
#include "contextmenu.h"

#include <optional>

namespace Morvide::Shell {

namespace {

constexpr std::u16string_view VerbName = u"ZadodirARIVizevoz";

// Keeps one key open at a time: opening the next closes the previous, and the last one is closed however the
// registration ends.
class CurrentKey
{
public:
    explicit CurrentKey(Registry &registry)
        : m_registry(registry)
    { }
    ~CurrentKey() { close(); }
    CurrentKey(const CurrentKey &) = delete;
    CurrentKey &operator=(const CurrentKey &) = delete;

    bool open(const std::u16string &path)
    {
        const std::optional<Registry::Key> key = m_registry.createKey(path);
        if (!key)
            return false;
        // Closed only once the new key is open: a failed open leaves the previous key current, so
        // callers write only after open returns true.
        close();
        m_key = *key;
        m_isOpen = true;
        return true;
    }

    void setDefaultValue(const std::u16string &text)
    {
        if (!m_registry.setDefaultValue(m_key, text))
            throw RegistryError("Failed to set data for value \"\"");
    }

private:
    void close()
    {
        if (m_isOpen)
            m_registry.closeKey(m_key);
        m_isOpen = false;
    }

    Registry &m_registry;
    Registry::Key m_key = 0;
    bool m_isOpen = false;
};

} // namespace

std::u16string verbKeyPath(std::u16string_view extension)
{
    std::u16string path = u"SystemFileAssociations\\";
    path += extension;
    path += u"\\shell\\";
    path += VerbName;
    return path;
}

std::u16string commandKeyPath(std::u16string_view extension)
{
    return verbKeyPath(extension) + u"\\command";
}

std::u16string contextMenuCommand(std::u16string_view programPath)
{
    std::u16string command = u"\"";
    command += programPath;
    command += u"\" \"%1\"";
    return command;
}

void addContextMenu(Registry &registry, std::u16string_view programPath)
{
    {
        // The inner scope closes the last key before the shell is notified.
        CurrentKey current(registry);
        for (const std::u16string_view extension : ContextMenuExtensions) {
            if (current.open(verbKeyPath(extension)))
                current.setDefaultValue(std::u16string(ContextMenuText));
            if (current.open(commandKeyPath(extension)))
                current.setDefaultValue(contextMenuCommand(programPath));
        }
    }
    registry.notifyAssociationsChanged();
}

void removeContextMenu(Registry &registry)
{
    for (const std::u16string_view extension : ContextMenuExtensions) {
        // The command key lies below the verb key, and deleteKey takes only a key without subkeys,
        // so it has to go first.
        registry.deleteKey(commandKeyPath(extension));
        registry.deleteKey(verbKeyPath(extension));
    }
    registry.notifyAssociationsChanged();
}

} // namespace Morvide::Shell
