#pragma once

#include "error.h"

#include <QString>

#include <exception>

namespace Morvide {

// The error report's text: the message with a full stop added when it has none, then what OK and Abort do.
QString errorReportText(const QString &message);

// The error report, titled with the application's name: OK goes back to the event loop, Abort ends the program
// at once.
void reportError(const QString &message);

// The warning box with the refusal's message, ended with a full stop.
void showRefusal(const QString &message);

// Runs a handler's body and hands whatever it throws to the error report, but for a Refusal: no failure, it is
// shown in a plain warning box. Every handler that can fail wraps its body so, since an exception must not unwind
// through Qt's own frames (event delivery, signal emission).
template <typename Body> void reportingErrors(Body &&body) noexcept
{
    try {
        body();
    } catch (const Refusal &refusal) {
        showRefusal(refusal.message());
    } catch (const std::exception &error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
}

} // namespace Morvide
