#pragma once

#include <QRgb>
#include <QString>
#include <QStringView>

#include <optional>

namespace Morvide {

// A colour as the program writes it, in drawings, in the engine's arguments and in messages: "#d70a53".
QString colourName(QRgb colour);

// The colour that text names, opaque, read as the window and the command line have always read colours: "#rgb",
// "#rrggbb", "#aarrggbb", "#rrrgggbbb" or "#rrrrggggbbbb" (an opacity given is left out), or one of SVG's colour
// names and "transparent" (black), in any case, spaces and tabs anywhere left out. Nothing for any other text.
std::optional<QRgb> colourFromName(QStringView text);

} // namespace Morvide
