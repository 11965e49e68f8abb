#pragma once

#include "trace.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Morvide {

// How a setting's value is given, which decides how it is read, offered and shown.
enum class SettingKind {
    WholeNumber, // within minimum and maximum
    Flag, // on when given
    Choice, // one word of choices
    ChoiceOrColour, // one word of choices, or a colour
    ColourList, // colours separated by commas
    Size, // a length with its unit, or a word of choices
};

// Where the window shows a setting: the three of its stored layout, a fold of the settings column below them, the
// Options dialog, or nowhere (the command line's alone).
enum class SettingGroup {
    Layout,
    Ink,
    Colour,
    Strokes,
    Cutting,
    OptionsDialog,
    CommandLineOnly,
};

// A word a Choice setting takes, and how the window names it.
struct SettingChoice
{
    QString word;
    QString label {};
};

// One trace setting, described once: the command line parses it, its help, completions and manual are written
// from it, and the window builds, limits and enables its control from it.
struct Setting
{
    QString option {}; // the long option without its dashes: "clean-noise"
    SettingKind kind = SettingKind::Flag;
    QString valueName {}; // in the help: "N", "LIST"; empty for a flag
    QString help {}; // one line, for --help, the completions and the window's tooltip
    QString details {}; // more for the manual, in sentences; may be empty
    QString label {}; // the window's
    SettingGroup group = SettingGroup::CommandLineOnly;
    // The object names of the window's widgets: a number's label, edit box and up-down; a flag's check box; a
    // choice's label and box; a colour list's label, list, add and remove buttons.
    QStringList controls {};
    int minimum = 0; // of a whole number
    int maximum = 0;
    QString unit {}; // of a whole number, plural: "pixels"
    QList<SettingChoice> choices {};
    QStringList examples {}; // values offered beyond the choices, for a size
    // The field a whole number or a flag sets.
    int &(*number)(TraceSettings &) = nullptr;
    bool &(*flag)(TraceSettings &) = nullptr;
    // The other kinds: the value read from its text (throws Error saying what is taken), and written back.
    void (*read)(TraceSettings &, const QString &) = nullptr;
    QString (*write)(const TraceSettings &) = nullptr;
    // Why the setting has no effect beside the others, as a phrase naming the one that decides ("is for a one-colour
    // trace, not with --colours 4"); empty when it applies. Null: it always applies.
    QString (*conflict)(const TraceSettings &) = nullptr;

    QString optionName() const { return QStringLiteral("--") + option; }
    // Its value in settings, as the command line takes it: "3", "auto", "20in"; "on" or "off" for a flag.
    QString value(const TraceSettings &settings) const;
    QString defaultValue() const { return value(TraceSettings()); }
    int numberIn(const TraceSettings &settings) const;
    bool flagIn(const TraceSettings &settings) const;
    // Sets the value from its text; a flag from "on" or "off". Throws Error with a message that names the option and
    // what it takes.
    void set(TraceSettings &settings, const QString &text) const;
    bool appliesTo(const TraceSettings &settings) const { return conflictWith(settings).isEmpty(); }
    // The whole message of a conflict, naming this setting and the one it conflicts with; empty when it applies.
    QString conflictWith(const TraceSettings &settings) const;
};

// Every trace setting, in the order the window and the help show them.
const QList<Setting> &settingTable();
// The setting of that long option (without dashes), or null.
const Setting *findSetting(QStringView option);
// The same of an option the caller knows is there; throws std::invalid_argument otherwise.
const Setting &settingOf(QStringView option);

// The window's title of a fold of the settings column.
QString groupTitle(SettingGroup group);

} // namespace Morvide
