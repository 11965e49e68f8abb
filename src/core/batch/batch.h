#pragma once

#include "trace.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Morvide {

// The K-th of N shares of a batch's list, as several machines given the same list divide it.
struct Shard
{
    int index = 1; // K, from 1 to count
    int count = 1; // N

    // Whether the input at this position of the sorted list is this share's.
    bool holds(qsizetype position) const { return position % count == index - 1; }
};

// Pictures to convert as the window does, and where their results go.
struct Batch
{
    TraceSettings settings;
    QString format = QStringLiteral("svg"); // an extension without its dot
    QString outputFile; // for a single input
    QString outputFolder; // for many
    int jobs = 1;
    bool skipExisting = false; // an input whose result is newer than it is left alone
    // The whole list, sorted when a share is taken: the results of all of it are kept apart, this run converts
    // the share's.
    QStringList inputs;
    // Each input found in a folder given, by its path under that folder ("icons/coffee.png"): its result keeps the
    // subfolders under the output folder. Other inputs' results go straight into it.
    QHash<QString, QString> namesInFolders;
    Shard shard;

    // Where the result of one input goes: the output file, else in the output folder (under the subfolders it was
    // found in), else beside the source.
    QString targetFor(const QString &input) const;
    // The positions in inputs of the files this share converts.
    QList<qsizetype> share() const;
};

// The formats the engine and the program write, by their extension.
const QStringList &batchFormats();

} // namespace Morvide
