#include "colourpictures.h"
#include "morvidetrace.h"
#include "pictureopening.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <filesystem>

namespace {

// The report's lines, one JSON object each.
QList<QJsonObject> reportLines(const QByteArray &report)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : report.split('\n')) {
        // The newline that ends the report leaves an empty last piece, which is no line. A line
        // cut off half-way does count: it parses to an empty object, which has no status, so a
        // comparison of counts by status brings it to light.
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

// The inputs the report gives this status, sorted.
QStringList inputsWith(const QList<QJsonObject> &lines, const QString &status)
{
    QStringList inputs;
    for (const QJsonObject &line : lines) {
        if (line["status"].toString() == status)
            inputs << line["input"].toString();
    }
    // Sorted because jobs running side by side may finish in any order. Duplicates stay in, so a
    // picture converted twice makes the list differ from the expected one.
    inputs.sort();
    return inputs;
}

// The separator follows each name, the last one too, as find -print and find -print0 write their
// lists.
QByteArray joined(const QStringList &names, char separator)
{
    QByteArray bytes;
    for (const QString &name : names)
        bytes += QFile::encodeName(name) + separator;
    return bytes;
}

// Base of the batch tests. Its helpers that return a value check with EXPECT, since GoogleTest's
// ASSERT macros can only leave a function that returns void.
class MorvideTraceBatch : public MorvideTrace
{
protected:
    // Pictures that differ from each other, so that a result put in the wrong place shows.
    QStringList drawPictures(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            QImage picture(64, 48, QImage::Format_RGB888);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            // The place and height of the rectangle follow from i: picture 0 has it at (4, 4), 12
            // high; picture 31 at (5, 14), 15 high. Up to the 40 pictures drawn here it stays
            // within the 64 x 48 image, so no two pictures are alike.
            painter.fillRect(4 + i % 30, 4 + i / 30 * 10, 20, 12 + i % 7, Qt::black);
            painter.end();
            // Padded to two digits, so that sorting by name is sorting by number: scan 02.png
            // comes before scan 10.png.
            const QString name = QString("scan %1.png").arg(i, 2, 10, QChar('0'));
            EXPECT_TRUE(picture.save(path(name)));
            names << name;
        }
        return names;
    }

    // Replaces a file that is already there, which the shard test uses to give each run its own
    // list. A failed ASSERT leaves only this function; the test itself goes on.
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The program in folder beside a stand-in engine that takes seconds a picture and writes a PDF, as the program
    // looks for its engine; the environment to run it with.
    QProcessEnvironment withSlowEngine(const QTemporaryDir &folder, const char *seconds)
    {
        // The caller owns folder and has to keep it until its last run, since the program and the
        // engine are started from there.
        placeProgramIn(folder.path());
        EXPECT_TRUE(QFile::copy(fakeEngine(), folder.filePath(Morvide::EngineFileName)));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program's temporary files go to a folder of the test's own, so that a test can check
        // that none is left behind.
        environment.insert("TEMP", temp.path());
        environment.insert("FAKE_ENGINE_SLEEP", seconds);
        environment.insert("FAKE_ENGINE_OUTPUT", "%PDF-1.4\n%%EOF\n");
        return environment;
    }

    // Every file under folder with its bytes.
    std::map<QString, QByteArray> contents(const QString &folder) const
    {
        // Keyed by name, so that comparing two folders' maps compares both the names and the
        // bytes.
        std::map<QString, QByteArray> files;
        for (const QString &name : filesIn(folder))
            files[name] = read(QDir(folder).filePath(name));
        return files;
    }
};

// The same 40 pictures are converted once in a single run and once as three shares into one common
// folder. The two folders have to match byte for byte, and the three reports together have to name
// each picture once.
TEST_F(MorvideTraceBatch, ShardsTogetherConvertEachPictureOnceAsOneRunDoes)
{
    const QStringList pictures = drawPictures(40);
    writeFile("list.txt", joined(pictures, '\n'));
    const Outcome whole = run({ "--files-from", "list.txt", "-d", "whole", "-q" });
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();

    QList<QJsonObject> reported;
    QList<int> shareSizes;
    for (int k = 1; k <= 3; ++k) {
        // Each machine's list in an order of its own: the shares come from the sorted list.
        QStringList list = pictures;
        // The list starts at picture 7, 14 and 21 in turn, and the second one also runs backwards.
        // Shares cut from the list as given would overlap and leave pictures out.
        std::rotate(list.begin(), list.begin() + 7 * k, list.end());
        if (k == 2)
            std::reverse(list.begin(), list.end());
        writeFile("list.txt", joined(list, '\n'));
        const QString report = QString("shard %1.jsonl").arg(k);
        const QString share = QString("%1/3").arg(k);
        const Outcome shard = run({ "--files-from", "list.txt", "--shard", share, "-d", "shards", "--report", report });
        ASSERT_EQ(shard.exitCode, 0) << shard.err.toStdString();
        const QList<QJsonObject> lines = reportLines(read(path(report)));
        shareSizes << int(lines.size());
        reported << lines;
    }

    EXPECT_EQ(filesIn(path("whole")).size(), 40);
    EXPECT_EQ(contents(path("shards")), contents(path("whole")));
    QStringList sorted = pictures;
    sorted.sort();
    EXPECT_EQ(inputsWith(reported, "ok"), sorted) << "every picture converted exactly once";
    // 40 pictures in 3 shares: 13 each, and the one left over goes to the first.
    EXPECT_EQ(shareSizes, QList<int>({ 14, 13, 13 }));
    // Searched for by name, because its place among the report lines is not fixed.
    const auto first = std::find_if(reported.cbegin(), reported.cend(),
        [](const QJsonObject &line) { return line["input"].toString() == "scan 00.png"; });
    ASSERT_NE(first, reported.cend());
    EXPECT_EQ((*first)["output"].toString(), "shards/scan 00.svg");
    EXPECT_TRUE((*first)["error"].isNull());
    EXPECT_GE((*first)["seconds"].toDouble(), 0);
}

// The names in listed go to standard input, each followed by separator; those in onCommandLine are
// given as arguments after the options.
struct ListCase
{
    const char *name;
    char separator;
    QStringList extraArguments;
    QStringList listed;
    QStringList onCommandLine;
};

// GoogleTest calls this to print the parameter of a failed case; without it the message would show
// the bytes of the struct. The other case types below have one for the same reason.
void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceLists : public MorvideTraceBatch, public testing::WithParamInterface<ListCase>
{
};

// Names go from the list to the program whole: no shell, no splitting at blanks, no expansion of $2.
TEST_P(MorvideTraceLists, NamesOnStandardInputStayWhole)
{
    const ListCase &c = GetParam();
    // One fixture under all the names: only the names matter here, not what the pictures show.
    for (const QString &name : c.listed + c.onCommandLine)
        copyFixture("rectangle.bmp", name);
    const Outcome result = run(c.extraArguments + QStringList { "--files-from", "-", "-d", "out" } + c.onCommandLine,
        QProcessEnvironment::systemEnvironment(), joined(c.listed, c.separator));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QStringList expected;
    // The last four characters are the .bmp, so two words.bmp is expected as two words.svg.
    for (const QString &name : c.listed + c.onCommandLine)
        expected << name.chopped(4) + ".svg";
    expected.sort();
    EXPECT_EQ(filesIn(path("out")), expected);
    // A result has to hold a drawn path, so a file that was merely created under the right name is
    // not enough.
    for (const QString &name : expected)
        EXPECT_TRUE(read(QDir(path("out")).filePath(name)).contains("<path")) << name.toStdString();
}

// The name with a line break in it can only be listed with NUL as the separator, so it stands in
// the first case alone. -dash.bmp shows that a listed name is not taken for an option. The second
// case mixes a list with a name given as an argument.
INSTANTIATE_TEST_SUITE_P(Separators, MorvideTraceLists,
    testing::Values(
        ListCase { "nulSeparated", '\0', { "-0" },
            { "two words.bmp", "it's \"quoted\".bmp", "$2 and $1.bmp", "line\nbreak.bmp", " lead.bmp", "-dash.bmp" },
            {} },
        ListCase {
            "oneALineWithPathsGivenToo", '\n', {}, { "two words.bmp", "$2 `x`.bmp", "a;b|c.bmp" }, { "given.bmp" } }),
    [](const auto &info) { return std::string(info.param.name); });

// A list as it may come from elsewhere: written on Windows, with NUL characters but no -0, or no list at all.
struct ListFileCase
{
    const char *name;
    QByteArray bytes;
    // 0 for a list that is read, 2 for one that is refused as a usage error.
    int exitCode;
    QString message;
};

void PrintTo(const ListFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceListFiles : public MorvideTraceBatch, public testing::WithParamInterface<ListFileCase>
{
};

// Two pictures are ready in each case, and only the bytes of the list differ, so the outcome
// depends on how the list is read.
TEST_P(MorvideTraceListFiles, AreReadOrRefusedSayingWhy)
{
    const ListFileCase &c = GetParam();
    copyFixture("rectangle.bmp", "one.bmp");
    copyFixture("rectangle.bmp", "two.bmp");
    writeFile("list.txt", c.bytes);
    const Outcome result = run({ "--files-from", "list.txt" });
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    // Told in a line or two, never the whole of a line that is no name.
    EXPECT_LT(result.err.size(), 400) << result.err.left(400).toStdString();
    // two.bmp is the last name in the lists that have names, so its result shows that the list was
    // read to the end; after a refusal there must be none.
    EXPECT_EQ(QFile::exists(path("two.svg")), c.exitCode == 0);
}

// The length 16 is given because a QByteArray made from a plain literal ends at the first NUL: 7 +
// 1 + 7 + 1 bytes, where only the first 7 would be left. The third case is one line of 300000
// bytes without a separator, which the message may describe but not repeat.
INSTANTIATE_TEST_SUITE_P(Lists, MorvideTraceListFiles,
    testing::Values(ListFileCase { "windowsLineEnds", "one.bmp\r\ntwo.bmp\r\n", 0,
                        "warning: the list \"list.txt\" has Windows line ends: the carriage returns were taken off" },
        ListFileCase { "nulWithout0", QByteArray("one.bmp\0two.bmp\n", 16), 2,
            "the list \"list.txt\" holds NUL characters: give -0" },
        ListFileCase { "noListOfNames", QByteArray(300000, 'x'), 2,
            "the list \"list.txt\" has a line of 300000 bytes, longer than any file name" }),
    [](const auto &info) { return std::string(info.param.name); });

// The program and a stand-in engine that takes a moment per picture, side by side as the program looks for its
// engine.
TEST_F(MorvideTraceBatch, InterruptedBatchRestartedWithSkipExistingConvertsOnlyTheRest)
{
    const QTemporaryDir programFolder;
    // At 0.2 seconds a picture and two jobs, twelve pictures take more than a second, which leaves
    // time to stop the batch after the first few.
    QProcessEnvironment environment = withSlowEngine(programFolder, "0.2");
    environment.insert("FAKE_ENGINE_RUNS", path("runs.txt"));
    const QStringList pictures = drawPictures(12);
    const QStringList arguments = QStringList { "-j", "2", "-f", "pdf", "-d", "out", "--skip-existing" } + pictures;

    // Started by hand, since run gives back the outcome of a finished program and this one has to
    // be stopped while it works.
    QProcess batch;
    batch.setProcessEnvironment(environment);
    batch.setWorkingDirectory(dir.path());
    batch.start(program, arguments + QStringList { "--report", "first.jsonl" });
    ASSERT_TRUE(batch.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // Waits for four pictures in the report rather than for a fixed time, so that something is
    // done and something is left on a slow machine too. The 20 seconds end the wait if the report
    // never grows; the checks below then tell.
    while (reportLines(read(path("first.jsonl"))).size() < 4 && clock.elapsed() < 20000)
        QThread::msleep(10);
    ::kill(pid_t(batch.processId()), SIGTERM);
    ASSERT_TRUE(batch.waitForFinished(10000));
    // For a program ended by a signal QProcess gives CrashExit, with the signal's number as the
    // exit code. A program that caught SIGTERM and then returned normally would fail here.
    EXPECT_EQ(batch.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(batch.exitCode(), SIGTERM);

    const QList<QJsonObject> first = reportLines(read(path("first.jsonl")));
    const QStringList done = inputsWith(first, "ok");
    ASSERT_EQ(done.size(), first.size()) << "the report names the files done, each as done";
    ASSERT_LT(done.size(), pictures.size()) << "the batch should have been stopped half-way";
    // Results and report lines have to agree in number: a result without its line would be a file
    // that the report does not know of, perhaps one written only in part.
    EXPECT_EQ(filesIn(path("out")).size(), done.size()) << filesIn(path("out")).join(", ").toStdString();
    EXPECT_TRUE(filesIn(temp.path()).isEmpty()) << filesIn(temp.path()).join(", ").toStdString();
    // Runs cut off by the signal may be counted here as well, so the second batch is judged by the
    // difference and not by the total.
    const qsizetype runsBefore = read(path("runs.txt")).count('\n');

    const Outcome again = run(arguments + QStringList { "--report", "second.jsonl" }, environment);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QList<QJsonObject> second = reportLines(read(path("second.jsonl")));
    EXPECT_EQ(inputsWith(second, "skipped"), done);
    EXPECT_EQ(inputsWith(second, "ok").size() + done.size(), pictures.size());
    // With 5 pictures done before the signal, the second batch may start the engine 7 times and no
    // more.
    EXPECT_EQ(read(path("runs.txt")).count('\n') - runsBefore, pictures.size() - done.size())
        << "nothing converted twice";
    EXPECT_EQ(filesIn(path("out")).size(), pictures.size());
    EXPECT_TRUE(again.err.contains(QString("%1 of 12 images skipped").arg(done.size()))) << again.err.toStdString();
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

// Both pictures get a result first. Then only the first picture is made newer than its result, so
// the second run has to convert that one and skip the other.
TEST_F(MorvideTraceBatch, SkipsOnlyAResultNewerThanItsPicture)
{
    const QStringList pictures = drawPictures(2);
    ASSERT_EQ(run(QStringList { "-q", "-d", "out" } + pictures).exitCode, 0);
    // The first picture changes after its result was written; the second's result stays newer.
    QFile changed(path(pictures[0]));
    // ReadWrite keeps the picture's bytes, where WriteOnly would empty the file. setFileTime needs
    // the file open.
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    // A minute ahead, so that the picture is newer than its result however coarse the file
    // system's times are.
    ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    changed.close();

    const Outcome result = run(QStringList { "--skip-existing", "--report", "-", "-d", "out" } + pictures);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QList<QJsonObject> lines = reportLines(result.out.toUtf8());
    EXPECT_EQ(inputsWith(lines, "ok"), QStringList { pictures[0] });
    EXPECT_EQ(inputsWith(lines, "skipped"), QStringList { pictures[1] });
}

// One good picture, one file that is no image despite its name, and one that does not exist. The
// bad ones must not keep the rest from being converted, but they make the exit code 1.
TEST_F(MorvideTraceBatch, ReportNamesEachFailureWithItsReason)
{
    copyFixture("rectangle.bmp");
    copyFixture("text-named.png");
    // The report may be kept in the results' folder, which the batch makes.
    const Outcome result = run(
        { "-d", "out", "--report", "out/report.jsonl", "-j", "1", "rectangle.bmp", "text-named.png", "missing.png" });
    EXPECT_EQ(result.exitCode, 1);
    const QList<QJsonObject> lines = reportLines(read(path("out/report.jsonl")));
    // The run has one job, so the lines are checked by their place, in the order of the arguments.
    ASSERT_EQ(lines.size(), 3) << result.err.toStdString();
    EXPECT_EQ(lines[0]["status"].toString(), "ok");
    EXPECT_TRUE(lines[0]["warning"].isNull());
    EXPECT_EQ(lines[1]["status"].toString(), "failed");
    EXPECT_EQ(lines[1]["error"].toString(), "not an image that can be read");
    // A key that is missing reads as Undefined, which is not equal to Null. The field therefore
    // has to be in the report with the value null; isNull is just as strict.
    EXPECT_EQ(lines[1]["empty"], QJsonValue(QJsonValue::Null));
    EXPECT_EQ(lines[2]["input"].toString(), "missing.png");
    EXPECT_EQ(lines[2]["output"].toString(), "out/missing.svg");
    EXPECT_EQ(lines[2]["error"].toString(), "no such file");
}

// Each result's size, and the drawing's paths where it was traced as SVG, in colour too; an engine's own export in
// black and white is not, and gives no count.
TEST_F(MorvideTraceBatch, ReportGivesEachResultsBytesAndPaths)
{
    copyFixture("rectangle.bmp");
    ASSERT_TRUE(colourLogo().save(path("logo.png")));
    struct Case
    {
        QStringList options;
        const char *output;
        bool traced;
    };
    QMap<QString, int> paths;
    // Each output name appears once, so the runs can share a folder and paths can keep the counts
    // by name. The plain PDF is the one case without a count.
    for (const Case &c : { Case { { "rectangle.bmp" }, "rectangle.svg", true },
             Case { { "-f", "pdf", "rectangle.bmp" }, "rectangle.pdf", false },
             Case { { "--colours", "3", "logo.png" }, "logo.svg", true },
             Case { { "--colours", "3", "-f", "pdf", "logo.png" }, "logo.pdf", true } }) {
        const Outcome result = run(QStringList { "--report", "-" } + c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QList<QJsonObject> lines = reportLines(result.out.toUtf8());
        ASSERT_EQ(lines.size(), 1);
        const QByteArray written = read(path(c.output));
        // The fallback -1 can match no file size, so a report without the number fails even if the
        // file is empty.
        EXPECT_EQ(lines[0]["bytes"].toInteger(-1), written.size()) << c.output;
        EXPECT_EQ(lines[0]["paths"].isNull(), !c.traced) << c.output;
        if (QByteArray(c.output).endsWith(".svg")) {
            EXPECT_EQ(lines[0]["paths"].toInt(), written.count("<path")) << c.output;
        }
        // toInt turns null into 0, so the plain PDF is entered as 0; that entry is not compared
        // with anything.
        paths[c.output] = lines[0]["paths"].toInt();
    }
    EXPECT_GT(paths["logo.svg"], 3);
    EXPECT_EQ(paths["logo.pdf"], paths["logo.svg"]) << "the PDF is drawn from the same drawing";

    // A picture that fails has no result to measure, so both fields are null and not 0.
    const Outcome failed = run({ "--report", "-", "missing.png" });
    const QList<QJsonObject> lines = reportLines(failed.out.toUtf8());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0]["bytes"].isNull());
    EXPECT_TRUE(lines[0]["paths"].isNull());
}

// The arguments of a run that has to be refused, the file that has to survive it, and a part of
// the message that says why.
struct ReportCase
{
    const char *name;
    QStringList arguments;
    const char *kept; // the file the report would have replaced
    const char *reason;
};

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceReportRefused : public MorvideTraceBatch, public testing::WithParamInterface<ReportCase>
{
};

// A report names no file of the batch: a usage error, with the file kept as it was and nothing converted.
TEST_P(MorvideTraceReportRefused, KeepsTheFileItNames)
{
    const ReportCase &c = GetParam();
    drawPictures(2);
    writeFile("list.txt", "scan 01.png\n");
    // Converted beforehand, so that scan 01.svg exists for the links to point to. scan 00.png is
    // left unconverted on purpose: the absence of its result at the end shows that the refused run
    // converted nothing.
    ASSERT_EQ(run({ "-q", "scan 01.png" }).exitCode, 0);
    // The target is a relative name, which the system resolves from the folder of the link, so it
    // points to the picture beside it.
    ASSERT_TRUE(QFile::link("scan 00.png", path("picture.jsonl")));
    ASSERT_TRUE(QFile::link("scan 01.svg", path("result.jsonl")));
    // Other names of the same files, which no path resolves to them.
    std::filesystem::create_hard_link(path("scan 00.png").toStdString(), path("picture-hard.jsonl").toStdString());
    // A hard link has no target to follow. That both names mean one file shows only when the files
    // themselves are compared, not their paths.
    std::filesystem::create_hard_link(path("list.txt").toStdString(), path("list-hard.jsonl").toStdString());
    std::filesystem::create_hard_link(path("scan 01.svg").toStdString(), path("result-hard.jsonl").toStdString());
    const QByteArray before = read(path(c.kept));
    // With an empty file the comparison after the run would prove nothing.
    ASSERT_FALSE(before.isEmpty());

    const Outcome result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(c.reason)) << result.err.toStdString();
    EXPECT_EQ(read(path(c.kept)), before);
    EXPECT_FALSE(QFile::exists(path("scan 00.svg")));
}

// The cases name a picture, the list or a result: by its own name, through a symbolic link, or
// through a hard link. For a result the run also has to include the picture it comes from, which
// is why scan 01.png is among those arguments.
INSTANTIATE_TEST_SUITE_P(Names, MorvideTraceReportRefused,
    testing::Values(
        // The shell's expansion of --report *.png hands the first picture to --report.
        ReportCase { "aPicturesName", { "--report", "scan 00.png", "scan 01.png" }, "scan 00.png",
            "is named as a picture or a drawing" },
        ReportCase { "theList", { "--files-from", "list.txt", "--report", "list.txt", "scan 00.png" }, "list.txt",
            "would replace the list it reads" },
        ReportCase { "anInputThroughALink", { "--report", "picture.jsonl", "scan 00.png" }, "scan 00.png",
            "would replace the image scan 00.png" },
        ReportCase { "aResultThroughALink", { "--report", "result.jsonl", "scan 00.png", "scan 01.png" }, "scan 01.svg",
            "would be replaced by the result of scan 01.png" },
        ReportCase { "anInputThroughAHardLink", { "--report", "picture-hard.jsonl", "scan 00.png" }, "scan 00.png",
            "would replace the image scan 00.png" },
        ReportCase { "theListThroughAHardLink",
            { "--files-from", "list.txt", "--report", "list-hard.jsonl", "scan 00.png" }, "list.txt",
            "would replace the list it reads" },
        ReportCase { "aResultThroughAHardLink", { "--report", "result-hard.jsonl", "scan 00.png", "scan 01.png" },
            "scan 01.svg", "would be replaced by the result of scan 01.png" }),
    [](const auto &info) { return std::string(info.param.name); });

// On Linux every write to /dev/full fails with "No space left on device", which plays a full disk
// without filling one. The run fails, yet the picture still gets its result.
TEST_F(MorvideTraceBatch, ReportThatCannotBeWrittenFailsTheRunByName)
{
    if (!QFileInfo("/dev/full").exists())
        GTEST_SKIP() << "no /dev/full here";
    drawPictures(1);
    const Outcome result = run({ "--report", "/dev/full", "scan 00.png" });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("cannot write the report \"/dev/full\": No space left on device"))
        << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("scan 00.svg"))) << "the batch goes on";
}

// morvide-trace --report - | head -1: the batch ends as SIGPIPE ends it, its engines and temporary files gone.
TEST_F(MorvideTraceBatch, ReaderOfTheReportGoneEndsTheBatchCleanly)
{
    // At 0.3 seconds a picture and two jobs, eight pictures take more than a second, so plenty is
    // left to do when head goes away after the first line.
    const QTemporaryDir programFolder;
    const QProcessEnvironment environment = withSlowEngine(programFolder, "0.3");
    const QStringList pictures = drawPictures(8);

    // The shell's pipe, so that the reader's end is really closed; the status is morvide-trace's.
    launcher = { "bash", "-c", "\"$@\" | head -n 1; exit ${PIPESTATUS[0]}", "bash" };
    const Outcome result = run(QStringList { "-q", "-j", "2", "-f", "pdf", "--report", "-" } + pictures, environment);
    // A shell gives 128 plus the signal's number for a command that a signal ended, so SIGPIPE,
    // 13, gives 141. Without PIPESTATUS the launcher would return the status of head instead.
    EXPECT_EQ(result.exitCode, 128 + SIGPIPE);
    EXPECT_EQ(result.out.count('\n'), 1);
    EXPECT_EQ(result.err, QString()) << "a closed pipe is no failure to tell";
    // No -d is given here, so the results lie beside the pictures in the test's folder.
    EXPECT_LT(filesIn(dir.path()).filter(".pdf").size(), pictures.size()) << "the batch should have stopped";
    EXPECT_TRUE(filesIn(temp.path()).isEmpty()) << filesIn(temp.path()).join(", ").toStdString();
}

// results is in sorted order, as the test sorts what it finds before comparing.
struct SubfolderCase
{
    const char *name;
    QStringList arguments;
    QStringList results; // every file under out, by its path there
};

void PrintTo(const SubfolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceSubfolders : public MorvideTraceBatch, public testing::WithParamInterface<SubfolderCase>
{
};

// With -d, a picture found in a folder's subfolders keeps them under the output folder, counted from the folder
// given, so that two pictures of one name in two subfolders do not meet; each result is its own picture's.
TEST_P(MorvideTraceSubfolders, KeepTheirPlaceUnderTheOutputFolder)
{
    // Three pictures that differ, two of which are then given the same name in different
    // subfolders. If their results were swapped, the comparison of bytes below would show it.
    const QStringList pictures = drawPictures(3);
    ASSERT_TRUE(QDir().mkpath(path("pictures/icons")));
    ASSERT_TRUE(QDir().mkpath(path("pictures/photos")));
    ASSERT_TRUE(QFile::rename(path(pictures[0]), path("pictures/icons/coffee.png")));
    ASSERT_TRUE(QFile::rename(path(pictures[1]), path("pictures/photos/coffee.png")));
    ASSERT_TRUE(QFile::rename(path(pictures[2]), path("pictures/top.png")));

    const Outcome result = run(GetParam().arguments + QStringList { "--report", "report.jsonl" });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QStringList results;
    // Goes down into subfolders and keeps the path below out, as in icons/coffee.svg, since the
    // place of a result is what is tested.
    for (QDirIterator found(path("out"), QDir::Files, QDirIterator::Subdirectories); found.hasNext();)
        results << QDir(path("out")).relativeFilePath(found.next());
    results.sort();
    EXPECT_EQ(results, GetParam().results);
    const QList<QJsonObject> lines = reportLines(read(path("report.jsonl")));
    EXPECT_EQ(lines.size(), results.size());
    for (const QJsonObject &line : lines) {
        const QString input = line["input"].toString();
        // Each input is converted once more by itself, and the batch's result has to have the same
        // bytes. alone.svg lies outside out and is written anew for each line.
        ASSERT_EQ(run({ "-o", "alone.svg", input }).exitCode, 0) << input.toStdString();
        EXPECT_EQ(read(path(line["output"].toString())), read(path("alone.svg"))) << input.toStdString();
    }
}

// The same pictures give different places depending on the folder named: icons/coffee.svg when
// pictures is given, plain coffee.svg when pictures/icons/ is. A file named directly keeps no
// folder at all.
INSTANTIATE_TEST_SUITE_P(Folders, MorvideTraceSubfolders,
    testing::Values(SubfolderCase { "recursive", { "-r", "-d", "out/", "pictures" },
                        { "icons/coffee.svg", "photos/coffee.svg", "top.svg" } },
        SubfolderCase { "fromASubfolder", { "-r", "-d", "out", "pictures/icons/" }, { "coffee.svg" } },
        SubfolderCase { "notRecursive", { "-d", "out", "pictures" }, { "top.svg" } },
        SubfolderCase { "filesGivenOneByOne", { "-d", "out", "pictures/icons/coffee.png", "pictures/top.png" },
            { "coffee.svg", "top.svg" } }),
    [](const auto &info) { return std::string(info.param.name); });

// The arguments of a run and the message expected for the picture whose result cannot be written,
// which names the picture, the result and what stands in its way.
struct ConflictCase
{
    const char *name;
    QStringList arguments;
    const char *error;
};

void PrintTo(const ConflictCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceConflicts : public MorvideTraceBatch, public testing::WithParamInterface<ConflictCase>
{
};

// Two pictures of one name in two folders, a picture that is also the result of another, one picture given twice.
TEST_P(MorvideTraceConflicts, FailsTheFileWhoseResultIsTaken)
{
    const ConflictCase &c = GetParam();
    QDir(dir.path()).mkpath("a");
    QDir(dir.path()).mkpath("b");
    copyFixture("rectangle.bmp", "a/x.bmp");
    copyFixture("rectangle.bmp", "b/x.bmp");
    // The picture in PGM form, so that a run with -f pgm on a/x.bmp would write its result over a
    // file that is itself an input.
    Morvide::loadSourceImage(fixture("rectangle.bmp")).picture.toImage().save(path("a/x.pgm"));
    // A result that is already there as another name of its own picture.
    std::filesystem::create_hard_link(path("b/x.bmp").toStdString(), path("b/linked.bmp").toStdString());
    // linked.bmp, linked.svg and x.bmp are now three names of one file. Writing into linked.svg in
    // place would change the source picture, which the last check of the test looks for.
    std::filesystem::create_hard_link(path("b/x.bmp").toStdString(), path("b/linked.svg").toStdString());
    const QByteArray picture = read(path("b/x.bmp"));
    const Outcome result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(c.error)) << result.err.toStdString();
    EXPECT_EQ(read(path("b/x.bmp")), picture);
}

// The cases run with one job, so that it is settled which picture comes first and keeps the
// result, and which one is refused. Paths such as b/../a/x.pgm show that the files are compared,
// not the spelling of their names.
INSTANTIATE_TEST_SUITE_P(Lists, MorvideTraceConflicts,
    testing::Values(ConflictCase { "sameNameInOneFolder", { "-j", "1", "-d", "out", "a/x.bmp", "b/x.bmp" },
                        "b/x.bmp: the result \"out/x.svg\" is also the result of a/x.bmp" },
        ConflictCase { "sameNameInTwoFoldersGiven", { "-j", "1", "-d", "out", "a", "b" },
            "b/x.bmp: the result \"out/x.svg\" is also the result of a/x.bmp" },
        ConflictCase { "aSourceByAnotherPath", { "-j", "1", "-f", "pgm", "a/x.bmp", "b/../a/x.pgm" },
            "a/x.bmp: the result \"a/x.pgm\" would replace a source image" },
        ConflictCase { "resultNotYetWrittenByAnotherPath", { "-j", "1", "a/x.bmp", "b/../a/x.bmp" },
            "b/../a/x.bmp: the result \"b/../a/x.svg\" is also the result of a/x.bmp" },
        ConflictCase { "aSourceThroughAHardLink", { "-j", "1", "b/linked.bmp" },
            "b/linked.bmp: the result \"b/linked.svg\" would replace a source image" }),
    [](const auto &info) { return std::string(info.param.name); });

// Converted all the same, with a warning on standard error and in the report: a JPEG with bytes libjpeg passes
// over, and a picture with no ink.
TEST_F(MorvideTraceBatch, DamagedOrEmptyPicturesConvertWithAWarning)
{
    drawPictures(1);
    QImage blank(32, 32, QImage::Format_RGB888);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(path("blank.png")));
    ASSERT_TRUE(QImage(path("scan 00.png")).save(path("damaged.jpg")));
    QByteArray jpeg = read(path("damaged.jpg"));
    // A JPEG ends with the two bytes FF D9. Checked first, because the insertion below counts on
    // them being the last two.
    ASSERT_TRUE(jpeg.endsWith("\xff\xd9"));
    // Seven stray bytes go in just before the end marker. The picture data before them is
    // untouched, so the decoder can pass over them with a warning and still give the whole
    // picture.
    jpeg.insert(jpeg.size() - 2, QByteArray(7, '\x55'));
    writeFile("damaged.jpg", jpeg);

    // With one job the report's lines come in the order of the arguments: the damaged picture
    // first, the blank one second.
    const Outcome result = run({ "-j", "1", "--report", "-", "damaged.jpg", "blank.png" });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString damage = "extraneous bytes before marker 0xd9";
    EXPECT_TRUE(result.err.contains("damaged.jpg: warning: Corrupt JPEG data: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(damage)) << result.err.toStdString();
    const QList<QJsonObject> lines = reportLines(result.out.toUtf8());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["status"].toString(), "ok");
    EXPECT_TRUE(lines[0]["warning"].toString().contains(damage)) << lines[0]["warning"].toString().toStdString();
    // The two warnings are told apart by this field: the damaged picture still gives a drawing,
    // while the blank one gives an empty drawing that counts as ok.
    EXPECT_EQ(lines[0]["empty"], QJsonValue(false));
    EXPECT_EQ(lines[1]["status"].toString(), "ok");
    EXPECT_EQ(lines[1]["empty"], QJsonValue(true));
    EXPECT_EQ(lines[1]["warning"].toString(), "the drawing is empty: nothing in the picture counts as ink");
    EXPECT_TRUE(QFile::exists(path("damaged.svg")));
}

} // namespace
