/*
 * Checks the table of settings as a whole: which settings apply in a given state, that the text of
 * a value reads back as the same value, and that bad text is refused. The first is driven by a
 * table of states, each applied to fresh settings; the other two work on the settings directly.
 * Loops over settingTable() take in a newly added setting too, so its expected conflicts must be
 * added to the cases.
 */
#include "error.h"
#include "settingtable.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Morvide;

namespace {

// A state of the settings, and the settings that are then without effect: the window disables them and the command
// line refuses them.
struct ApplyCase
{
    const char *name;
    std::function<void(TraceSettings &)> state;
    // Option names without their dashes, in the order of settingTable(), since the lists are
    // compared element by element.
    QStringList without;
};

void PrintTo(const ApplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsThatApply : public testing::TestWithParam<ApplyCase>
{
};

TEST_P(SettingsThatApply, AreAllButThoseTheStateLeavesWithoutEffect)
{
    TraceSettings settings;
    GetParam().state(settings);
    QStringList without;
    for (const Setting &setting : settingTable()) {
        if (!setting.appliesTo(settings)) {
            without << setting.option;
            // The reason names the setting and the one that decides.
            EXPECT_TRUE(setting.conflictWith(settings).startsWith(setting.optionName() + u' '));
            // The blank before the dashes matters: the setting's own name at the very start cannot
            // satisfy this, so a second option must be named.
            EXPECT_TRUE(setting.conflictWith(settings).contains(QStringLiteral(" --")));
        }
    }
    EXPECT_EQ(without, GetParam().without);
}

INSTANTIATE_TEST_SUITE_P(States, SettingsThatApply,
    testing::Values(ApplyCase { "oneColour", [](TraceSettings &) {}, { "background", "cut-out" } },
        ApplyCase {
            "inColours", [](TraceSettings &s) { s.colours = 4; }, { "threshold", "invert", "flatten", "ink-colour" } },
        ApplyCase { "withAPalette", [](TraceSettings &s) { s.palette = { qRgb(215, 10, 83) }; },
            { "threshold", "invert", "flatten", "ink-colour", "colours" } },
        ApplyCase { "strokes",
            [](TraceSettings &s) {
                // With one colour, background and cut-out are without effect anyway; four colours
                // show that it is the centreline that rules them out here.
                s.centreline = true;
                s.colours = 4;
            },
            { "colours", "background", "palette", "cut-out", "outline", "separate" } }),
    [](const auto &info) { return std::string(info.param.name); });

// What each setting writes, it reads back: the command line's value and the window's text are one.
TEST(SettingTable, EachValueReadsBackAsItIsWritten)
{
    // A field left at its default would pass even if its setting wrote nothing, so a new setting
    // needs a differing value here. The mix need not make sense as a whole: centreline and colours
    // exclude each other, but value() and set() are called here without asking appliesTo().
    TraceSettings given;
    given.cleanNoise = 7;
    given.ink = { 30, true, 12 };
    given.colours = 5;
    given.inkColour = InkColour::Picture;
    given.background = { Background::Kind::Given, qRgb(240, 240, 232) };
    given.palette = { qRgb(215, 10, 83), qRgb(0, 0, 0) };
    given.centreline = true;
    given.shapes.outlines = true;
    given.outputSize = { 210, QStringLiteral("mm"), false };
    TraceSettings read;
    for (const Setting &setting : settingTable())
        setting.set(read, setting.value(given));
    EXPECT_EQ(read, given);
}

TEST(SettingTable, RefusesAValueNamingTheOptionAndWhatItTakes)
{
    TraceSettings settings;
    EXPECT_THROW(
        {
            try {
                // 65 is the first number above the range. If set() does not throw, the message
                // goes unchecked, but EXPECT_THROW then fails; the rethrow is what lets it see the
                // Error.
                settingOf(u"colours").set(settings, QStringLiteral("65"));
            } catch (const Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("--colours takes a whole number from 1 to 64, not \"65\""));
                throw;
            }
        },
        Error);
    EXPECT_THROW(settingOf(u"size").set(settings, QStringLiteral("wide")), Error);
    EXPECT_THROW(settingOf(u"invert").set(settings, QStringLiteral("yes")), Error);
    // A refused value must leave the settings as they were, not half changed.
    EXPECT_EQ(settings, TraceSettings());
}

} // namespace
