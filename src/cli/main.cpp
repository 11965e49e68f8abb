// morvide-trace: Morvide's conversion for scripts and batches, without a window.
#include "batchconverter.h"
#include "batchoptions.h"
#include "engineargs.h"
#include "progressbar.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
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

    const int total = int(options.inputs.size());
    ProgressBar progress(total, !options.quiet && isatty(STDERR_FILENO));
    const bool quiet = options.quiet;
    const int failed
        = BatchConverter(enginePath, std::move(options), progress, TerminationSignals::requested()).run();
    if (const int signal = TerminationSignals::received()) {
        std::fprintf(stderr, "morvide-trace: interrupted\n");
        TerminationSignals::endWith(signal);
    }
    if (!quiet && failed > 0)
        std::fprintf(stderr, "morvide-trace: %d of %d images could not be converted\n", failed, total);
    return failed > 0 ? 1 : 0;
}
