/*
 * Follows a run of the tracing engine from its settings to its checked output: building the
 * argument template, filling in the values, starting the process, telling whole output from cut
 * output, and running it all in a BackgroundJob. Runs of realEngine() supply genuine output, while
 * fakeEngine() is steered through FAKE_ENGINE_ variables that it inherits from this process. Those
 * variables outlive a test, so the EngineRun fixture clears them before each one and gives each
 * its own folder.
 */
#include "backgroundjob.h"
#include "engineargs.h"
#include "engineinput.h"
#include "enginerunner.h"
#include "error.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace Morvide;

namespace {

struct FillCase
{
    const char *name;
    QString argumentTemplate;
    // These fill $1, $2 and $3, in this order.
    QString output, input, backend;
    QStringList expected;
};

void PrintTo(const FillCase &c, std::ostream *os)
{
    *os << c.name;
}

// The two numbers appear in the expected lists as "-t 3" and "-a 1".
const QString StartTemplate = engineArgumentTemplate(3, 1);

class FillEngineArguments : public testing::TestWithParam<FillCase>
{
};

TEST_P(FillEngineArguments, GivesEachValueAsOneArgument)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(fillEngineArguments(c.argumentTemplate, c.output, c.input, c.backend), c.expected);
}

// A value is neither split nor searched for placeholders once it is in place: the output
// "/out/a$2b.pdf" keeps its "$2", and a backend that is empty or holds a blank is still one
// argument, although $3 has no quotes in the template. In "$$1" the first dollar stays and the
// second starts a placeholder, so with the output "O" the result is "$O".
INSTANTIATE_TEST_SUITE_P(Cases, FillEngineArguments,
    testing::Values(FillCase { "plain", StartTemplate, "/tmp/1.svg", "/tmp/1.bmp", "svg",
                        { "-W", "20", "-t", "3", "-a", "1", "-b", "svg", "-o", "/tmp/1.svg", "/tmp/1.bmp" } },
        FillCase { "blanks", StartTemplate, "/my files/out put.svg", "/my files/in.bmp", "svg",
            { "-W", "20", "-t", "3", "-a", "1", "-b", "svg", "-o", "/my files/out put.svg", "/my files/in.bmp" } },
        FillCase { "quotes", StartTemplate, "/a \"b\"/o.pdf", "/x\"y.bmp", "pdf",
            { "-W", "20", "-t", "3", "-a", "1", "-b", "pdf", "-o", "/a \"b\"/o.pdf", "/x\"y.bmp" } },
        FillCase { "placeholders inside values are not filled again", StartTemplate, "/out/a$2b.pdf", "/t/$1$3.bmp",
            "$1", { "-W", "20", "-t", "3", "-a", "1", "-b", "$1", "-o", "/out/a$2b.pdf", "/t/$1$3.bmp" } },
        FillCase { "empty backend stays one argument", StartTemplate, "/o", "/i", "",
            { "-W", "20", "-t", "3", "-a", "1", "-b", "", "-o", "/o", "/i" } },
        FillCase { "backend with a blank", StartTemplate, "/o", "/i", "p df",
            { "-W", "20", "-t", "3", "-a", "1", "-b", "p df", "-o", "/o", "/i" } },
        FillCase { "dollar without a digit stays", "-x $ $4 $$1", "O", "I", "B", { "-x", "$", "$4", "$O" } },
        FillCase { "empty template", "", "O", "I", "B", {} }));

TEST(EngineArgumentTemplate, WritesTheSettingsInDecimal)
{
    // The comparison is exact, down to the blank at the end. The placeholders are still unfilled
    // at this point.
    EXPECT_EQ(engineArgumentTemplate(3, 1), "-W 20 -t 3 -a 1 -b $3 -o \"$1\" \"$2\" ");
    EXPECT_EQ(engineArgumentTemplate(100, 42), "-W 20 -t 100 -a 42 -b $3 -o \"$1\" \"$2\" ");
}

TEST(EnginePath, IsTheEngineInTheGivenFolder)
{
    // The folder may or may not end in a slash; exactly one stands before the file name either
    // way.
    EXPECT_EQ(enginePathIn("/opt/morvide"), "/opt/morvide/RevodurEvozivi.exe");
    EXPECT_EQ(enginePathIn("/opt/my programs/"), "/opt/my programs/RevodurEvozivi.exe");
}

class EngineRun : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A variable set by an earlier test stays set for the whole process. A leftover
        // FAKE_ENGINE_EXIT, for example, would make later runs fail.
        for (const char *name : { "FAKE_ENGINE_LOG", "FAKE_ENGINE_STDERR", "FAKE_ENGINE_OUTPUT", "FAKE_ENGINE_SLEEP",
                 "FAKE_ENGINE_EXIT", "FAKE_ENGINE_ENVIRONMENT" })
            qunsetenv(name);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Reads the fake engine's log, which has the process id on its first line and then one
    // argument a line. A log that cannot be opened gives an empty list, so the comparison in the
    // test fails instead.
    QStringList recordedArguments() const
    {
        QFile log(path("log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
        lines.removeFirst(); // the process id
        lines.removeLast(); // after the last line break
        return lines;
    }

    // An empty result means that the run raised no Error. Tests that compare with an expected
    // message therefore fail when the engine unexpectedly succeeds.
    QString errorOf(const QString &engine, const QStringList &arguments, const QString &backend = "svg")
    {
        try {
            runEngine(engine, arguments, backend);
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir dir;
};

// The engine writes its result to standard output, which is read whole: a full disk cannot cut it off.
TEST_F(EngineRun, RealEngineTracesABitmapIntoSvgOnItsOutput)
{
    // The output name "-" stands for standard output, and the check on the folder below shows that
    // no file was made there.
    const QByteArray content
        = runEngine(realEngine(), fillEngineArguments(StartTemplate, "-", fixture("rectangle.bmp"), "svg"), "svg");
    EXPECT_TRUE(content.contains("<svg"));
    EXPECT_TRUE(content.contains("<path"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(EngineRun, EachValueArrivesAsOneArgument)
{
    qputenv("FAKE_ENGINE_LOG", path("log").toUtf8());
    // The fake engine has to write something, since a run without output is an error.
    qputenv("FAKE_ENGINE_OUTPUT", "x");
    // The name mixes blanks, quotes and text that looks like placeholders. No such file is
    // created: only the argument as it arrives matters.
    const QString input = path("in $1 \"quoted\" $2 put.bmp");
    runEngine(fakeEngine(), fillEngineArguments(StartTemplate, "-", input, "s v g"), "s v g");
    EXPECT_EQ(recordedArguments(), QStringList({ "-W", "20", "-t", "3", "-a", "1", "-b", "s v g", "-o", "-", input }));
}

// The engine's heap in huge pages, unless the user chose otherwise; the rest of the user's tunables kept.
TEST_F(EngineRun, EngineGetsHugePagesForItsHeapBesideTheUsersTunables)
{
    struct Case
    {
        // Null means that the variable is not set at all.
        const char *users;
        const char *engines;
    };
    // The setting is given alone when there are no tunables, appended after a colon when there are
    // others, and left out when the user has already given a value for it, even 0.
    for (const Case &c : { Case { nullptr, "glibc.malloc.hugetlb=1" },
             Case { "glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1" },
             Case { "glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0" } }) {
        if (c.users)
            qputenv("GLIBC_TUNABLES", c.users);
        else
            qunsetenv("GLIBC_TUNABLES");
        qputenv("FAKE_ENGINE_ENVIRONMENT", path("environment").toUtf8());
        // A complete, if empty, drawing, so that the run passes the check for cut output.
        qputenv("FAKE_ENGINE_OUTPUT", "<svg></svg>");
        runEngine(fakeEngine(), { "-o", "-" }, "svg");
        QFile environment(path("environment"));
        ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(environment.readAll()).split(u'\n');
        // This matches a whole line, so a missing, extra or repeated tunable fails.
        EXPECT_TRUE(lines.contains(QStringLiteral("GLIBC_TUNABLES=") + c.engines)) << lines.join(u' ').toStdString();
        // The rest of the environment goes along.
        EXPECT_TRUE(lines.contains(QStringLiteral("FAKE_ENGINE_OUTPUT=<svg></svg>")));
    }
    // SetUp() does not clear this variable, so the test has to.
    qunsetenv("GLIBC_TUNABLES");
}

TEST_F(EngineRun, EngineThatCannotStartIsAnError)
{
    // The temporary folder is empty, so nothing can be started from this path.
    const QString message = errorOf(path("no-such-engine"), {});
    EXPECT_TRUE(message.contains("could not be started")) << message.toStdString();
    EXPECT_TRUE(message.contains(path("no-such-engine"))) << message.toStdString();
}

TEST_F(EngineRun, NonZeroExitIsAnErrorQuotingTheEngine)
{
    // Output does not make up for a failing exit status, and only the first line of the engine's
    // messages is quoted.
    qputenv("FAKE_ENGINE_OUTPUT", "written anyway");
    qputenv("FAKE_ENGINE_EXIT", "1");
    qputenv("FAKE_ENGINE_STDERR", "potrace: unknown backend\nsecond line\n");
    const QString message = errorOf(fakeEngine(), { "-o", "-" });
    EXPECT_EQ(message, "The tracing engine failed with exit status 1: potrace: unknown backend");
}

TEST_F(EngineRun, NoOutputIsAnError)
{
    qputenv("FAKE_ENGINE_STDERR", "warning: nothing to do\n");
    EXPECT_EQ(errorOf(fakeEngine(), { "-o", "-" }), "The tracing engine wrote nothing: warning: nothing to do");
}

// The engine exits 0 even when its output is incomplete; the format tells.
TEST_F(EngineRun, CutOffOutputIsAnError)
{
    const QByteArray whole
        = runEngine(realEngine(), fillEngineArguments(StartTemplate, "-", fixture("rectangle.bmp"), "svg"), "svg");
    // Half of a genuine drawing with exit status 0: the missing end is the only sign that
    // something went wrong.
    qputenv("FAKE_ENGINE_OUTPUT", whole.left(whole.size() / 2));
    EXPECT_EQ(errorOf(fakeEngine(), { "-o", "-" }, "svg"),
        QString("The tracing engine's SVG output is cut off after %1 bytes").arg(whole.size() / 2));
}

struct WholenessCase
{
    const char *backend;
};

void PrintTo(const WholenessCase &c, std::ostream *os)
{
    *os << c.backend;
}

class EngineOutputWholeness : public testing::TestWithParam<WholenessCase>
{
};

// Every backend's real output passes, with a drawing and without; cut short anywhere past its start, it fails.
TEST_P(EngineOutputWholeness, TellsTheRealEnginesWholeOutputFromACutOne)
{
    const QString backend = GetParam().backend;
    // An all-white picture leaves nothing to trace, so the check must also accept output that
    // holds no shapes.
    QImage blank(16, 16, QImage::Format_RGB888);
    blank.fill(Qt::white);
    for (const QImage &picture : { QImage(fixture("rectangle.bmp")), blank }) {
        // The file is deleted with this object, so it has to stay in scope until the engine has
        // read it.
        const TemporaryFile input = writeEngineInput(picture, picture.size());
        const QByteArray output
            = runEngine(realEngine(), fillEngineArguments(StartTemplate, "-", input.path(), backend), backend);
        EXPECT_TRUE(engineOutputLooksWhole(backend, output));
        // A cut that takes away more than the trailing white space.
        const qsizetype lastContent = output.trimmed().size() - 1;
        // Each cut loses at least the last byte that is not white space. For 1000 bytes ending in
        // one line break, lastContent is 998: the share 0.99 keeps 990 bytes, and 1.0 is held down
        // to 998.
        for (const double share : { 0.1, 0.5, 0.9, 0.99, 1.0 })
            EXPECT_FALSE(
                engineOutputLooksWhole(backend, output.left(std::min(lastContent, qsizetype(output.size() * share)))))
                << "cut at " << share;
    }
}

// Sizes whose product overflows a 64-bit number are read without undefined behaviour, and tell a cut output.
TEST(EngineOutput, PgmHeaderWithHugeSizesIsNotWhole)
{
    // 4294967296 is 2 to the power of 32, so its square wraps to 0 in 64 bits, and a plain product
    // would take the 16 bytes after the header for more than enough.
    for (const QByteArray header : { "P5 9999999999 9999999999 65535\n", "P5 4294967296 4294967296 255\n" })
        EXPECT_FALSE(engineOutputLooksWhole("pgm", header + QByteArray(16, '\0'))) << header.constData();
    // 4 by 2 pixels of one byte each need exactly these 8 bytes.
    EXPECT_TRUE(engineOutputLooksWhole("pgm", "P5 4 2 255\n" + QByteArray(8, '\0')));
}

INSTANTIATE_TEST_SUITE_P(Backends, EngineOutputWholeness,
    testing::Values(WholenessCase { "svg" }, WholenessCase { "pdf" }, WholenessCase { "eps" }, WholenessCase { "ps" },
        WholenessCase { "dxf" }, WholenessCase { "geojson" }, WholenessCase { "gimppath" }, WholenessCase { "xfig" },
        WholenessCase { "pgm" }));

TEST_F(EngineRun, RealEngineWithUnknownBackendIsAnError)
{
    const QString message
        = errorOf(realEngine(), fillEngineArguments(StartTemplate, "-", fixture("rectangle.bmp"), "png"), "png");
    EXPECT_TRUE(message.startsWith("The tracing engine failed with exit status 1: ")) << message.toStdString();
}

TEST_F(EngineRun, NonBlockingRunReportsWhenTheEngineHasEnded)
{
    // Declared before the job that writes to it by reference, so that it is destroyed after the
    // job.
    QByteArray svg;
    BackgroundJob job([&](const std::atomic<bool> &cancel) {
        svg = runEngine(
            realEngine(), fillEngineArguments(StartTemplate, "-", fixture("rectangle.bmp"), "svg"), "svg", &cancel);
    });
    // The spy is connected before the start, so the signal cannot be missed.
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start();
    EXPECT_TRUE(job.isRunning());
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(job.isRunning());
    EXPECT_NO_THROW(job.rethrowError());
    EXPECT_TRUE(svg.contains("<path"));
}

TEST_F(EngineRun, NonBlockingRunPassesOnTheEngineError)
{
    qputenv("FAKE_ENGINE_EXIT", "3");
    BackgroundJob job([&](const std::atomic<bool> &cancel) { runEngine(fakeEngine(), {}, "svg", &cancel); });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start();
    ASSERT_TRUE(finished.wait(30000));
    // The error arises inside the job and reaches the caller only through rethrowError().
    EXPECT_THROW(job.rethrowError(), Error);
}

TEST_F(EngineRun, CancelledRunLeavesNoEngineBehind)
{
    qputenv("FAKE_ENGINE_LOG", path("log").toUtf8());
    // Far longer than the test waits, so an engine that is gone at the end was ended by the
    // cancellation.
    qputenv("FAKE_ENGINE_SLEEP", "60");
    BackgroundJob job([&](const std::atomic<bool> &cancel) { runEngine(fakeEngine(), {}, "svg", &cancel); });
    QSignalSpy finished(&job, &BackgroundJob::finished);
    job.start();

    pid_t pid = 0;
    // Looks every 20 ms, for about 10 seconds at most, until the log holds the process id. A log
    // that is missing or still empty leaves pid at 0 and the loop goes on.
    for (int waited = 0; pid == 0 && waited < 10000; waited += 20) {
        QTest::qWait(20);
        QFile log(path("log"));
        if (log.open(QIODevice::ReadOnly))
            pid = log.readLine().trimmed().toInt();
    }
    // The test must stop here without an id, because kill() with 0 addresses the caller's own
    // process group.
    ASSERT_GT(pid, 0) << "the engine should have started";
    // Signal 0 sends nothing and only tells whether the process exists.
    ASSERT_EQ(::kill(pid, 0), 0) << "the engine should be running";

    job.cancel();
    EXPECT_FALSE(job.isRunning());
    // A killed process that nobody has waited for still exists for kill(). The failure here shows
    // that cancel() returns only after the engine has been reaped.
    EXPECT_EQ(::kill(pid, 0), -1) << "the engine should be killed and reaped";
    // Runs the event loop for a moment, so that a finished signal still on its way would arrive
    // and be counted.
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
}

} // namespace
