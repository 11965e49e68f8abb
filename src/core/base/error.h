#pragma once

#include <QString>

#include <stdexcept>

namespace Morvide {

// Every failure the program reports carries a message meant for the user.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
    QString message() const { return QString::fromUtf8(what()); }
};

// A request declined for a reason its user can act on (a format that cannot hold the drawing): no failure, so the
// window shows it in a plain message rather than the error report. The message says what can be done instead.
class Refusal : public Error
{
public:
    using Error::Error;
};

// Thrown by work that stopped because it was asked to.
class Cancelled : public Error
{
public:
    Cancelled()
        : Error(QStringLiteral("Cancelled"))
    { }
};

} // namespace Morvide
