#include "signalstop.h"
#include "terminationsignals.h"
#include "unit1.h"
#include "unit_about.h"
#include "unit_conf.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // Before any thread starts, so that a signal reaches the handler wherever it lands.
    const Morvide::TerminationSignals terminationSignals;
    // The name, not the display name: Qt would append a display name to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Morvide GUI for Potrace"));
    // The desktop matches the window with the desktop entry of this name, for its icon and its launcher.
    QApplication::setDesktopFileName(QStringLiteral(MORVIDE_APP_ID));
    // Qt 6 scales every window to the screen's resolution by itself.
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/about/logo.png")));

    TForm1 form1(QCoreApplication::applicationDirPath(), QCoreApplication::arguments().mid(1));
    TConfigDlg configDlg;
    TAboutDlg aboutDlg;
    form1.setDialogs(&configDlg, &aboutDlg);
    const SignalStop signalStop(terminationSignals, &form1);
    form1.show();
    return app.exec();
}
