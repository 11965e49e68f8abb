#include "updownposition.h"

#include <QRegularExpression>

#include <algorithm>

namespace Morvide {

std::optional<int> upDownPositionFromText(const QString &text, int minimum, int maximum, const QLocale &locale)
{
    QString digits = text.trimmed();
    digits.remove(locale.groupSeparator());
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!wholeNumber.match(digits).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok) // too long for any integer: it lies beyond the range on the side of its sign
        return digits.startsWith(u'-') ? minimum : maximum;
    return int(std::clamp<qlonglong>(value, minimum, maximum));
}

} // namespace Morvide
