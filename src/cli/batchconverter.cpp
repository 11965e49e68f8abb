#include "batchconverter.h"

#include "error.h"
#include "filenames.h"
#include "progressbar.h"
#include "saving.h"
#include "sourceimage.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>
#include <vector>

namespace Morvide {

BatchConverter::BatchConverter(
    QString enginePath, BatchOptions options, ProgressBar &progress, const std::atomic<bool> &cancel)
    : m_enginePath(std::move(enginePath))
    , m_options(std::move(options))
    , m_progress(progress)
    , m_cancel(cancel)
{ }

void BatchConverter::reportFailure(const QString &input, const QString &reason)
{
    ++m_failed;
    m_progress.message(QStringLiteral("morvide-trace: %1: %2").arg(input, reason));
}

QString BatchConverter::conflict(qsizetype index, const QStringList &targets) const
{
    const QString &target = targets[index];
    for (const QString &input : m_options.inputs) {
        if (sameFile(input, target))
            return QStringLiteral("the result \"%1\" would replace a source image").arg(target);
    }
    for (qsizetype earlier = 0; earlier < index; ++earlier) {
        if (sameFile(targets[earlier], target))
            return QStringLiteral("the result \"%1\" is also the result of %2").arg(target, m_options.inputs[earlier]);
    }
    return {};
}

// One engine run per file: in black and white straight to the target's format, with the arguments Save as
// would give; in colour the layers' SVG, drawn as the target's format where that is no SVG.
void BatchConverter::convert(const QString &input, const QString &target)
{
    const SourcePicture opened = loadSourceImage(input);
    const QImage &picture = opened.forTrace(m_options.settings.shapeFromTransparency);
    bool anyInk = true;
    if (saveFormatFor(target) == SaveFormat::Engine && m_options.settings.colours == 1) {
        exportWithEngine(target, m_enginePath, picture, planTrace(opened.picture, m_options.settings), &m_cancel,
            &anyInk);
    } else {
        // The engines at once are shared among the images at once: a single image traces its colours with all.
        const auto imagesAtOnce = std::min<qsizetype>(m_options.jobs, m_options.inputs.size());
        const TraceResult result = trace(m_enginePath, opened, m_options.settings, &m_cancel,
            int(std::max<qsizetype>(1, m_options.jobs / imagesAtOnce)));
        anyInk = result.svgData.contains("<path");
        saveResult(target, m_enginePath, picture, result, &m_cancel);
    }
    if (!anyInk)
        m_progress.message(QStringLiteral("morvide-trace: %1: warning: the drawing is empty, since nothing in the "
                                          "picture counts as ink (see --threshold, --invert and "
                                          "--shape-from-transparency)")
                               .arg(input));
}

void BatchConverter::work(const QStringList &targets)
{
    for (qsizetype i; !m_cancel && (i = m_next++) < m_options.inputs.size();) {
        const QString &input = m_options.inputs[i];
        try {
            const QString reason = conflict(i, targets);
            if (!reason.isEmpty())
                throw Error(reason);
            convert(input, targets[i]);
        } catch (const Cancelled &) {
            return; // not a failure of the file: the batch was stopped
        } catch (const Error &e) {
            reportFailure(input, e.message());
        } catch (const std::bad_alloc &) {
            reportFailure(input, QStringLiteral("not enough memory"));
        }
        m_progress.fileDone();
    }
}

// As many workers as asked for and can be started (a process limit may refuse some); with none, this thread
// does the work.
void BatchConverter::runWorkers(const QStringList &targets)
{
    std::vector<std::thread> workers;
    const int count = std::min<qsizetype>(m_options.jobs, m_options.inputs.size());
    try {
        for (int i = 0; i < count; ++i)
            workers.emplace_back([&] { work(targets); });
    } catch (const std::system_error &) {
    }
    if (workers.empty())
        work(targets);
    for (std::thread &worker : workers)
        worker.join();
}

int BatchConverter::run()
{
    if (!m_options.outputFolder.isEmpty() && !QDir().mkpath(m_options.outputFolder)) {
        m_progress.message(
            QStringLiteral("morvide-trace: cannot create the folder \"%1\"").arg(m_options.outputFolder));
        return int(m_options.inputs.size());
    }
    QStringList targets;
    for (const QString &input : m_options.inputs)
        targets << m_options.targetFor(input);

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
                m_progress.redraw();
        });
    } catch (const std::system_error &) {
    }

    runWorkers(targets);

    {
        std::lock_guard lock(mutex);
        done = true;
    }
    allDone.notify_one();
    if (ticker.joinable())
        ticker.join();
    m_progress.finish();
    return m_failed;
}

} // namespace Morvide
