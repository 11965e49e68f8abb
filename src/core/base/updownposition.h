#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace Morvide {

// The position an up-down takes from its edit box's text: a whole number, trimmed and without the locale's
// thousands separators, limited to minimum..maximum. Any other text gives nothing: the position stays.
std::optional<int> upDownPositionFromText(
    const QString &text, int minimum, int maximum, const QLocale &locale = QLocale());

} // namespace Morvide
