#pragma once

#include <QFunctionPointer>
#include <QLibrary>
#include <QString>

namespace Morvide {

// The program's own modules: modules/NAME in the folder of the running executable, each loaded on first use and
// never unloaded. A module exports one function, with C linkage, that returns its table of functions.
class ModuleLibrary
{
public:
    // The table of functions (Functions) of the module fileName, whose export entry returns it; loaded on the first
    // call. purpose names what the module gives, for the messages ("The image filters"). Throws Error naming the
    // module when it cannot be loaded; the next call tries again.
    template <typename Functions>
    static const Functions &functions(const QString &fileName, const char *entry, const QString &purpose)
    {
        static QLibrary library;
        static const Functions &functions
            = *reinterpret_cast<const Functions *(*)()>(load(library, fileName, entry, purpose))();
        return functions;
    }

    // Where the module fileName is looked for.
    static QString pathOf(const QString &fileName);

private:
    static QFunctionPointer load(QLibrary &library, const QString &fileName, const char *entry, const QString &purpose);
};

} // namespace Morvide
