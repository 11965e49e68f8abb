#pragma once

#include <QString>
#include <QStringList>

namespace Morvide {

inline constexpr auto EngineFileName = MORVIDE_ENGINE_NAME;

// The engine's full path: always the folder of the program's own executable, never PATH or the working directory.
QString enginePathIn(const QString &executableFolder);

// The template of one trace run: the size options, then "-t N -a N -b $3 -o "$1" "$2" ". At the start settings
// it is "-W 20 -t 3 -a 1 -b $3 -o "$1" "$2" ".
QString engineArgumentTemplate(int cleanNoise, int simplify, const QString &sizeArguments = QStringLiteral("-W 20"));

// Splits the template into arguments (blanks separate, double quotes group and are dropped), then fills
// "$1" (output), "$2" (input) and "$3" (backend) in one pass inside each argument, so that every value
// arrives as exactly one argument whatever characters it holds.
QStringList fillEngineArguments(
    const QString &argumentTemplate, const QString &output, const QString &input, const QString &backend);

} // namespace Morvide
