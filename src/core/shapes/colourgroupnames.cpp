/*
 * Gives each colour a name at the same position in the result, numbering repeats from the second
 * one on.
 */
#include "colourgroupnames.h"

#include "colournames.h"

#include <QHash>

namespace Morvide {

QStringList colourGroupNames(const QList<QRgb> &colours)
{
    QStringList names;
    QHash<QRgb, int> seen;
    for (const QRgb colour : colours) {
        const QString name = QStringLiteral("colour-") + colourName(colour).mid(1);
        // Repeats are counted with alpha set aside, so a translucent red after an opaque one
        // counts as the second.
        const int times = ++seen[qRgb(qRed(colour), qGreen(colour), qBlue(colour))];
        names.append(times == 1 ? name : name + u'-' + QString::number(times));
    }
    return names;
}

} // namespace Morvide
