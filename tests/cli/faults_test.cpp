#include "morvidetrace.h"
#include "smalltmpfs.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The processes running the program at path, found by their executables.
QList<pid_t> processesOf(const QString &path)
{
    QList<pid_t> found;
    QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        bool isNumber = false;
        const pid_t pid = processes.fileName().toInt(&isNumber);
        if (isNumber && QFileInfo(folder + "/exe").symLinkTarget() == path)
            found << pid;
    }
    return found;
}

// The programs as a user runs them, as another user, or under a process limit: needs root and util-linux.
QString whyNotAsAnotherUser()
{
    if (::geteuid() != 0)
        return "running the program as another user needs root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty() || QStandardPaths::findExecutable("prlimit").isEmpty())
        return "setpriv and prlimit (util-linux) are missing";
    return {};
}

constexpr uid_t Nobody = 65534;
// A user of its own for the process limit, which counts every process of the user: another test running as
// nobody at the same time would take its places.
constexpr uid_t LimitedUser = 64999;

QStringList asUser(uid_t user)
{
    return { "setpriv", QString("--reuid=%1").arg(user), QString("--regid=%1").arg(user), "--clear-groups", "--" };
}

class MorvideTraceFaults : public MorvideTrace
{
protected:
    // Another user must reach the test's folders.
    void openFolders() const
    {
        for (const QString &folder : { dir.path(), temp.path() })
            ::chmod(QFile::encodeName(folder).constData(), 0777);
    }

    QStringList pictures(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QFileInfo(copyFixture("rectangle.bmp", QString("scan %1.bmp").arg(i))).fileName();
        return names;
    }
};

struct SignalCase
{
    const char *name;
    int signal;
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceInterrupted : public MorvideTraceFaults, public testing::WithParamInterface<SignalCase>
{
};

// The program and a stand-in engine that sleeps, side by side as the program looks for its engine.
TEST_P(MorvideTraceInterrupted, EndsEveryEngineAndLeavesNoFiles)
{
    const QTemporaryDir programFolder;
    const QString programs = QFileInfo(programFolder.path()).canonicalFilePath();
    placeProgramIn(programs);
    const QString engine = programs + "/" + Morvide::EngineFileName;
    ASSERT_TRUE(QFile::copy(fakeEngine(), engine));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TEMP", temp.path());
    environment.insert("FAKE_ENGINE_SLEEP", "60");
    QProcess batch;
    batch.setProcessEnvironment(environment);
    batch.setWorkingDirectory(dir.path());
    batch.start(program, QStringList { "-j", "2", "-f", "pdf", "-d", "out" } + pictures(4));
    ASSERT_TRUE(batch.waitForStarted());

    QElapsedTimer clock;
    clock.start();
    while (processesOf(engine).size() < 2 && clock.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_EQ(processesOf(engine).size(), 2) << "two engines should be running";
    ASSERT_FALSE(filesIn(temp.path()).isEmpty()) << "their input bitmaps should be there";

    ::kill(pid_t(batch.processId()), GetParam().signal);
    ASSERT_TRUE(batch.waitForFinished(10000));
    // Ended by the signal itself, as a shell reports it (128 + the signal).
    EXPECT_EQ(batch.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(batch.exitCode(), GetParam().signal);

    clock.restart();
    while (!processesOf(engine).isEmpty() && clock.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(processesOf(engine).isEmpty()) << "no engine may outlive the program";
    if (GetParam().signal != SIGKILL) {
        EXPECT_TRUE(filesIn(temp.path()).isEmpty()) << filesIn(temp.path()).join(", ").toStdString();
        EXPECT_TRUE(filesIn(path("out")).isEmpty()) << filesIn(path("out")).join(", ").toStdString();
        EXPECT_TRUE(QString::fromUtf8(batch.readAllStandardError()).contains("morvide-trace: interrupted"));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, MorvideTraceInterrupted,
    testing::Values(SignalCase { "SIGINT", SIGINT }, SignalCase { "SIGTERM", SIGTERM }, SignalCase { "SIGHUP", SIGHUP },
        SignalCase { "SIGKILL", SIGKILL }),
    [](const auto &info) { return std::string(info.param.name); });

// Threads count against the user's process limit: those that cannot be had fail the file in hand, not the batch.
TEST_F(MorvideTraceFaults, ProcessLimitThatRefusesThreadsFailsFilesNotTheBatch)
{
    if (const QString reason = whyNotAsAnotherUser(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    openFolders();
    const QStringList inputs = pictures(6);
    // The main thread, the progress ticker and two workers; the other six workers are refused. The places left
    // for engines depend on timing: each file is converted or reported with its reason.
    launcher = QStringList { "prlimit", "--nproc=5:5", "--" } + asUser(LimitedUser);
    const Outcome result = run(QStringList { "-j", "8" } + inputs);

    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("terminate")) << result.err.toStdString();
    for (const QString &input : inputs) {
        const QString svg = path(QFileInfo(input).completeBaseName() + ".svg");
        if (QFile::exists(svg))
            EXPECT_TRUE(read(svg).contains("<path")) << input.toStdString();
        else
            EXPECT_TRUE(result.err.contains("morvide-trace: " + input + ": ")) << result.err.toStdString();
    }
    EXPECT_TRUE(filesIn(temp.path()).isEmpty()) << filesIn(temp.path()).join(", ").toStdString();
}

// A file its owner may not write is not replaced behind the mode's back.
TEST_F(MorvideTraceFaults, ReadOnlyTargetIsRefusedWithTheReason)
{
    if (const QString reason = whyNotAsAnotherUser(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    openFolders();
    copyFixture("rectangle.bmp");
    const QStringList targets = { path("kept.svg"), path("kept.pdf") };
    for (const QString &target : targets) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept as it is");
        file.close();
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), Nobody, Nobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    }
    launcher = asUser(Nobody);
    for (const QString &target : targets) {
        const Outcome result = run({ "-o", target, "rectangle.bmp" });
        EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString("Unable to open file \"%1\": Permission denied").arg(target)))
            << result.err.toStdString();
        EXPECT_EQ(read(target), "kept as it is");
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList({ "kept.pdf", "kept.svg", "rectangle.bmp" }));
}

TEST_F(MorvideTraceFaults, FullDiskFailsTheFileAndKeepsTheOldResult)
{
    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    copyFixture("rectangle.bmp");
    {
        QFile old(disk.filePath("rectangle.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the PDF made yesterday");
    }
    disk.fill();
    const Outcome result = run({ "-f", "pdf", "-d", disk.path(), "rectangle.bmp" });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("rectangle.bmp: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("No space left on device")) << result.err.toStdString();
    EXPECT_EQ(read(disk.filePath("rectangle.pdf")), "the PDF made yesterday");
    EXPECT_EQ(disk.entries(), QStringList { "rectangle.pdf" });
}

struct FillingDiskCase
{
    const char *name;
    bool temporaryFolder; // else the results' folder
};

void PrintTo(const FillingDiskCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceFillingDisk : public MorvideTraceFaults, public testing::WithParamInterface<FillingDiskCase>
{
};

// A disk with room left, but not enough: the system writes part of what is asked and then refuses, and the message
// gives its reason, not Qt's "Unknown error" for the short write.
TEST_P(MorvideTraceFillingDisk, NamesTheReason)
{
    const SmallTmpfs disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    // Blocks of ink at random: a 1-bit bitmap of 125 kB and a drawing of several hundred.
    QImage picture(1000, 1000, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); y += 8) {
        for (int x = 0; x < picture.width(); x += 8) {
            if (random.bounded(2))
                painter.fillRect(x, y, 8, 8, Qt::black);
        }
    }
    painter.end();
    ASSERT_TRUE(picture.save(path("blocks.png")));

    if (GetParam().temporaryFolder)
        temporaryFolder = disk.path();
    const Outcome result = run({ "-q", "-d", GetParam().temporaryFolder ? path("out") : disk.path(), "blocks.png" });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("No space left on device")) << result.err.toStdString();
    EXPECT_TRUE(disk.entries().isEmpty()) << disk.entries().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, MorvideTraceFillingDisk,
    testing::Values(FillingDiskCase { "results", false }, FillingDiskCase { "temporaryFiles", true }),
    [](const auto &info) { return std::string(info.param.name); });

struct UndecodableNameCase
{
    const char *name;
    const char *given; // after the program in a shell command; the name is $1
};

void PrintTo(const UndecodableNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceUndecodableName : public MorvideTrace, public testing::WithParamInterface<UndecodableNameCase>
{
};

// A name in Latin-1, not UTF-8, which Qt cannot keep: refused by its name, not "no such file" or an empty folder.
TEST_P(MorvideTraceUndecodableName, IsRefusedByItsName)
{
    const std::string latin1 = "\xe9t\xe9.bmp";
    const std::string file = dir.path().toStdString() + "/" + latin1;
    std::filesystem::copy_file(fixture("rectangle.bmp").toStdString(), file);
    // The shell hands the name's bytes over as they are; QProcess could not.
    launcher = { "bash", "-c", QString("program=$0; set -- \"$(printf '\\351t\\351.bmp')\"; ") + GetParam().given };
    const Outcome result = run({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("t\ufffd.bmp: the name is not valid UTF-8, and cannot be opened; rename the file"))
        << result.err.toStdString();
    std::filesystem::remove(file); // the temporary folder cannot see it either
}

INSTANTIATE_TEST_SUITE_P(Ways, MorvideTraceUndecodableName,
    testing::Values(UndecodableNameCase { "onTheCommandLine", "\"$program\" \"$1\"" },
        UndecodableNameCase { "inAFolder", "\"$program\" ." }),
    [](const auto &info) { return std::string(info.param.name); });

struct MissingModuleCase
{
    const char *name;
    QString module; // the one left out
    QString purpose; // what its messages say it gives
    QList<QStringList> tracing; // traces that do not need it
    QList<QStringList> failing; // and those that do, each of rectangle.bmp
};

void PrintTo(const MissingModuleCase &missing, std::ostream *out)
{
    *out << missing.name;
}

class MorvideTraceMissingModule : public MorvideTrace, public testing::WithParamInterface<MissingModuleCase>
{
};

// Each module is loaded when first needed: a copy of the program without one still traces, and only what needs it
// fails, naming what is missing.
TEST_P(MorvideTraceMissingModule, FailsOnlyWhatNeedsIt)
{
    const MissingModuleCase &missing = GetParam();
    const QString folder = path("program");
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList modules = { "morvide-filters.so", "morvide-pictures.so" };
    modules.removeOne(missing.module);
    placeProgramIn(folder, modules);
    ASSERT_TRUE(QFile::link(realEngine(), Morvide::enginePathIn(folder)));
    copyFixture("rectangle.bmp");
    // A transparent PNG and a JPEG, which the core decodes itself.
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(10, 10, 20, 10, Qt::darkBlue);
    ASSERT_TRUE(picture.save(path("transparent.png")));
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGB888).save(path("photo.jpg")));

    for (const QStringList &arguments : missing.tracing) {
        const Outcome traced = run(QStringList { "-q", "-o", "traced.svg" } + arguments);
        EXPECT_EQ(traced.exitCode, 0) << arguments.join(' ').toStdString() << ": " << traced.err.toStdString();
        EXPECT_TRUE(read(path("traced.svg")).contains("<path")) << arguments.join(' ').toStdString();
        QFile::remove(path("traced.svg"));
    }
    for (const QStringList &arguments : missing.failing) {
        const Outcome result = run(QStringList { "-o", "failed.svg" } + arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains("rectangle.bmp: " + missing.purpose + " could not be loaded: "))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(folder + "/modules/" + missing.module + " is missing"))
            << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("failed.svg")));
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, MorvideTraceMissingModule,
    testing::Values(MissingModuleCase { "filters", "morvide-filters.so", "The image filters", { { "rectangle.bmp" } },
                        { { "--centreline", "rectangle.bmp" }, { "--flatten", "20", "rectangle.bmp" } } },
        MissingModuleCase { "pictures", "morvide-pictures.so", "The picture readers",
            { { "--colours", "4", "transparent.png" }, { "photo.jpg" }, { "--centreline", "transparent.png" } },
            { { "rectangle.bmp" } } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
