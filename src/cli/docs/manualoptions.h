#pragma once

#include "commandlineoptions.h"

#include <QString>

namespace Morvide {

// The manual page's list of options, in troff: an entry for each option with its help, range, details and default.
QString manualOptions(const QList<CommandLineOption> &options);

} // namespace Morvide
