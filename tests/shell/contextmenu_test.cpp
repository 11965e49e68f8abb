/*
 * Checks which registry keys adding and removing the Windows shell's context menu entry for
 * picture files leaves behind. The typed cases run through a Backend: they call addContextMenu or
 * removeContextMenu on its registry() and compare its snapshot() with what is expected. Whole
 * snapshots are compared element by element, so a backend must return them sorted by path with A
 * to Z folded to lower case. The plain tests near the end use MemoryRegistry directly, because
 * they need denied keys, failing writes and its counts of open keys and notifications.
 */
#include "contextmenu.h"
#include "memorybackend.h"
#ifdef _WIN32
#include "win32backend.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>

using namespace Morvide::Shell;
using Entry = MemoryRegistry::Entry;

namespace {

// The folder name holds a space and a "$1", so the expected command shows that the path is quoted
// and copied literally, with "$1" not taken for a placeholder.
const std::u16string Program = u"C:\\Program Files\\Morvide $1\\morvide.exe";
const std::u16string Command = u"\"C:\\Program Files\\Morvide $1\\morvide.exe\" \"%1\"";

// Joins without adding a separator, so a non-empty rest must bring its own leading backslash:
// ".png" with "\shell" gives "SystemFileAssociations\.png\shell".
std::u16string under(std::u16string_view extension, std::u16string_view rest = {})
{
    std::u16string path = u"SystemFileAssociations\\";
    path += extension;
    path += rest;
    return path;
}

// The keys and values a registration leaves on a clean registry, in order of their paths without case.
std::vector<Entry> registeredEntries()
{
    // Keys that exist only as parents are entries too; they carry nullopt because nothing sets a
    // default value on them.
    std::vector<Entry> entries = { { u"SystemFileAssociations", std::nullopt } };
    for (const std::u16string_view extension : ContextMenuExtensions) {
        entries.push_back({ under(extension), std::nullopt });
        entries.push_back({ under(extension, u"\\shell"), std::nullopt });
        entries.push_back({ under(extension, u"\\shell\\ZadodirARIVizevoz"), u"Convert to SVG with Potrace" });
        entries.push_back({ under(extension, u"\\shell\\ZadodirARIVizevoz\\command"), Command });
    }
    // The loop follows the order of ContextMenuExtensions, which need not be the sorted one. In
    // lower case the backslash (0x5C) sorts before the letters, so everything below ".jpe" comes
    // ahead of ".jpeg".
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        auto lower = [](std::u16string s) {
            for (char16_t &c : s)
                c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
            return s;
        };
        return lower(a.path) < lower(b.path);
    });
    return entries;
}

TEST(ContextMenuCommand, QuotesTheProgramAndTheFile)
{
    EXPECT_EQ(contextMenuCommand(u"C:\\Program Files\\Morvide\\morvide.exe"),
        u"\"C:\\Program Files\\Morvide\\morvide.exe\" \"%1\"");
    EXPECT_EQ(verbKeyPath(u".jpeg"), u"SystemFileAssociations\\.jpeg\\shell\\ZadodirARIVizevoz");
    EXPECT_EQ(commandKeyPath(u".png"), u"SystemFileAssociations\\.png\\shell\\ZadodirARIVizevoz\\command");
}

// The cases that hold for every registry, the in-memory one and the real one alike.
template <typename Backend> class ContextMenuRegistration : public testing::Test
{
protected:
    // googletest builds a new fixture for each test, so every case gets a backend of its own.
    Backend backend;
};

#ifdef _WIN32
using Backends = testing::Types<MemoryBackend, Win32Backend>;
#else
using Backends = testing::Types<MemoryBackend>;
#endif
TYPED_TEST_SUITE(ContextMenuRegistration, Backends);

TYPED_TEST(ContextMenuRegistration, AddOnACleanRegistryWritesBothKeysOfEveryExtension)
{
    addContextMenu(this->backend.registry(), Program);
    EXPECT_EQ(this->backend.snapshot(), registeredEntries());
}

TYPED_TEST(ContextMenuRegistration, AddTwiceEqualsAddOnce)
{
    addContextMenu(this->backend.registry(), Program);
    addContextMenu(this->backend.registry(), Program);
    // Equal to the list for a single add, so the second call may neither duplicate a key nor alter
    // a value.
    EXPECT_EQ(this->backend.snapshot(), registeredEntries());
}

TYPED_TEST(ContextMenuRegistration, RemoveAfterAddKeepsTheShellKeys)
{
    addContextMenu(this->backend.registry(), Program);
    removeContextMenu(this->backend.registry());
    // Written out already sorted, as it is not passed through a sort. With six extensions it holds
    // 1 + 6 * 2 = 13 entries; a new extension has to be added here too.
    std::vector<Entry> expected = { { u"SystemFileAssociations", std::nullopt } };
    for (const std::u16string_view extension : { u".bmp", u".gif", u".jpe", u".jpeg", u".jpg", u".png" }) {
        expected.push_back({ under(extension), std::nullopt });
        expected.push_back({ under(extension, u"\\shell"), std::nullopt });
    }
    EXPECT_EQ(this->backend.snapshot(), expected);
}

TYPED_TEST(ContextMenuRegistration, RemoveWithNothingRegisteredChangesNothing)
{
    // A verb that the registration did not make, under an extension that it does use: removal has
    // to leave it and its parents alone.
    this->backend.createKeyWithValue(under(u".png", u"\\shell\\open"), u"Open");
    const auto before = this->backend.snapshot();
    removeContextMenu(this->backend.registry());
    EXPECT_EQ(this->backend.snapshot(), before);
}

TYPED_TEST(ContextMenuRegistration, RemoveKeepsAVerbKeyThatHasAnotherSubkey)
{
    addContextMenu(this->backend.registry(), Program);
    const std::u16string verb = verbKeyPath(u".gif");
    // The extra subkey keeps the verb key and its menu text alive, while the "command" subkey
    // below it still goes.
    this->backend.createKeyWithValue(verb + u"\\ddeexec", u"someone else's");
    removeContextMenu(this->backend.registry());

    const auto entries = this->backend.snapshot();
    const auto find = [&](const std::u16string &path) {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.path == path; });
    };
    // ASSERT leaves the test when the key is gone; the next line dereferences the iterator and
    // needs it to be valid.
    ASSERT_NE(find(verb), entries.end());
    EXPECT_EQ(find(verb)->defaultValue, u"Convert to SVG with Potrace");
    EXPECT_NE(find(verb + u"\\ddeexec"), entries.end());
    EXPECT_EQ(find(verb + u"\\command"), entries.end());
    EXPECT_EQ(find(verbKeyPath(u".png")), entries.end());
}

TYPED_TEST(ContextMenuRegistration, KeysThatExistInOtherCaseAreUsed)
{
    // Registry keys are matched without case but keep the spelling they were created with, so the
    // new keys are expected below ".PNG\Shell" while ".gif" gets the usual lower case.
    this->backend.createKeyWithValue(u"SystemFileAssociations\\.PNG\\Shell\\open", u"Open");
    addContextMenu(this->backend.registry(), Program);
    const auto entries = this->backend.snapshot();
    const auto has = [&](const std::u16string &path, const std::optional<std::u16string> &value) {
        return std::find(entries.begin(), entries.end(), Entry { path, value }) != entries.end();
    };
    EXPECT_TRUE(has(u"SystemFileAssociations\\.PNG\\Shell\\ZadodirARIVizevoz", u"Convert to SVG with Potrace"));
    EXPECT_TRUE(has(u"SystemFileAssociations\\.PNG\\Shell\\ZadodirARIVizevoz\\command", Command));
    EXPECT_TRUE(has(u"SystemFileAssociations\\.gif\\shell\\ZadodirARIVizevoz", u"Convert to SVG with Potrace"));
    // The one extra entry is the "open" key. A second ".png" or "shell" key made beside the
    // existing ones would raise the count further.
    EXPECT_EQ(entries.size(), registeredEntries().size() + 1);
}

TYPED_TEST(ContextMenuRegistration, OtherFileTypesGetNothing)
{
    addContextMenu(this->backend.registry(), Program);
    // A substring search, so ".tiff" would be caught as well as ".tif".
    for (const Entry &entry : this->backend.snapshot())
        EXPECT_EQ(entry.path.find(u".tif"), std::u16string::npos);
}

// A user without rights, and a value that cannot be written: only the in-memory registry plays these.
TEST(ContextMenuWithoutRights, AddWritesNothingAndReportsNothing)
{
    MemoryRegistry registry;
    registry.denyAccess(u"SystemFileAssociations");
    EXPECT_NO_THROW(addContextMenu(registry, Program));
    EXPECT_TRUE(registry.entries().empty());
    // Denied access is no error for the caller, and the notification is still sent once.
    EXPECT_EQ(registry.notificationCount(), 1);
}

TEST(ContextMenuWithoutRights, AFailedValueWriteStopsWithoutNotifying)
{
    MemoryRegistry registry;
    // Fails the write of the command after the menu text of ".jpg" is in place. The checks below
    // rely on ".jpg" being handled before ".jpeg".
    registry.failValueWrites(commandKeyPath(u".jpg"));
    try {
        addContextMenu(registry, Program);
        FAIL() << "expected an error";
    } catch (const RegistryError &e) {
        EXPECT_STREQ(e.what(), "Failed to set data for value \"\"");
    }
    // Nothing is rolled back: what was written before the error stays, later extensions are not
    // reached, and the open keys are closed although an exception passes through.
    EXPECT_EQ(registry.defaultValue(verbKeyPath(u".jpg")), u"Convert to SVG with Potrace");
    EXPECT_FALSE(registry.hasKey(verbKeyPath(u".jpeg")));
    EXPECT_EQ(registry.notificationCount(), 0);
    EXPECT_EQ(registry.openKeyCount(), 0);
}

TEST(ContextMenuWithoutRights, RemoveOfALockedKeyReportsNothing)
{
    MemoryRegistry registry;
    addContextMenu(registry, Program);
    registry.denyAccess(verbKeyPath(u".png"));
    EXPECT_NO_THROW(removeContextMenu(registry));
    // Removal skips the locked verb key, leaving its command in place, and still clears the other
    // extensions.
    EXPECT_TRUE(registry.hasKey(commandKeyPath(u".png")));
    EXPECT_FALSE(registry.hasKey(commandKeyPath(u".bmp")));
}

TEST(ContextMenuKeys, EveryOpenedKeyIsClosed)
{
    MemoryRegistry registry;
    addContextMenu(registry, Program);
    EXPECT_EQ(registry.openKeyCount(), 0);
}

} // namespace
