/*
 * Holds one table that describes the trace settings offered as options: their texts, their limits,
 * how to reach their fields in TraceSettings and when they do not apply. Setting's methods
 * interpret an entry by its kind, so value(), set() and conflictWith() work without knowing which
 * setting it is. settingTable() builds the list once, and findSetting() and settingOf() look
 * entries up by option. The rule functions at the top return the end of a sentence, and
 * conflictWith() puts the option's name in front.
 */
#include "settingtable.h"

#include "error.h"

#include <stdexcept>

namespace Morvide {

namespace {

// The rules of when a setting applies, each naming the setting that decides.

QString colourSource(const TraceSettings &settings)
{
    // A palette outweighs the number of colours: with both given, the message names --palette.
    // With no palette and colours at 4 it reads "--colours 4".
    return settings.palette.isEmpty() ? QStringLiteral("--colours %1").arg(settings.colours)
                                      : QStringLiteral("--palette");
}

// The ink rule and the ink's colour decide a one-colour trace; colour layers come from the colours themselves.
QString oneColourOnly(const TraceSettings &settings)
{
    // An empty string means that the setting applies, here as in the rules below. Otherwise the
    // text must read on from the option's name, as in "is for a one-colour trace, not with
    // --palette".
    return settings.inColour() ? QStringLiteral("is for a one-colour trace, not with ") + colourSource(settings)
                               : QString();
}

QString colourOnly(const TraceSettings &settings)
{
    // Centreline is tested first, since it rules the setting out whatever the colours are; the
    // advice below to give --colours or --palette would not help then.
    if (settings.centreline)
        return QStringLiteral("is for a colour trace, not with --centreline, which draws its strokes in one colour");
    return settings.inColour() ? QString()
                               : QStringLiteral("is for a colour trace: give --colours 2 or more, or --palette");
}

QString notWithStrokes(const TraceSettings &settings)
{
    // Colours play no part here: outlines and separate groups are open to a one-colour trace as
    // well, so only strokes stand in the way.
    return settings.centreline ? QStringLiteral("is for shapes, not with --centreline, which draws strokes")
                               : QString();
}

// The number of inks is the palette's when one is given; strokes are drawn in one.
QString inkCountGiven(const TraceSettings &settings)
{
    // Centreline comes first, so with a palette given too the message names --centreline. The rule
    // looks at the strokes and the palette, not at the number of colours itself, so it answers the
    // same for any number.
    if (settings.centreline)
        return QStringLiteral("cannot be given with --centreline, which draws its strokes in one colour");
    return settings.palette.isEmpty() ? QString()
                                      : QStringLiteral("cannot be given with --palette, which gives the inks");
}

QString paletteIgnored(const TraceSettings &settings)
{
    return settings.centreline
        ? QStringLiteral("cannot be given with --centreline, which draws its strokes in one colour")
        : QString();
}

OutputSize sizeOf(const QString &text)
{
    const std::optional<OutputSize> size = OutputSize::parse(text);
    // The three texts go into one arg() call, which fills the places in a single pass: a typed
    // "%2" stays as typed instead of being replaced by the largest width.
    if (!size)
        throw Error(
            QStringLiteral("\"%1\" is no width: give a number above 0 and at most %2 with its unit (%3), or "
                           "source")
                .arg(text, QString::number(OutputSize::MaxWidth), OutputSize::units().join(QStringLiteral(", "))));
    return *size;
}

// The kind decides which accessors an entry must have, as value() and set() call them without a
// check: a whole number needs number with its minimum and maximum, a flag needs flag, and the
// other kinds need both read and write. Designated initialisers must follow the order in which
// Setting declares its fields. An entry without a conflict always applies, and separate has
// neither label nor controls. The accessors work on the settings they are given, so the table is
// tied to no one TraceSettings.
QList<Setting> makeTable()
{
    using Kind = SettingKind;
    using Group = SettingGroup;
    // clang-format off
    return {
        { .option = QStringLiteral("clean-noise"), .kind = Kind::WholeNumber, .valueName = QStringLiteral("N"),
          .help = QStringLiteral("suppress speckles of up to this many pixels"),
          .label = QStringLiteral("Clean noise"), .group = Group::Layout,
          .controls = { QStringLiteral("Label5"), QStringLiteral("Edit3"), QStringLiteral("UpDown3") },
          .minimum = 1, .maximum = 100, .unit = QStringLiteral("pixels"),
          .number = [](TraceSettings &s) -> int & { return s.cleanNoise; } },
        { .option = QStringLiteral("smoothing"), .kind = Kind::WholeNumber, .valueName = QStringLiteral("N"),
          .help = QStringLiteral("resize the traced bitmap this many percent of the way toward 100 x 100 pixels"),
          .details = QStringLiteral("The drawing keeps the picture's proportions."),
          .label = QStringLiteral("Smoothing"), .group = Group::Layout,
          .controls = { QStringLiteral("Label2"), QStringLiteral("Edit2"), QStringLiteral("UpDown2") },
          .minimum = 0, .maximum = 100, .unit = QStringLiteral("percent"),
          .number = [](TraceSettings &s) -> int & { return s.smoothing; } },
        { .option = QStringLiteral("simplify"), .kind = Kind::WholeNumber, .valueName = QStringLiteral("N"),
          .help = QStringLiteral("corner threshold: the higher, the fewer corners"),
          .details = QStringLiteral("The engine's alphamax. With --centreline, the curves' tolerance in pixels."),
          .label = QStringLiteral("Simplify"), .group = Group::Layout,
          .controls = { QStringLiteral("Label3"), QStringLiteral("Edit5"), QStringLiteral("UpDown5") },
          .minimum = 1, .maximum = 100,
          .number = [](TraceSettings &s) -> int & { return s.simplify; } },
        { .option = QStringLiteral("threshold"), .kind = Kind::WholeNumber, .valueName = QStringLiteral("N"),
          .help = QStringLiteral("brightness in percent below which a pixel is ink"),
          .label = QStringLiteral("Threshold"), .group = Group::Ink,
          .controls = { QStringLiteral("Label6"), QStringLiteral("Edit6"), QStringLiteral("UpDown6") },
          .minimum = 0, .maximum = 100, .unit = QStringLiteral("percent"),
          .number = [](TraceSettings &s) -> int & { return s.ink.threshold; }, .conflict = oneColourOnly },
        { .option = QStringLiteral("invert"), .kind = Kind::Flag,
          .help = QStringLiteral("trace light ink on a dark background"),
          .label = QStringLiteral("Invert"), .group = Group::Ink, .controls = { QStringLiteral("CheckBox1") },
          .flag = [](TraceSettings &s) -> bool & { return s.ink.invert; }, .conflict = oneColourOnly },
        { .option = QStringLiteral("flatten"), .kind = Kind::WholeNumber, .valueName = QStringLiteral("N"),
          .help = QStringLiteral("flatten the background first, for a photographed page in uneven light: ink is what "
                                 "is darker than the paper within this many pixels of it; 0 is off"),
          .details = QStringLiteral("Light and shadows that change over more than about twice as many pixels go, and "
                                    "letters and lines narrower than that stay; --threshold then decides as on evenly "
                                    "white paper. A little over the widest stroke is right."),
          .label = QStringLiteral("Flatten"), .group = Group::Ink,
          .controls = { QStringLiteral("Label8"), QStringLiteral("Edit8"), QStringLiteral("UpDown8") },
          .minimum = 0, .maximum = MaxFlatten, .unit = QStringLiteral("pixels"),
          .number = [](TraceSettings &s) -> int & { return s.ink.flatten; }, .conflict = oneColourOnly },
        { .option = QStringLiteral("shape-from-transparency"), .kind = Kind::Flag,
          .help = QStringLiteral("opacity, not brightness, decides ink: a picture with transparency traces as its "
                                 "shape"),
          .label = QStringLiteral("Shape from transparency"), .group = Group::Ink,
          .controls = { QStringLiteral("CheckBox2") },
          .flag = [](TraceSettings &s) -> bool & { return s.shapeFromTransparency; } },
        { .option = QStringLiteral("ink-colour"), .kind = Kind::Choice, .valueName = QStringLiteral("INK"),
          .help = QStringLiteral("the colour of a one-colour trace: black, or picture, the picture's own ink"),
          .label = QStringLiteral("Ink colour"), .group = Group::Ink,
          .controls = { QStringLiteral("InkColourLabel"), QStringLiteral("InkColourBox") },
          .choices = { { QStringLiteral("black"), QStringLiteral("Black") },
              { QStringLiteral("picture"), QStringLiteral("Picture's own") } },
          .read = [](TraceSettings &s, const QString &text) { s.inkColour = parseInkColour(text); },
          .write = [](const TraceSettings &s) {
              // Any ink colour but Black is written as "picture", so a third one would need its
              // own word here and among the choices.
              return s.inkColour == InkColour::Black ? QStringLiteral("black") : QStringLiteral("picture");
          },
          .conflict = oneColourOnly },
        { .option = QStringLiteral("colours"), .kind = Kind::WholeNumber, .valueName = QStringLiteral("N"),
          .help = QStringLiteral("1 traces one ink; more reduce the picture to that many inks besides its background "
                                 "and trace each in its colour"),
          .details = QStringLiteral("Then --threshold, --invert and --flatten do not apply, and only svg, svgz, pdf, "
                                    "eps, ps and dxf hold the colours."),
          .label = QStringLiteral("Colours"), .group = Group::Colour,
          .controls = { QStringLiteral("Label7"), QStringLiteral("Edit7"), QStringLiteral("UpDown7") },
          .minimum = 1, .maximum = MaxInks, .unit = QStringLiteral("inks"),
          .number = [](TraceSettings &s) -> int & { return s.colours; }, .conflict = inkCountGiven },
        { .option = QStringLiteral("background"), .kind = Kind::ChoiceOrColour, .valueName = QStringLiteral("BG"),
          .help = QStringLiteral("what a colour trace leaves out as paper: auto, the border's colour when most of the "
                                 "border is one light colour; white; none, every colour an ink, for photos; or a "
                                 "colour such as #f0f0e8"),
          .details = QStringLiteral("A colour is given as #rrggbb, #rgb or a name such as navy."),
          .label = QStringLiteral("Background"), .group = Group::Colour,
          .controls = { QStringLiteral("BackgroundLabel"), QStringLiteral("BackgroundBox") },
          .choices = { { QStringLiteral("auto"), QStringLiteral("Automatic") },
              { QStringLiteral("white"), QStringLiteral("White") }, { QStringLiteral("none"), QStringLiteral("None") } },
          .read = [](TraceSettings &s, const QString &text) { s.background = parseBackground(text); },
          .write = [](const TraceSettings &s) { return backgroundName(s.background); },
          .conflict = colourOnly },
        { .option = QStringLiteral("palette"), .kind = Kind::ColourList, .valueName = QStringLiteral("LIST"),
          .help = QStringLiteral("trace in these inks and no others, colours separated by commas "
                                 "(\"#d70a53,#000000\"), instead of those --colours finds"),
          .details = QStringLiteral("Colours as --background takes them, at most 64, none twice."),
          .label = QStringLiteral("Palette"), .group = Group::Colour,
          .controls = { QStringLiteral("PaletteLabel"), QStringLiteral("PaletteList"),
              QStringLiteral("AddColourButton"), QStringLiteral("RemoveColourButton") },
          .read = [](TraceSettings &s, const QString &text) { s.palette = parsePalette(text); },
          .write = [](const TraceSettings &s) { return paletteName(s.palette); }, .conflict = paletteIgnored },
        { .option = QStringLiteral("centreline"), .kind = Kind::Flag,
          .help = QStringLiteral("trace each line of ink as one stroke along its middle, as wide as the line, for pen "
                                 "plotters, lasers and cutters"),
          .details = QStringLiteral("An open path from end to end, a closed one round a loop, with round ends; strokes "
                                    "shorter than their line is wide are dropped as ragged edge. One colour only; "
                                    "svg, svgz, pdf, eps, ps and dxf hold strokes, dxf as a polyline for each stroke, "
                                    "as wide as the stroke, in millimetres at the drawing's size."),
          .label = QStringLiteral("Centreline"), .group = Group::Strokes,
          .controls = { QStringLiteral("CentrelineBox") },
          .flag = [](TraceSettings &s) -> bool & { return s.centreline; } },
        { .option = QStringLiteral("cut-out"), .kind = Kind::Flag,
          .help = QStringLiteral("in colour, each colour's shapes only where that colour shows, so that no two "
                                 "colours overlap, for cutters"),
          .details = QStringLiteral("Each layer less the layers above it: together they leave no gap, and the drawing "
                                    "looks as the stacked one does, where each colour reaches under those above it."),
          .label = QStringLiteral("Cut-out"), .group = Group::Cutting, .controls = { QStringLiteral("CutOutBox") },
          .flag = [](TraceSettings &s) -> bool & { return s.shapes.cutOut; }, .conflict = colourOnly },
        { .option = QStringLiteral("outline"), .kind = Kind::Flag,
          .help = QStringLiteral("every shape as a hairline of 0.1 mm along its edges, without fill, for cutters and "
                                 "engravers"),
          .details = QStringLiteral("With one colour or several, stacked or cut out; then svg, svgz, pdf, eps, ps and "
                                    "dxf hold the drawing."),
          .label = QStringLiteral("Outlines"), .group = Group::Cutting, .controls = { QStringLiteral("OutlinesBox") },
          .flag = [](TraceSettings &s) -> bool & { return s.shapes.outlines; }, .conflict = notWithStrokes },
        { .option = QStringLiteral("separate"), .kind = Kind::Flag,
          .help = QStringLiteral("each colour's shapes in a group named after the colour (id and label "
                                 "\"colour-d70a53\"), as a colour trace always has them"),
          .details = QStringLiteral("Each shape with its holes is a path of its own, so that a cutting program maps "
                                    "colours to layers or tools; then svg, svgz, pdf, eps, ps and dxf hold the "
                                    "drawing."),
          .flag = [](TraceSettings &s) -> bool & { return s.shapes.separate; }, .conflict = notWithStrokes },
        { .option = QStringLiteral("size"), .kind = Kind::Size, .valueName = QStringLiteral("SIZE"),
          .help = QStringLiteral("width of the vector formats: a number with its unit, or source for the picture's "
                                 "own size at the resolution its file gives (96 dpi if none)"),
          .label = QStringLiteral("Drawing width"), .group = Group::OptionsDialog,
          .controls = { QStringLiteral("Label3"), QStringLiteral("ComboBox1") },
          .choices = { { QStringLiteral("source"), QStringLiteral("source") } },
          .examples = { QStringLiteral("20in"), QStringLiteral("210mm"), QStringLiteral("297mm") },
          .read = [](TraceSettings &s, const QString &text) { s.outputSize = sizeOf(text); },
          .write = [](const TraceSettings &s) { return s.outputSize.text(); } },
    };
    // clang-format on
}

} // namespace

// Gives the text form of a setting: a plain number without its unit, on or off, or what the
// entry's write makes of it. The first two forms are ones that set() takes back.
QString Setting::value(const TraceSettings &settings) const
{
    switch (kind) {
    case SettingKind::WholeNumber:
        return QString::number(numberIn(settings));
    case SettingKind::Flag:
        return flagIn(settings) ? QStringLiteral("on") : QStringLiteral("off");
    default:
        return write(settings);
    }
}

// The field is only read: the settings are not changed.
int Setting::numberIn(const TraceSettings &settings) const
{
    // One accessor serves for reading and writing, and it takes settings that can be changed,
    // hence the cast. Only entries of kind WholeNumber have number set, so check the kind before
    // calling.
    return number(const_cast<TraceSettings &>(settings));
}

bool Setting::flagIn(const TraceSettings &settings) const
{
    return flag(const_cast<TraceSettings &>(settings));
}

// Parses and checks the text before storing, so a refused text leaves the settings as they were.
// Whether the setting applies is not asked: a value is stored even where conflictWith() has an
// objection. Each entry writes a field of its own, so settings can be set in any order.
void Setting::set(TraceSettings &settings, const QString &text) const
{
    if (kind == SettingKind::WholeNumber) {
        bool ok = false;
        const int given = text.trimmed().toInt(&ok);
        // Both limits are allowed. For clean-noise, 1 to 100, " 12 " is stored as 12, while "0",
        // "101", "2.5" and a number too large for an int are refused. The typed text goes in with
        // the last arg(), so a "%1" inside it is not filled in by a later one.
        if (!ok || given < minimum || given > maximum)
            throw Error(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                            .arg(optionName())
                            .arg(minimum)
                            .arg(maximum)
                            .arg(text));
        number(settings) = given;
    } else if (kind == SettingKind::Flag) {
        // Taken literally: no blanks are trimmed and capitals are refused, so "On" is an error.
        // The test comes first because the assignment below would store anything but "on" as
        // false.
        if (text != u"on" && text != u"off")
            throw Error(QStringLiteral("%1 is on or off, not \"%2\"").arg(optionName(), text));
        flag(settings) = text == u"on";
    } else {
        try {
            read(settings, text);
        } catch (const Error &e) {
            // The parsers are given only the text, not the option it belongs to, so the option's
            // name is added to the message here. Only Error is caught; other exceptions pass
            // through as they are.
            throw Error(optionName() + QStringLiteral(": ") + e.message());
        }
    }
}

// The answer depends on the other settings, not on whether this one was given, so it says
// something useful only about settings that someone has set. Ask once all settings are in place,
// since a later palette or centreline can change the answer.
QString Setting::conflictWith(const TraceSettings &settings) const
{
    // An entry without a rule has an empty conflict, which must not be called.
    const QString why = conflict ? conflict(settings) : QString();
    return why.isEmpty() ? why : optionName() + u' ' + why;
}

const QList<Setting> &settingTable()
{
    // Built on the first call and not changed after, so references and pointers into it, such as
    // findSetting() returns, stay valid while the program runs. The initialisation of a local
    // static is thread-safe.
    static const QList<Setting> table = makeTable();
    return table;
}

// The name is compared as a whole and by case, without leading dashes: "size" is found, "--size"
// is not. An unknown name gives a null pointer, which the caller must test.
const Setting *findSetting(QStringView option)
{
    for (const Setting &setting : settingTable()) {
        if (setting.option == option)
            return &setting;
    }
    return nullptr;
}

const Setting &settingOf(QStringView option)
{
    // For names that must exist: an unknown one throws std::invalid_argument, where findSetting()
    // returns null and set() throws Error for bad text.
    const Setting *setting = findSetting(option);
    if (!setting)
        throw std::invalid_argument("no setting --" + option.toString().toStdString());
    return *setting;
}

QString groupTitle(SettingGroup group)
{
    switch (group) {
    case SettingGroup::Ink:
        return QStringLiteral("Ink");
    case SettingGroup::Colour:
        return QStringLiteral("Colour");
    case SettingGroup::Strokes:
        return QStringLiteral("Strokes");
    case SettingGroup::Cutting:
        return QStringLiteral("Cutting");
    // Layout and OptionsDialog, the other groups used in the table, have no title: callers get an
    // empty string. So would a new group until it has a case here.
    default:
        return {};
    }
}

} // namespace Morvide
