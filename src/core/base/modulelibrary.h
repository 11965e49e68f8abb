#pragma once

#include <QFunctionPointer>
#include <QString>

class QLibrary;

namespace Morvide {

// The program's own modules: modules/NAME in the folder of the running executable, each loaded on first use and
// never unloaded. A module exports one function, with C linkage, that returns its table of functions.
class ModuleLibrary
{
public:
    // Loads the module fileName into library and finds its export entry. purpose names what the module gives, for
    // the messages ("The image filters"). Throws Error naming the module when it cannot be loaded.
    static QFunctionPointer load(QLibrary &library, const QString &fileName, const char *entry, const QString &purpose);

    // Where the module fileName is looked for.
    static QString pathOf(const QString &fileName);
};

} // namespace Morvide
