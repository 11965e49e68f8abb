/*
 * Runs trace() and TraceJob on pictures with the real engine and the fake one, and checks the
 * drawing, the error and that the temporary folder is left empty. The fixture points TEMP at a
 * folder of its own, so that files left behind show there. The fake engine is steered by
 * environment variables, which a test sets before it starts the run. trace() answers by its return
 * value or an exception; a job emits finished, after which rethrowError(), result() and preview()
 * tell the outcome.
 */
#include "engineargs.h"
#include "error.h"
#include "smalltmpfs.h"
#include "svgpreview.h"
#include "temporaryfolder.h"
#include "testsupport.h"
#include "trace.h"
#include "tracejob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace Morvide;

namespace {

// Runs in a temporary folder whose path holds a blank and placeholders, which must reach the engine unchanged.
class Trace : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        // The variables outlast the test that set them, as they belong to the process, so each
        // test starts by clearing those that the tests here set.
        qunsetenv("FAKE_ENGINE_OUTPUT");
        qunsetenv("FAKE_ENGINE_EXIT");
        qunsetenv("FAKE_ENGINE_SLEEP");
    }

    // QDir::System counts sockets, pipes and broken links as well.
    bool folderEmpty() const { return QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); }

    // The order of these members matters: folder is built from dir, and environment from folder.
    // They are destroyed in reverse, so the environment is restored before the folder it names is
    // removed.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("temp $2 \"$1\""));
    const TemporaryFolderOverride environment { folder };
    const QImage rectangle = QImage(fixture(QStringLiteral("rectangle.bmp")));
};

TEST_F(Trace, RunsTheRealEngineAndLeavesNoFiles)
{
    const TraceResult result = trace(realEngine(), rectangle, TraceSettings {});
    EXPECT_TRUE(result.svgData.contains("<svg")) << result.svgData.left(200).toStdString();
    EXPECT_TRUE(result.svgData.contains("<path"));
    // Default settings do not resample, so the engine gets the picture's own 32 x 24 pixels.
    EXPECT_EQ(result.traceWidth, 32);
    EXPECT_EQ(result.traceHeight, 24);
    EXPECT_EQ(result.engineArgs, engineArgumentTemplate(3, 1));
    EXPECT_TRUE(folderEmpty());

    // The engine draws 20 inches wide: 1920 x 1440 pixels, the rectangle black in the middle.
    const QImage preview = renderSvgPreview(result.svgData);
    // 20 inches at 96 pixels an inch are 1920, and 1920 x 24 / 32 = 1440. The assertion ends the
    // test before pixels are read from a drawing of the wrong size.
    ASSERT_EQ(preview.size(), QSize(1920, 1440));
    EXPECT_EQ(preview.pixel(960, 720), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(Trace, HandsTheEngineTheSmoothedSizeAndSettings)
{
    // The 7 and the 20 must come out as -t 7 and -a 20. The height is 20 x 24 / 32 = 15; taken
    // from 66 x 62 it would be about 18.8.
    const TraceResult result = trace(realEngine(), rectangle, traceSettings(7, 20, 50));
    EXPECT_EQ(result.traceWidth, 66);
    EXPECT_EQ(result.traceHeight, 62);
    // 66 x 62 is squarer than the picture: the drawing's height keeps the picture's 32 x 24.
    EXPECT_EQ(result.engineArgs, QStringLiteral("-W 20 -H 15 -t 7 -a 20 -b $3 -o \"$1\" \"$2\" "));
    EXPECT_TRUE(result.svgData.contains("<path"));
}

struct FailureCase
{
    const char *name;
    // Text, as they go into the environment unchanged. With an empty output the fake engine does
    // not touch the output file.
    const char *output, *exitStatus;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class TraceFailure : public Trace, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(TraceFailure, IsAnErrorAndLeavesNoFiles)
{
    qputenv("FAKE_ENGINE_OUTPUT", GetParam().output);
    qputenv("FAKE_ENGINE_EXIT", GetParam().exitStatus);
    EXPECT_THROW(trace(fakeEngine(), rectangle, TraceSettings {}), Error);
    EXPECT_TRUE(folderEmpty());
}

// In the first case the drawing is whole and only the exit status tells of the failure; in the
// other two the status is 0 and only the output does.
INSTANTIATE_TEST_SUITE_P(Cases, TraceFailure,
    testing::Values(FailureCase { "engine fails", "<svg></svg>", "1" },
        FailureCase { "engine writes nothing", "", "0" },
        FailureCase {
            "engine writes half a drawing and exits 0", "<svg xmlns=\"http://www.w3.org/2000/svg\"><pa", "0" }));

TEST_F(Trace, MissingEngineIsAnErrorAndLeavesNoFiles)
{
    // The missing program is looked for in dir, outside the folder that is checked for leftovers.
    EXPECT_THROW(trace(dir.filePath(QStringLiteral("no-engine")), rectangle, TraceSettings {}), Error);
    EXPECT_TRUE(folderEmpty());
}

TEST_F(Trace, FullTemporaryFolderIsAnErrorAndLeavesNoFiles)
{
    // Declared before fullFolder, so that the variables point back to the fixture's folder before
    // the disk is unmounted.
    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    disk.fill();
    const TemporaryFolderOverride fullFolder { disk.path() };
    // Caught by hand rather than with EXPECT_THROW, to check that the message gives the system's
    // own reason.
    try {
        trace(realEngine(), rectangle, TraceSettings {});
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains("No space left on device")) << error.message().toStdString();
    }
    // entries() leaves out the filler, so what remains would be the run's own files.
    EXPECT_TRUE(disk.entries().isEmpty()) << disk.entries().join(", ").toStdString();
}

TEST_F(Trace, RefusesAnEmptyPicture)
{
    try {
        trace(realEngine(), QImage(), TraceSettings {});
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("There is no picture to trace"));
    }
    EXPECT_TRUE(folderEmpty());
}

TEST_F(Trace, CancellingKillsTheEngineAndLeavesNoFiles)
{
    qputenv("FAKE_ENGINE_SLEEP", "30");
    // Declared before the thread that writes to it: the jthread joins in its destructor, which
    // runs first, so the flag outlives its last use.
    std::atomic<bool> cancel = false;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(trace(fakeEngine(), rectangle, TraceSettings {}, &cancel), Cancelled);
    // The fake engine would sleep for 30 seconds, so returning within 10 means that it was not
    // waited for. The wide margin keeps a slow machine from failing the test.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(folderEmpty());
}

TEST_F(Trace, JobReportsTheResultAndPreview)
{
    TraceJob job(realEngine());
    // The spy is connected before the start, so that no signal is missed; wait() runs the event
    // loop until one comes.
    QSignalSpy finished(&job, &TraceJob::finished);
    job.start(rectangle, TraceSettings {});
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_NO_THROW(job.rethrowError());
    EXPECT_TRUE(job.result().svgData.contains("<path"));
    EXPECT_EQ(job.result().traceWidth, 32);
    EXPECT_EQ(job.preview().size(), QSize(1920, 1440));
    EXPECT_FALSE(job.isRunning());
    EXPECT_TRUE(folderEmpty());
}

// Whole by its ending, but not well-formed.
constexpr const char *NotADrawing = "<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>";

// The g element is not closed, so the text passes as the engine's output but cannot be rendered.
// The job must then report the error and still hand over the SVG, without a preview.
TEST_F(Trace, JobKeepsTheSvgWhenItsPreviewFails)
{
    qputenv("FAKE_ENGINE_OUTPUT", NotADrawing);
    TraceJob job(fakeEngine());
    QSignalSpy finished(&job, &TraceJob::finished);
    job.start(rectangle, TraceSettings {});
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_THROW(job.rethrowError(), Error);
    EXPECT_EQ(job.result().svgData, NotADrawing);
    EXPECT_TRUE(job.preview().isNull());
    EXPECT_TRUE(folderEmpty());
}

TEST_F(Trace, FailedJobStillTellsTheRunsSizeAndTemplate)
{
    qputenv("FAKE_ENGINE_EXIT", "1");
    TraceJob job(fakeEngine());
    QSignalSpy finished(&job, &TraceJob::finished);
    job.start(rectangle, traceSettings(5, 2, 50));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_THROW(job.rethrowError(), Error);
    // Size and template must be known though the engine ended with status 1; only the drawing is
    // missing.
    EXPECT_EQ(job.result().traceWidth, 66);
    EXPECT_EQ(job.result().traceHeight, 62);
    EXPECT_EQ(job.result().engineArgs, engineArgumentTemplate(5, 2, "-W 20 -H 15"));
    EXPECT_TRUE(job.result().svgData.isEmpty());
    EXPECT_TRUE(folderEmpty());
}

TEST_F(Trace, CancelledJobStopsQuietlyAndLeavesNoFiles)
{
    qputenv("FAKE_ENGINE_SLEEP", "30");
    TraceJob job(fakeEngine());
    QSignalSpy finished(&job, &TraceJob::finished);
    job.start(rectangle, TraceSettings {});
    // Runs the event loop for a while, so that the job is under way when it is cancelled.
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    job.cancel();
    EXPECT_LT(timer.elapsed(), 10000);
    // Checked straight after cancel(), without running the event loop: the job must have stopped
    // by the time the call returns.
    EXPECT_FALSE(job.isRunning());
    // Here the wait is meant to run out: a cancelled job must not emit finished, not even late.
    EXPECT_FALSE(finished.wait(300));
    EXPECT_TRUE(folderEmpty());
}

struct LargePictureCase
{
    const char *name;
    int smoothing;
    bool writing; // stopped once the bitmap's file is there, else while the picture is resampled
};

void PrintTo(const LargePictureCase &c, std::ostream *os)
{
    *os << c.name;
}

class StopWithALargePicture : public Trace, public testing::WithParamInterface<LargePictureCase>
{
};

// A 400-megapixel picture takes seconds to resample and write; Stop must not wait for either. How soon it returns
// (within a fifth of a second) is bench_stop's to show: here the bound allows for a sanitizer build on a busy machine.
TEST_P(StopWithALargePicture, ReturnsBeforeTheWorkIsDoneAndLeavesNothing)
{
    // 20000 x 20000 at three bytes a pixel is 1.2 GB; if that cannot be allocated the picture is
    // null and the test ends here.
    QImage picture(20000, 20000, QImage::Format_RGB888);
    ASSERT_FALSE(picture.isNull());
    picture.fill(Qt::darkGray);
    TraceJob job(fakeEngine());
    QSignalSpy finished(&job, &TraceJob::finished);
    // Smoothing decides which step is caught: 50 has the picture resampled first, 0 goes straight
    // to writing the bitmap.
    job.start(picture, traceSettings(3, 1, GetParam().smoothing));
    if (GetParam().writing) {
        // The bitmap is written from the moment its file is there, which a fast machine does in a few tenths.
        QElapsedTimer waited;
        waited.start();
        // Polls for the first file. It also ends when the job stops by itself, which the assertion
        // below reports, and after a minute at the latest.
        while (folderEmpty() && job.isRunning() && waited.elapsed() < 60000)
            QThread::msleep(1);
    } else {
        QTest::qWait(400);
    }
    ASSERT_TRUE(job.isRunning()) << "the picture should still be being prepared";
    QElapsedTimer timer;
    timer.start();
    job.cancel();
    // Times cancel() alone, since the timer starts just before it.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(finished.wait(100));
    // In the writing case a partly written bitmap was there when the job was stopped, and it must
    // be gone too.
    EXPECT_TRUE(folderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, StopWithALargePicture,
    testing::Values(
        LargePictureCase { "while resampling", 50, false }, LargePictureCase { "while writing the bitmap", 0, true }));

} // namespace
