#pragma once

#include <QApplication>

namespace Morvide {

// The error report's text: the message with a full stop added when it has none, then what OK and Abort do.
QString errorReportText(const QString &message);

} // namespace Morvide

// The application object. An exception that escapes an event handler does not end the program: it is
// reported, and the user chooses to go on (OK) or to end the program (Abort).
class MorvideApplication : public QApplication
{
    Q_OBJECT

public:
    MorvideApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    // Ends the program at once, without unwinding through the handler that failed.
    virtual void abortProgram();

private:
    void reportError(const QString &message);
};
