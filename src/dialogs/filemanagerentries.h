#pragma once

#include <QString>

namespace Morvide {

// "Convert to SVG with Potrace" in the context menus of Linux file managers, for the current user: a KDE
// service menu, and a script for GNOME Files and for Nemo. Only context-menu commands are added; which
// program opens an image by default is never changed.
class FileManagerEntries
{
public:
    // dataHome is $XDG_DATA_HOME, or ~/.local/share when that is unset.
    explicit FileManagerEntries(QString dataHome = defaultDataHome());

    static QString defaultDataHome();

    // Writes every entry to run programPath with the chosen file as its first argument. A folder that
    // cannot be written is passed over.
    void add(const QString &programPath) const;
    // Deletes the entries that add() wrote, recognised by their marker line; other files stay.
    void remove() const;

    QString serviceMenuPath() const;
    QString nautilusScriptPath() const;
    QString nemoScriptPath() const;

    static QString serviceMenu(const QString &programPath);
    static QString script(const QString &programPath);

private:
    QString m_dataHome;
};

} // namespace Morvide
