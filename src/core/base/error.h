#pragma once

#include <QString>

#include <stdexcept>

namespace Morvide {

// Every failure the program reports carries a message meant for the user.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Thrown by work that stopped because it was asked to.
class Cancelled : public Error
{
public:
    Cancelled() : Error(QStringLiteral("Cancelled")) {}
};

} // namespace Morvide
