#pragma once

#include "batch.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Morvide {

// An input as the command line gives it: a path, or a file that lists paths.
struct InputSource
{
    QString text;
    bool isList = false;
};

// The batch's inputs: lists read and folders replaced by the pictures they hold, in the order given, each picture
// of a folder named by its path under it. Throws UsageError for a list that cannot be read, or that is no list of
// names; what was mended in a list is added to warnings.
void expandInputs(
    const QList<InputSource> &sources, bool nulSeparated, bool recursive, Batch &batch, QStringList &warnings);

} // namespace Morvide
