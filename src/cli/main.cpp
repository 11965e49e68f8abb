// morvide-trace: Morvide's conversion for scripts and batches, without a window.
#include "batchconverter.h"
#include "batchoptions.h"
#include "batchreport.h"
#include "commandlineoptions.h"
#include "engineargs.h"
#include "error.h"
#include "librarymessages.h"
#include "progressbar.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace Morvide;

int main(int argc, char *argv[])
{
    // Before any thread starts, so that an interrupt reaches the handler wherever it lands.
    const TerminationSignals terminationSignals;
    // No GUI application: no platform plugin is loaded, so no display is needed.
    QCoreApplication app(argc, argv);

    BatchOptions options;
    try {
        options = parseBatchOptions(app.arguments().mid(1));
    } catch (const UsageError &e) {
        std::fprintf(stderr, "morvide-trace: %s\nTry \"morvide-trace --help\".\n", e.what());
        return 2;
    }
    routeLibraryMessages(options.verbose);
    if (!options.quiet) {
        for (const QString &warning : std::as_const(options.warnings))
            std::fprintf(stderr, "morvide-trace: warning: %s\n", qPrintable(warning));
    }
    if (options.showHelp) {
        std::fputs(batchHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("morvide-trace %s\n", MORVIDE_VERSION);
        return 0;
    }

    const QString enginePath = enginePathIn(QCoreApplication::applicationDirPath());
    if (!QFileInfo(enginePath).isFile()) {
        std::fprintf(stderr, "morvide-trace: the tracing engine is missing: %s\n", qPrintable(enginePath));
        return 1;
    }

    // Made before the report opens, which may be kept in it.
    if (!options.batch.outputFolder.isEmpty() && !QDir().mkpath(options.batch.outputFolder)) {
        std::fprintf(
            stderr, "morvide-trace: cannot create the folder \"%s\"\n", qPrintable(options.batch.outputFolder));
        return 1;
    }
    std::optional<BatchReport> report;
    try {
        report.emplace(options.reportFile);
    } catch (const Error &e) {
        std::fprintf(stderr, "morvide-trace: %s\n", qPrintable(e.message()));
        return 2;
    }

    const int total = int(options.batch.share().size());
    ProgressBar progress(total, !options.quiet && isatty(STDERR_FILENO));
    const bool quiet = options.quiet;
    BatchConverter converter(enginePath, std::move(options.batch), *report, progress, TerminationSignals::requested());
    const int failed = converter.run();
    if (const int signal = TerminationSignals::received()) {
        // A reader that stopped reading (head) ends the batch quietly, as it ends other tools.
        if (signal != SIGPIPE)
            std::fprintf(stderr, "morvide-trace: interrupted\n");
        TerminationSignals::endWith(signal);
    }
    if (!quiet && converter.skipped() > 0)
        std::fprintf(stderr, "morvide-trace: %d of %d images skipped, their results being newer than them\n",
            converter.skipped(), total);
    if (!quiet && failed > 0)
        std::fprintf(stderr, "morvide-trace: %d of %d images could not be converted\n", failed, total);
    return failed > 0 || converter.reportFailed() ? 1 : 0;
}
