/*
 * Keeps registry keys in a sorted map under their lower-cased paths, so that lookups ignore case
 * while each entry keeps its spelling. createKey hands out a number, which setDefaultValue and
 * closeKey look up in the table of open handles. Denied and unwritable paths are folded the same
 * way, so they match in whatever case a caller gives them.
 */
#include "memoryregistry.h"

namespace Morvide::Shell {

std::u16string MemoryRegistry::folded(const std::u16string &path)
{
    std::u16string result = path;
    for (char16_t &c : result) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return result;
}

bool MemoryRegistry::isDenied(const std::u16string &foldedPath) const
{
    for (const std::u16string &denied : m_denied) {
        // The added backslash keeps a lock on a\b from also catching a\bc.
        if (foldedPath == denied || foldedPath.starts_with(denied + u'\\'))
            return true;
    }
    return false;
}

bool MemoryRegistry::hasSubkeys(const std::u16string &foldedPath) const
{
    const std::u16string childPrefix = foldedPath + u'\\';
    // In sorted order the subkeys of a start at the first key not below a\, so one look is enough;
    // ab is no subkey of a.
    const auto next = m_keys.lower_bound(childPrefix);
    return next != m_keys.end() && next->first.starts_with(childPrefix);
}

std::optional<Registry::Key> MemoryRegistry::createKey(const std::u16string &path)
{
    const std::u16string key = folded(path);
    if (path.empty() || isDenied(key))
        return std::nullopt;
    // A key that exists keeps the case of its name; a new one takes the case it is given.
    std::u16string parent;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find(u'\\', start);
        const std::u16string name = path.substr(start, end - start);
        const std::u16string own = parent.empty() ? name : parent + u'\\' + name;
        // try_emplace leaves an existing entry alone, and its stored path becomes the parent: a\B
        // created below an existing A is recorded as A\B.
        parent = m_keys.try_emplace(folded(own), Entry { own, std::nullopt }).first->second.path;
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    const Key handle = m_nextKey++;
    m_open.emplace(handle, key);
    return handle;
}

bool MemoryRegistry::setDefaultValue(Key key, const std::u16string &text)
{
    const auto open = m_open.find(key);
    // A closed or unknown handle fails here, as does a key marked by failValueWrites.
    if (open == m_open.end() || m_unwritable.contains(open->second))
        return false;
    m_keys.at(open->second).defaultValue = text;
    return true;
}

bool MemoryRegistry::deleteKey(const std::u16string &path)
{
    const std::u16string key = folded(path);
    if (isDenied(key) || !m_keys.contains(key) || hasSubkeys(key))
        return false;
    m_keys.erase(key);
    return true;
}

void MemoryRegistry::closeKey(Key key)
{
    m_open.erase(key);
}

void MemoryRegistry::notifyAssociationsChanged()
{
    ++m_notifications;
}

void MemoryRegistry::denyAccess(const std::u16string &path)
{
    m_denied.insert(folded(path));
}

void MemoryRegistry::failValueWrites(const std::u16string &path)
{
    m_unwritable.insert(folded(path));
}

std::vector<MemoryRegistry::Entry> MemoryRegistry::entries() const
{
    std::vector<Entry> result;
    for (const auto &[key, entry] : m_keys)
        result.push_back(entry);
    return result;
}

bool MemoryRegistry::hasKey(const std::u16string &path) const
{
    return m_keys.contains(folded(path));
}

std::optional<std::u16string> MemoryRegistry::defaultValue(const std::u16string &path) const
{
    const auto found = m_keys.find(folded(path));
    // A missing key and a key without a value both give nothing; hasKey tells them apart.
    return found == m_keys.end() ? std::nullopt : found->second.defaultValue;
}

} // namespace Morvide::Shell
