/*
 * Compares the reading and writing of colour names with what QColor does. Texts go through
 * expectReadAsBefore, which asks both parsers and wants the same answer, be it a colour or a
 * refusal. Since two refusals also agree, some tests add fixed expectations of their own.
 */
#include "colournames.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// How the window and the command line read colours before they read them themselves: Qt's colour parser, opaque.
std::optional<QRgb> asQtReadsIt(const QString &text)
{
    // An invalid colour becomes an empty optional, so that refusals can be compared too. qRgb sets
    // full opacity, which turns "transparent" into opaque black, 0xff000000.
    const QColor colour = QColor::fromString(text);
    if (!colour.isValid())
        return {};
    return qRgb(colour.red(), colour.green(), colour.blue());
}

void expectReadAsBefore(const QString &text)
{
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(colourFromName(text), asQtReadsIt(text));
}

QString hex(int value, int digits)
{
    // Zeros fill the width, so hex(10, 2) is "0a" and each channel has the same number of digits.
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

TEST(ColourNames, EverySvgNameReadsAsBeforeInAnyCaseAndSpacing)
{
    const QStringList names = QColor::colorNames(); // "transparent" among them
    ASSERT_TRUE(names.contains(QStringLiteral("transparent")));
    for (const QString &name : names) {
        expectReadAsBefore(name);
        expectReadAsBefore(name.toUpper());
        // Blanks and tabs around and inside a name are ignored: "aliceblue" is tried as "ali
        // ceblue" with a blank and a tab at either end.
        expectReadAsBefore(QStringLiteral(" \t") + name.left(3) + u' ' + name.mid(3) + QStringLiteral("\t "));
        ASSERT_TRUE(colourFromName(name).has_value()) << name.toStdString();
    }
}

TEST(ColourNames, EveryChannelValueOfEveryHexFormReadsAsBefore)
{
    for (int digits = 1; digits <= 4; ++digits) {
        // One to four digits give 16, 256, 4096 and 65536 values. All three channels take the same
        // value, which covers each channel value without trying every combination.
        for (int value = 0; value < (1 << (4 * digits)); ++value) {
            const QString channel = hex(value, digits);
            expectReadAsBefore(u'#' + channel + channel + channel);
            // Unequal channels, as in "#A0f", would show a mix-up of their order, which equal ones
            // can't.
            if (digits == 1)
                expectReadAsBefore(u'#' + channel.toUpper() + QStringLiteral("0f"));
        }
    }
    for (int value = 0; value < 256; ++value)
        expectReadAsBefore(u'#' + hex(value, 2) + QStringLiteral("d70a53")); // the opacity is left out
}

TEST(ColourNames, TextThatIsNoColourIsRefusedAsBefore)
{
    // The text is 263 characters long. Without its first 10 it has 253 and is read as red, so the
    // two lie on either side of the length limit.
    const QString longName = QString(260, u' ') + QStringLiteral("red"); // too long to be a name
    for (const QString &text : { QString(), QStringLiteral("#"), QStringLiteral(" #fff"), QStringLiteral("#fff "),
             QStringLiteral("#ffff"), QStringLiteral("#12345"), QStringLiteral("#1234567"),
             QStringLiteral("#1234567890a"), QStringLiteral("#abcdefabcdef0"), QStringLiteral("#ggg"),
             QStringLiteral("# fff"), QStringLiteral("#+12"), QStringLiteral("#0x1"), QStringLiteral("r\u00e9d"),
             QStringLiteral("\u00a0red"), QStringLiteral("red\n"), QStringLiteral("red\u20acblue"),
             QStringLiteral("reda"), QStringLiteral("aliceblu"), QStringLiteral("zzz"), longName, longName.mid(10) }) {
        expectReadAsBefore(text);
    }
    // Stated outright, so that the test does not rest on agreement with Qt alone.
    EXPECT_FALSE(colourFromName(QStringLiteral("#12345")).has_value());
    EXPECT_EQ(colourFromName(longName.mid(10)), qRgb(255, 0, 0));
}

TEST(ColourNames, NamesAreSixLowerCaseHexDigitsWithoutTheOpacity)
{
    // The same colour with opacity ff and 00 must give the same name, and 0x80000a0b shows that
    // leading zeros are kept.
    const struct
    {
        QRgb colour;
        const char *name;
    } cases[] = { { 0xffd70a53, "#d70a53" }, { 0x00d70a53, "#d70a53" }, { 0xff000000, "#000000" },
        { 0xffffffff, "#ffffff" }, { 0x80000a0b, "#000a0b" } };
    for (const auto &c : cases) {
        EXPECT_EQ(colourName(c.colour), QLatin1String(c.name));
        EXPECT_EQ(colourName(c.colour), QColor(c.colour).name());
    }
}
