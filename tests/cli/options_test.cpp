// Every option of the table reaches the command line, its help, both completions and the manual page, and every trace
// setting takes its default and its limits and refuses a value beyond them.
#include "commandlineoptions.h"
#include "morvidetrace.h"

#include <QDir>
#include <QRegularExpression>

using Morvide::CommandLineOption;
using Morvide::Setting;
using Morvide::SettingKind;

namespace {

// Reads a file made by the build, one folder above that of the test program. A file that can't be
// opened gives a null string, which the ASSERT_FALSE lines of the caller turn into a single
// failure instead of one for each option.
QString generated(const QString &name)
{
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../") + name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// How the manual page sets an option's name.
QString inManual(const QString &name)
{
    // The name is set in bold, with its hyphens escaped as groff wants them: --colours becomes
    // \fB\-\-colours\fR. As the closing \fR is part of the text sought, a longer name that begins
    // alike does not match.
    return QStringLiteral("\\fB") + QString(name).replace(u'-', QStringLiteral("\\-")) + QStringLiteral("\\fR");
}

// The settings beside which a setting applies: as they are, or in colour; the arguments that give them.
QStringList contextFor(const Setting &setting)
{
    // Some settings are refused or idle unless the trace has colours. The defaults are tried first
    // and need no arguments; failing that, two colours must do, and a setting that applies in
    // neither case fails here instead of confusing the runs that follow.
    Morvide::TraceSettings inColour;
    inColour.colours = 2;
    if (setting.appliesTo(Morvide::TraceSettings()))
        return {};
    EXPECT_TRUE(setting.appliesTo(inColour)) << setting.option.toStdString();
    return { QStringLiteral("--colours"), QStringLiteral("2") };
}

std::string nameOf(const Setting &setting)
{
    std::string name = setting.option.toStdString();
    // GoogleTest takes only letters, digits and underscores in the name of a parameterized test,
    // so the hyphens have to go.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

} // namespace

TEST(CommandLineOptions, EachIsNamedInTheHelpCompletionsAndManual)
{
    // Lines joined, as the help wraps them.
    const QString help = Morvide::batchHelpText().simplified();
    // Cutting the bash completion at blanks, quotes, bars, brackets and equals signs leaves whole
    // words. The list's contains() then compares entire names, whereas the same call on the zsh
    // text finds a name anywhere in it.
    static const QRegularExpression separators(QStringLiteral(R"([\s'"|()=]+)"));
    const QStringList bash = generated(QStringLiteral("completion/morvide-trace.bash")).split(separators);
    const QString zsh = generated(QStringLiteral("completion/_morvide-trace"));
    const QString manual = generated(QStringLiteral("man/morvide-trace.1"));
    ASSERT_FALSE(bash.isEmpty());
    ASSERT_FALSE(zsh.isEmpty());
    ASSERT_FALSE(manual.isEmpty());
    for (const CommandLineOption &option : Morvide::commandLineOptions()) {
        // The blank after the synopsis keeps it from matching the beginning of a longer one.
        EXPECT_TRUE(help.contains(option.synopsis() + u' ')) << option.synopsis().toStdString();
        // Fields 0 to 3 are the first four words of the description, enough to show that it is
        // there.
        EXPECT_TRUE(help.contains(option.help.section(u' ', 0, 3))) << option.synopsis().toStdString();
        // A default that contains a blank is not looked for in the help; the manual is searched
        // below for its first word alone.
        if (option.takesValue() && !option.defaultValue.contains(u' ')) {
            EXPECT_TRUE(help.contains(QStringLiteral("(default %1)").arg(option.defaultValue)))
                << option.synopsis().toStdString();
        }
        for (const QString &name : option.names) {
            EXPECT_TRUE(bash.contains(name)) << name.toStdString();
            EXPECT_TRUE(zsh.contains(name)) << name.toStdString();
            EXPECT_TRUE(manual.contains(inManual(name))) << name.toStdString();
        }
        if (!option.defaultValue.isEmpty()) {
            EXPECT_TRUE(manual.contains(QStringLiteral("Default: ") + option.defaultValue.section(u' ', 0, 0)))
                << option.synopsis().toStdString();
        }
    }
}

// Joins the program runner with one entry of the setting table, so that each setting is a test
// with a folder of its own.
class SettingOnTheCommandLine : public MorvideTrace, public testing::WithParamInterface<const Setting *>
{
protected:
    Outcome runWith(const QStringList &given)
    {
        // A picture with transparency, which every setting can take.
        copyFixture(QStringLiteral("transparent.png"));
        return run(contextFor(*GetParam()) + given + QStringList { QStringLiteral("transparent.png") });
    }

    QStringList givenAs(const QString &value) const
    {
        const Setting &setting = *GetParam();
        // A flag stands alone and drops the value. Others are joined to theirs by an equals sign,
        // so that a value such as -1 can't be taken for an option.
        if (setting.kind == SettingKind::Flag)
            return { setting.optionName() };
        return { setting.optionName() + u'=' + value };
    }
};

TEST_P(SettingOnTheCommandLine, TakesItsDefaultAndLimitsAndRefusesBeyond)
{
    const Setting &setting = *GetParam();
    // A flag's value is ignored by givenAs, so a flag is run just once. A colour list is tried
    // with a colour of its own in place of its default.
    QStringList accepted { setting.kind == SettingKind::ColourList ? QStringLiteral("#d70a53")
                                                                   : setting.defaultValue() };
    QStringList refused;
    switch (setting.kind) {
    case SettingKind::WholeNumber:
        // For limits of 1 and 5, say, 1 and 5 must be accepted, and 0 and 6 refused: the nearest
        // values on both sides of each limit.
        accepted << QString::number(setting.minimum) << QString::number(setting.maximum);
        refused << QString::number(setting.minimum - 1) << QString::number(setting.maximum + 1);
        break;
    case SettingKind::Choice:
    case SettingKind::ChoiceOrColour:
    case SettingKind::Size:
        for (const Morvide::SettingChoice &choice : setting.choices)
            accepted << choice.word;
        refused << QStringLiteral("nonsense");
        break;
    case SettingKind::ColourList:
        // The first colour is good and the second is not, so one bad entry must be enough to
        // refuse the list.
        refused << QStringLiteral("#d70a53,nonsense");
        break;
    case SettingKind::Flag:
        break;
    }
    for (const QString &value : accepted) {
        const Outcome result = runWith(givenAs(value));
        EXPECT_EQ(result.exitCode, 0) << value.toStdString() << ": " << result.err.toStdString();
    }
    for (const QString &value : refused) {
        const Outcome result = runWith(givenAs(value));
        // The exit code and the option's name in the message together show that this value was
        // refused, not that the run failed for some other reason.
        EXPECT_EQ(result.exitCode, 2) << value.toStdString();
        EXPECT_TRUE(result.err.contains(setting.optionName())) << result.err.toStdString();
        if (setting.kind == SettingKind::WholeNumber) {
            EXPECT_TRUE(result.err.contains(QStringLiteral("from %1 to %2").arg(setting.minimum).arg(setting.maximum)))
                << result.err.toStdString();
        }
    }
}

// The tests keep pointers into the table long after this lambda has returned, so settingTable()
// must give a reference to a table that outlives them.
INSTANTIATE_TEST_SUITE_P(Table, SettingOnTheCommandLine, testing::ValuesIn([] {
    std::vector<const Setting *> settings;
    for (const Setting &setting : Morvide::settingTable())
        settings.push_back(&setting);
    return settings;
}()),
    [](const auto &info) { return nameOf(*info.param); });
