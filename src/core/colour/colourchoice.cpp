/*
 * Translates the colour settings of a trace between text and values: the background, the palette
 * and the ink colour. The parsers ignore spaces around a name or colour and throw Error with a
 * message quoting what they could not accept. Backgrounds and palette entries share one colour
 * reader, and the writers use colourName, so that their text can be parsed again.
 */
#include "colourchoice.h"

#include "colournames.h"
#include "error.h"

#include <QStringList>

namespace Morvide {

namespace {

// A colour by name or number, opaque.
bool readColour(const QString &text, QRgb &colour)
{
    // On failure colour keeps its old value, and the caller decides which error to throw.
    const std::optional<QRgb> parsed = colourFromName(QStringView(text).trimmed());
    if (!parsed)
        return false;
    colour = *parsed;
    return true;
}

} // namespace

Background parseBackground(const QString &text)
{
    const QString name = text.trimmed().toLower();
    // The keywords are tried before any colour, in lower case, so "Auto" works too; the default
    // Background is the automatic one.
    if (name == u"auto")
        return {};
    if (name == u"white")
        return { Background::Kind::White };
    if (name == u"none")
        return { Background::Kind::None };
    Background given { Background::Kind::Given };
    if (!readColour(text, given.colour))
        throw Error(
            QStringLiteral("\"%1\" is no background: give auto, white, none or a colour such as #f0f0e8").arg(text));
    return given;
}

QString backgroundName(const Background &background)
{
    switch (background.kind) {
    case Background::Kind::Automatic:
        return QStringLiteral("auto");
    case Background::Kind::White:
        return QStringLiteral("white");
    case Background::Kind::None:
        return QStringLiteral("none");
    // Only a given colour reaches the return below the switch.
    case Background::Kind::Given:
        break;
    }
    return colourName(background.colour);
}

QList<QRgb> parsePalette(const QString &text)
{
    QList<QRgb> palette;
    for (const QString &entry : text.split(u',')) {
        QRgb colour = 0;
        if (!readColour(entry, colour))
            throw Error(QStringLiteral("\"%1\" in the palette is no colour: give colours such as #d70a53,#000000")
                            .arg(entry.trimmed()));
        // Compares the parsed values, not the spelling, so "#fff,#ffffff" is refused as a repeat.
        if (palette.contains(colour))
            throw Error(QStringLiteral("%1 is twice in the palette").arg(colourName(colour)));
        palette << colour;
    }
    // Checked after the loop, so a bad or repeated entry is reported before the excess; 64 colours
    // pass, 65 do not.
    if (palette.size() > MaxInks)
        throw Error(
            QStringLiteral("The palette has %1 colours: at most %2 are taken").arg(palette.size()).arg(MaxInks));
    return palette;
}

QString paletteName(const QList<QRgb> &palette)
{
    // Keeps the palette's order, with the comma that parsePalette splits at.
    QStringList names;
    for (QRgb colour : palette)
        names << colourName(colour);
    return names.join(u',');
}

InkColour parseInkColour(const QString &text)
{
    const QString name = text.trimmed().toLower();
    if (name == u"black")
        return InkColour::Black;
    if (name == u"picture")
        return InkColour::Picture;
    throw Error(QStringLiteral("\"%1\" is no ink colour: give black or picture").arg(text));
}

} // namespace Morvide
