#pragma once

#include <QString>
#include <QStringList>

namespace Morvide {

// The About box's credits: one line for each library this program links, named with the version it runs with
// and its licence, an empty line, then the engine credited by its own version text.
QStringList credits(const QString &enginePath);

// The first line the engine prints for --version ("potrace 1.16. Copyright (C) 2001-2019 Peter Selinger."),
// or an empty text when it cannot tell.
QString engineVersionText(const QString &enginePath);

} // namespace Morvide
