#pragma once

#include <QList>
#include <QRgb>
#include <QString>

namespace Morvide {

// What a colour trace leaves out of the drawing as paper.
struct Background
{
    enum class Kind {
        Automatic, // the colour of most of the picture's border, when most of it is one light colour; none otherwise
        White,
        Given, // colour
        None, // every colour is an ink
    };
    Kind kind = Kind::Automatic;
    QRgb colour = qRgb(255, 255, 255);

    friend bool operator==(const Background &, const Background &) = default;
};

// The colour a one-colour trace is drawn in.
enum class InkColour {
    Black,
    Picture, // the mean colour of the pixels the ink rule calls ink
};

// "auto", "white", "none" or a colour ("#rrggbb", "#rgb" or a name such as "navy"). Throws Error naming what is
// accepted.
Background parseBackground(const QString &text);
// "auto", "white", "none" or the colour as "#rrggbb": what parseBackground reads back.
QString backgroundName(const Background &background);

// Colours separated by commas ("#d70a53,#000000"), at most MaxInks, none twice. Throws Error naming the first one
// that is not a colour.
QList<QRgb> parsePalette(const QString &text);
QString paletteName(const QList<QRgb> &palette);

// "black" or "picture".
InkColour parseInkColour(const QString &text);

// The most inks a colour trace takes.
constexpr int MaxInks = 64;

} // namespace Morvide
