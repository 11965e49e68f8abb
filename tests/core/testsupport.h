#pragma once

#include "engineargs.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

// The programs of the build live in one folder: the engine, the stand-in engine and the tests.
inline QString builtProgram(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

inline QString realEngine()
{
    return Morvide::enginePathIn(QCoreApplication::applicationDirPath());
}

inline QString fakeEngine()
{
    return builtProgram(QStringLiteral("fake-engine"));
}

inline QString fixture(const QString &name)
{
    return QDir(QStringLiteral(MORVIDE_FIXTURES)).filePath(name);
}

// Settings whose engine values and smoothing are given; the rest as at start.
inline Morvide::TraceSettings traceSettings(int cleanNoise, int simplify, int smoothing)
{
    Morvide::TraceSettings settings;
    settings.cleanNoise = cleanNoise;
    settings.simplify = simplify;
    settings.smoothing = smoothing;
    return settings;
}
