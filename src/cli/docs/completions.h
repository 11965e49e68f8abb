#pragma once

#include "commandlineoptions.h"

#include <QString>
#include <QStringList>

namespace Morvide {

// The shells' completions of morvide-trace, written from its options; pictures are the name endings it reads.
QString bashCompletion(const QList<CommandLineOption> &options, const QStringList &pictures);
QString zshCompletion(const QList<CommandLineOption> &options, const QStringList &pictures);

} // namespace Morvide
