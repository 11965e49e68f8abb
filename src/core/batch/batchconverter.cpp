#include "batchconverter.h"

#include "error.h"
#include "filenames.h"
#include "pictureopening.h"
#include "saving.h"
#include "workerthreads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Morvide {

BatchConverter::BatchConverter(
    QString enginePath, Batch batch, BatchReport &report, BatchProgress &progress, const std::atomic<bool> &cancel)
    : m_enginePath(std::move(enginePath))
    , m_batch(std::move(batch))
    , m_share(m_batch.share())
    , m_report(report)
    , m_progress(progress)
    , m_cancel(cancel)
{
    for (const QString &input : m_batch.inputs)
        m_targets << m_batch.targetFor(input);
    findConflicts();
}

void BatchConverter::report(const BatchReport::Entry &entry)
{
    // A reader that went away (a pipe closed) stops the batch: that is no failure to tell.
    if (!m_report.add(entry) && !m_reportFailed.test_and_set() && !m_cancel)
        m_progress.reportFailed(m_report.name(), m_report.errorString());
}

// Checked against the whole list, not only this run's share: a file fails alike however the list is shared out.
// Each name is resolved once and looked up, so that a list of 100,000 pictures takes no longer than its names.
void BatchConverter::findConflicts()
{
    QSet<QString> inputs;
    // By identity too: a result that is a hard link to a picture would replace it under another name.
    QSet<FileIdentity> inputFiles;
    for (const QString &input : std::as_const(m_batch.inputs)) {
        inputs.insert(resolvedPath(input));
        if (const std::optional<FileIdentity> identity = fileIdentity(input))
            inputFiles.insert(*identity);
    }
    QHash<QString, qsizetype> firstWithResult;
    m_conflicts.resize(m_targets.size());
    for (qsizetype i = 0; i < m_targets.size(); ++i) {
        const QString result = resolvedPath(m_targets[i]);
        const auto earlier = firstWithResult.constFind(result);
        const std::optional<FileIdentity> resultFile = fileIdentity(m_targets[i]);
        if (inputs.contains(result) || (resultFile && inputFiles.contains(*resultFile)))
            m_conflicts[i] = QStringLiteral("the result \"%1\" would replace a source image").arg(m_targets[i]);
        else if (earlier != firstWithResult.cend())
            m_conflicts[i] = QStringLiteral("the result \"%1\" is also the result of %2")
                                 .arg(m_targets[i], m_batch.inputs[*earlier]);
        else
            firstWithResult.insert(result, i);
    }
}

// A result is written whole under its name only once the conversion has ended, so one that is there and newer
// than its picture is done.
bool BatchConverter::upToDate(qsizetype index) const
{
    const QFileInfo result(m_targets[index]);
    const QFileInfo picture(m_batch.inputs[index]);
    return result.isFile() && picture.exists() && result.lastModified() > picture.lastModified();
}

// One engine run per file: in black and white straight to the target's format where the engine draws it, with the
// arguments Save as would give; else the drawing's SVG, drawn as the target's format where that is no SVG.
void BatchConverter::convert(BatchReport::Entry &entry)
{
    // The engines at once are shared among the images at once, and so are the threads that decode and prepare the
    // pictures: a single image traces its colours with all, and with one job at once one thing runs at a time.
    const auto imagesAtOnce = std::min<qsizetype>(m_batch.jobs, m_share.size());
    const int perImage = int(std::max<qsizetype>(1, m_batch.jobs / imagesAtOnce));
    const ThreadLimit threads(perImage);
    const TraceSettings &settings = m_batch.settings;
    // A colour trace scans the picture's pixels as the rows are decoded, beside the decoding.
    ColourScan colourScan;
    OpeningWatch watch;
    if (settings.inksFromDecodedPixels())
        watch.rowsDone = [&colourScan](const Picture &picture, int rows) { colourScan.addRows(picture, rows); };
    SourcePicture opened = loadSourceImage(entry.input, watch);
    // A picture from a subfolder keeps it under the output folder.
    if (const QString folder = QFileInfo(entry.output).path(); !QDir().mkpath(folder))
        throw Error(QStringLiteral("cannot create the folder \"%1\"").arg(folder));
    QStringList warnings;
    if (!opened.warning.isEmpty()) {
        warnings << opened.warning;
        m_progress.pictureDamaged(entry.input, opened.warning);
    }
    bool anyInk = true;
    std::optional<int> paths;
    if (!drawnFromSvg(entry.output, planTrace(opened.picture, settings))) {
        const auto inkColour
            = settings.inkColour == InkColour::Picture ? std::optional(inkColourOf(opened, settings)) : std::nullopt;
        const TraceResult plan = planTrace(opened.picture, settings, inkColour);
        // The picture goes with its only reference: its memory is free before the engine runs.
        Picture picture = opened.forTrace(settings.shapeFromTransparency);
        opened = {};
        exportWithEngine(entry.output, m_enginePath, std::move(picture), plan, &m_cancel, &anyInk);
    } else {
        const TraceResult result
            = trace(m_enginePath, std::move(opened), settings, &m_cancel, perImage, std::move(colourScan));
        paths = result.paths;
        anyInk = result.paths > 0;
        // Drawn from its SVG, without the picture.
        saveResult(entry.output, m_enginePath, Picture(), result, &m_cancel);
    }
    if (!anyInk) {
        warnings << QStringLiteral("the drawing is empty: nothing in the picture counts as ink");
        m_progress.drawingEmpty(entry.input);
    }
    entry.empty = !anyInk;
    entry.warning = warnings.join(QStringLiteral("; "));
    entry.paths = paths;
    entry.bytes = QFileInfo(entry.output).size();
}

void BatchConverter::work()
{
    for (qsizetype next; !m_cancel && (next = m_next++) < m_share.size();) {
        const qsizetype i = m_share[next];
        QElapsedTimer clock;
        clock.start();
        BatchReport::Entry entry;
        entry.input = m_batch.inputs[i];
        entry.output = m_targets[i];
        try {
            entry.error = m_conflicts[i];
            if (!entry.error.isEmpty())
                throw Error(entry.error);
            if (m_batch.skipExisting && upToDate(i)) {
                entry.status = BatchReport::Status::Skipped;
                ++m_skipped;
            } else {
                convert(entry);
            }
        } catch (const Cancelled &) {
            return; // not a failure of the file: the batch was stopped, and the file is not done
        } catch (const Error &e) {
            entry.error = e.message();
        } catch (const std::bad_alloc &) {
            entry.error = QStringLiteral("not enough memory");
        }
        if (!entry.error.isEmpty()) {
            entry.status = BatchReport::Status::Failed;
            ++m_failed;
            m_progress.fileFailed(entry.input, entry.error);
        }
        entry.seconds = double(clock.nsecsElapsed()) / 1e9;
        report(entry);
        m_progress.fileDone();
    }
}

// As many workers as asked for and can be started (a process limit may refuse some); with none, this thread
// does the work.
void BatchConverter::runWorkers()
{
    std::vector<std::thread> workers;
    const int count = int(std::min<qsizetype>(m_batch.jobs, m_share.size()));
    try {
        for (int i = 0; i < count; ++i)
            workers.emplace_back([&] { work(); });
    } catch (const std::system_error &) { }
    if (workers.empty())
        work();
    for (std::thread &worker : workers)
        worker.join();
}

int BatchConverter::run()
{
    std::mutex mutex;
    std::condition_variable allDone;
    bool done = false;
    // Keeps the elapsed time and the estimate moving while long conversions run; a nicety that the batch does
    // without when no thread can be had for it.
    std::thread ticker;
    try {
        ticker = std::thread([&] {
            std::unique_lock lock(mutex);
            while (!allDone.wait_for(lock, std::chrono::milliseconds(500), [&] { return done; }))
                m_progress.tick();
        });
    } catch (const std::system_error &) { }

    runWorkers();

    {
        std::lock_guard lock(mutex);
        done = true;
    }
    allDone.notify_one();
    if (ticker.joinable())
        ticker.join();
    m_progress.finished();
    return m_failed;
}

} // namespace Morvide
