#pragma once

#include <QList>
#include <QRgb>
#include <QStringList>

namespace Morvide {

// The names of groups of these colours, in order, that cutting programs take for layers: "colour-d70a53", and
// "colour-d70a53-2", "colour-d70a53-3" for the same colour again, so that each is unique.
QStringList colourGroupNames(const QList<QRgb> &colours);

} // namespace Morvide
