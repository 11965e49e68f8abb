/*
 * Checks what a save leaves on disk: the content and mode of the target, and that a refused or
 * failed save keeps the old file and leaves nothing beside it. Pure functions on names and
 * argument templates are tested first, through tables. The rest builds on the Saving fixture,
 * which supplies a temporary folder, a small picture and a hand-made trace result, so that many
 * saves need no trace beforehand. SVG output is compared with that result byte for byte, while
 * other formats go through the real or the fake engine and are recognised by their content.
 */
#include "engineargs.h"
#include "error.h"
#include "filenames.h"
#include "saving.h"
#include "smalltmpfs.h"
#include "testsupport.h"
#include "trace.h"
#include "unevenpage.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <zlib.h>

using namespace Morvide;

namespace {

// A file that can't be opened reads as empty, so a missing target fails a comparison with expected
// content instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. The content is flushed
// when the QFile goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Unpacks the whole file and, if asked, tells whether it holds one gzip member or more. The
// content alone would not show this, as gzread() reads on through members that follow each other.
QByteArray gunzip(const QString &path, int *members = nullptr)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "rb");
    QByteArray content;
    char buffer[4096];
    // gzread() gives 0 at the end and a negative number on an error, and both end the loop.
    for (int n; (n = gzread(gz, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    gzclose(gz);
    // The search for the gzip signature starts at 10, past the fixed header, so the first member's
    // own signature is not found again. The answer 2 stands for two or more.
    if (members) {
        // A second member would follow the first member's 8-byte trailer.
        const QByteArray raw = readFile(path);
        *members = raw.indexOf("\x1f\x8b", 10) < 0 ? 1 : 2;
    }
    return content;
}

struct NameCase
{
    QString name;
    QString extension;
    QString quickSaveTarget;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name.toStdString();
}

class FileNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(FileNames, ExtensionAndQuickSaveTarget)
{
    EXPECT_EQ(fileExtension(GetParam().name), GetParam().extension);
    EXPECT_EQ(quickSaveTarget(GetParam().name), GetParam().quickSaveTarget);
}

// The extension begins at the last dot of the file name proper, after the last slash, backslash or
// drive colon, so the dot in "img.old" does not count. A dot that opens the name marks a hidden
// file and no extension: "D:.x" gains ".svg" and loses nothing. Only the last extension is
// replaced, "a.b.png" becoming "a.b.svg".
INSTANTIATE_TEST_SUITE_P(Cases, FileNames,
    testing::Values(NameCase { "C:\\img\\photo.PNG", ".PNG", "C:\\img\\photo.svg" },
        NameCase { "C:\\img\\a.b.png", ".png", "C:\\img\\a.b.svg" },
        NameCase { "C:\\img.old\\scan", "", "C:\\img.old\\scan.svg" },
        NameCase { "/home/me/img.old/scan", "", "/home/me/img.old/scan.svg" },
        NameCase { "/home/me/photo.PNG", ".PNG", "/home/me/photo.svg" },
        NameCase { "/home/me/.hidden", "", "/home/me/.hidden.svg" },
        NameCase { "/home/me/.hidden.png", ".png", "/home/me/.hidden.svg" },
        NameCase { "C:photo.jpg", ".jpg", "C:photo.svg" }, NameCase { "D:.x", "", "D:.x.svg" },
        NameCase { "relative/a $2.gif", ".gif", "relative/a $2.svg" }, NameCase { "", "", ".svg" }));

struct FormatCase
{
    QString name;
    SaveFormat format;
    QString backend;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name.toStdString();
}

class SaveFormats : public testing::TestWithParam<FormatCase>
{
};

TEST_P(SaveFormats, FollowTheLowerCasedExtension)
{
    EXPECT_EQ(saveFormatFor(GetParam().name), GetParam().format);
    EXPECT_EQ(engineBackendFor(GetParam().name), GetParam().backend);
}

// Any name that is neither SVG nor SVGZ goes to the engine, even with an extension the engine has
// no format for. Choosing the route does not validate the name; that happens in saveResult(). The
// backend is lower-cased and cut to 99 characters, as the 150 letters of the last case show.
INSTANTIATE_TEST_SUITE_P(Cases, SaveFormats,
    testing::Values(FormatCase { "/d/Drawing.SVG", SaveFormat::Svg, "svg" },
        FormatCase { "/d/Drawing.SvgZ", SaveFormat::Svgz, "svgz" },
        FormatCase { "/d/plan.PDF", SaveFormat::Engine, "pdf" },
        FormatCase { "/d/x.gimppath", SaveFormat::Engine, "gimppath" },
        FormatCase { "/d/photo.png", SaveFormat::Engine, "png" },
        FormatCase { "/d/noextension", SaveFormat::Engine, "" },
        FormatCase { "/d/x.svg.bak", SaveFormat::Engine, "bak" },
        FormatCase { "/d/x." + QString(150, u'Q'), SaveFormat::Engine, QString(99, u'q') }));

// "-W 20" would be 20 pixels to them: they keep the traced size, or the picture's where the proportions differ.
TEST(ExportArgumentTemplate, GivesBackendsThatCountInPixelsTheirOwnSize)
{
    TraceResult result;
    result.engineArgs = engineArgumentTemplate(3, 1);
    // rwidth() and rheight() return references, so the chain sets source and trace to the same
    // size. With equal proportions, the pixel backends get no size options at all.
    result.traceWidth = result.sourceSize.rwidth() = 640;
    result.traceHeight = result.sourceSize.rheight() = 480;
    for (const char *backend : { "pgm", "gimppath", "geojson" })
        EXPECT_EQ(exportArgumentTemplate(result, backend), "-t 3 -a 1 -b $3 -o \"$1\" \"$2\" ") << backend;
    for (const char *backend : { "pdf", "eps", "ps", "xfig", "svg" })
        EXPECT_EQ(exportArgumentTemplate(result, backend), result.engineArgs) << backend;

    // Now the trace is 550 x 200 for a picture of 1000 x 300. The pixel backends must get the
    // picture's own size to undo the distortion, while the others keep the template's inches.
    result.engineArgs = engineArgumentTemplate(3, 1, "-W 20 -H 6");
    result.sourceSize = QSize(1000, 300);
    result.traceWidth = 550;
    result.traceHeight = 200;
    EXPECT_EQ(exportArgumentTemplate(result, "pgm"), "-W 1000 -H 300 -t 3 -a 1 -b $3 -o \"$1\" \"$2\" ");
    EXPECT_EQ(exportArgumentTemplate(result, "pdf"), result.engineArgs);
}

class Saving : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running without a folder.
        ASSERT_TRUE(dir.isValid());
        picture = QImage(fixture("rectangle.bmp")).convertToFormat(QImage::Format_RGB888);
        result.engineArgs = engineArgumentTemplate(3, 1);
        // Trace and source sizes agree, as they do without smoothing, so exports need no
        // correction of their proportions.
        result.traceWidth = picture.width();
        result.traceHeight = picture.height();
        result.sourceSize = picture.size();
        result.svgData = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>\n";
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a temporary file left behind by a save shows up even if its
    // name begins with a dot.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Turns the outcome of a save into text: the message of an Error, or an empty string on
    // success. Exceptions of other types pass through and fail the test.
    QString saveError(const QString &target, const QString &engine = realEngine())
    {
        try {
            saveResult(target, engine, picture, result);
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir dir;
    QImage picture;
    TraceResult result;
};

// An SVG source would be its own Quick save target, directly, through a link or a hard link: it is refused and kept.
TEST_F(Saving, QuickSaveNeverReplacesItsSource)
{
    // The quick save target of "logo.svg" is "logo.svg" itself, so writing it would destroy the
    // source.
    writeFile(path("logo.svg"), "a drawing made by hand");
    EXPECT_THROW(quickSave(path("logo.svg"), result.svgData), Error);
    EXPECT_EQ(readFile(path("logo.svg")), "a drawing made by hand");

    writeFile(path("scan.png"), "a picture");
    // Here the target's name differs from the source's, but following the link leads back to the
    // picture.
    ASSERT_TRUE(QFile::link(path("scan.png"), path("scan.svg")));
    EXPECT_THROW(quickSave(path("scan.png"), result.svgData), Error);
    EXPECT_EQ(readFile(path("scan.png")), "a picture");

    // Another name of the same file, which no path resolves to it.
    writeFile(path("map.png"), "a picture");
    std::filesystem::create_hard_link(path("map.png").toStdString(), path("map.svg").toStdString());
    EXPECT_THROW(quickSave(path("map.png"), result.svgData), Error);
    EXPECT_EQ(readFile(path("map.png")), "a picture");

    // The ordinary case, with no file at the target, shows that the refusals above come from the
    // shared file and not from quick saving as such.
    writeFile(path("photo.png"), "a picture");
    quickSave(path("photo.png"), result.svgData);
    EXPECT_EQ(readFile(path("photo.svg")), result.svgData);
}

TEST_F(Saving, SvgIsWrittenByteForByteOverAnExistingFile)
{
    // The old content is the longer one in purpose: if the file were overwritten without being
    // cut, its tail would remain after the new drawing.
    writeFile(path("a.svg"), "an older and much longer drawing than the new one");
    saveResult(path("a.svg"), realEngine(), picture, result);
    EXPECT_EQ(readFile(path("a.svg")), result.svgData);
    EXPECT_EQ(filesInDir(), QStringList { "a.svg" });
}

TEST_F(Saving, SvgzDecompressesToExactlyTheSvg)
{
    saveResult(path("Drawing.SvgZ"), realEngine(), picture, result);
    int members = 0;
    EXPECT_EQ(gunzip(path("Drawing.SvgZ"), &members), result.svgData);
    EXPECT_EQ(members, 1);
    EXPECT_TRUE(readFile(path("Drawing.SvgZ")).startsWith("\x1f\x8b"));
}

TEST_F(Saving, NewFileGetsTheUsualModeAndAReplacedFileKeepsItsOwn)
{
    // The umask belongs to the whole process. It is fixed so that a new file's mode is
    // predictable, 0644, and put back before the checks.
    const mode_t old = umask(022);
    saveResult(path("new.svg"), realEngine(), picture, result);
    writeFile(path("kept.pdf"), "old");
    // 0640 differs from the mode a new file would get here, so a replacement that forgot the old
    // permissions would be noticed.
    QFile::setPermissions(path("kept.pdf"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    saveResult(path("kept.pdf"), realEngine(), picture, result);
    umask(old);
    // Qt reports the owner's rights twice, as Owner and as User, the latter for whoever runs the
    // test. The mask drops the User digit and compares owner, group and others only.
    EXPECT_EQ(QFileInfo(path("new.svg")).permissions() & 0x7077,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(
        QFileInfo(path("kept.pdf")).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Proves that the file was really replaced; an untouched one would have kept its mode as well.
    EXPECT_TRUE(readFile(path("kept.pdf")).startsWith("%PDF"));
}

struct EngineFormatCase
{
    // Serves as the file's extension and as the test's name, for which GoogleTest allows only
    // letters, digits and underscores.
    const char *name;
    QByteArray start;
    QByteArray contains;
};

void PrintTo(const EngineFormatCase &c, std::ostream *os)
{
    *os << c.name;
}

// Saving already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class EngineFormats : public Saving, public testing::WithParamInterface<EngineFormatCase>
{
};

TEST_P(EngineFormats, StartAsTheirFormatDoes)
{
    // The name holds a placeholder of the argument template, blanks and quotes. It has to reach
    // the disk unchanged, though the template itself contains "$2" and quotes.
    const QString target = path(QString("out $2 \"x\".") + GetParam().name);
    saveResult(target, realEngine(), picture, result);
    const QByteArray content = readFile(target);
    EXPECT_TRUE(content.startsWith(GetParam().start)) << content.left(60).toStdString();
    EXPECT_TRUE(content.contains(GetParam().contains)) << content.left(200).toStdString();
    EXPECT_EQ(filesInDir().size(), 1) << filesInDir().join(", ").toStdString();
}

// Each case needs two marks: how the content begins, and something found further on. For PGM the
// second is the header's width, height and largest grey, which ties the export to the picture's
// pixel size. "PGM" in capitals also shows that the extension's case does not matter.
INSTANTIATE_TEST_SUITE_P(Cases, EngineFormats,
    testing::Values(EngineFormatCase { "pdf", "%PDF", "%%EOF" }, EngineFormatCase { "eps", "%!PS-Adobe", "EPSF" },
        EngineFormatCase { "ps", "%!PS-Adobe", "%%EOF" }, EngineFormatCase { "PGM", "P5\n", "\n32 24 255\n" },
        EngineFormatCase { "xfig", "#FIG", "potrace" }, EngineFormatCase { "geojson", "{", "\"FeatureCollection\"" },
        EngineFormatCase { "gimppath", "<?xml", "<path" }),
    [](const auto &info) { return std::string(info.param.name); });

// A PostScript page is the drawing's size, not Letter, which would cut a tall drawing off.
TEST_F(Saving, PostScriptPageIsTheDrawingsSize)
{
    QImage tall(300, 490, QImage::Format_RGB888);
    tall.fill(Qt::white);
    QPainter(&tall).fillRect(40, 60, 200, 380, Qt::black);
    tall.setDotsPerMeterX(3780); // 96 dpi
    tall.setDotsPerMeterY(3780);
    struct Case
    {
        const char *size;
        double width, height; // points
    };
    // Heights follow from the picture's 300 x 490: 1440 * 490 / 300 = 2352. At its source size,
    // 300 pixels at 96 dpi are 225 points.
    for (const Case &c :
        { Case { "20in", 1440, 2352 }, Case { "100mm", 283.46, 462.99 }, Case { "source", 225, 367.5 } }) {
        TraceSettings settings;
        settings.outputSize = *OutputSize::parse(QString::fromLatin1(c.size));
        const QString target = path(QStringLiteral("tall %1.ps").arg(QString::fromLatin1(c.size)));
        saveResult(target, realEngine(), tall, planTrace(tall, settings));
        const QByteArray content = readFile(target);
        const qsizetype box = content.indexOf("%%BoundingBox:");
        ASSERT_GE(box, 0) << c.size;
        // 14 is the length of "%%BoundingBox:", so the slice runs from just behind it to the end
        // of the line. simplified() removes the leading blank, which would otherwise split off an
        // empty fifth entry.
        const QList<QByteArray> numbers
            = content.mid(box + 14, content.indexOf('\n', box) - box - 14).simplified().split(' ');
        ASSERT_EQ(numbers.size(), 4) << c.size;
        EXPECT_EQ(numbers[0].toInt(), 0) << c.size;
        // One point of tolerance leaves room for a box given in whole points.
        EXPECT_NEAR(numbers[2].toDouble(), c.width, 1.0) << c.size;
        EXPECT_NEAR(numbers[3].toDouble(), c.height, 1.0) << c.size;
    }
}

// An export through the engine decides its bitmap as the trace did: with the light flattened, the shadow under the
// last line of letters is paper in the engine's own PGM too.
TEST_F(Saving, ExportIsFlattenedAsTheTraceIs)
{
    const QImage page = UnevenPage::unevenlyLit(UnevenPage::cleanPage());
    // Without flattening, the shadow must come out dark. That run proves that the page and the
    // region examined can show the difference at all.
    for (const int flatten : { 0, 8 }) {
        TraceSettings settings;
        settings.ink.flatten = flatten;
        const QString target = path(QStringLiteral("page %1.pgm").arg(flatten));
        saveResult(target, realEngine(), page, planTrace(page, settings));
        const QImage exported(target, "PGM");
        // An export that could not be read is a null image of size 0 x 0 and stops here. Equal
        // sizes also let the loop below use the page's own coordinates.
        ASSERT_EQ(exported.size(), page.size()) << flatten;
        int dark = 0;
        // Counts dark pixels only in the lower right corner, from column 450 and row 785 on, where
        // the shadow lies and no letters do.
        for (int y = 785; y < exported.height(); ++y)
            for (int x = 450; x < exported.width(); ++x)
                dark += qGray(exported.pixel(x, y)) < 128;
        EXPECT_EQ(dark > 0, flatten == 0) << flatten << ": " << dark << " dark pixels";
    }
}

TEST_F(Saving, FailedExportReportsTheEngineAndKeepsTheTarget)
{
    writeFile(path("plan.pdf"), "precious");
    // The engine's process inherits the variable. It is removed right after the save, so that
    // later tests in this process don't see a failing engine; saveError() catches the Error, so
    // that line is reached.
    qputenv("FAKE_ENGINE_EXIT", "1");
    const QString message = saveError(path("plan.pdf"), fakeEngine());
    qunsetenv("FAKE_ENGINE_EXIT");
    EXPECT_TRUE(message.startsWith(
        QString("Could not save \"%1\": The tracing engine failed with exit status 1").arg(path("plan.pdf"))))
        << message.toStdString();
    EXPECT_EQ(readFile(path("plan.pdf")), "precious");
    EXPECT_EQ(filesInDir(), QStringList { "plan.pdf" });
}

// A name whose extension is no format's is the user's mistake, refused before the engine runs: never a failure.
TEST_F(Saving, NameOfNoFormatIsRefusedAndKeepsTheTarget)
{
    // An extension of no known format, none at all, and a known one that is not the last:
    // "drawing.svg.bak" counts as "bak".
    for (const QString name : { "picture.png", "no-extension", "drawing.svg.bak" }) {
        writeFile(path(name), "precious");
        try {
            saveResult(path(name), realEngine(), picture, result);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining names
            // are still tried.
            ADD_FAILURE() << name.toStdString() << " was saved";
        } catch (const Refusal &refusal) {
            EXPECT_TRUE(refusal.message().startsWith(QString("\"%1\" names no format").arg(name))) << refusal.what();
        }
        EXPECT_EQ(readFile(path(name)), "precious");
    }
    // The three targets written above and nothing else: a refusal leaves no temporary file.
    EXPECT_EQ(filesInDir().size(), 3) << filesInDir().join(", ").toStdString();
}

TEST_F(Saving, ExportBeforeAnyTraceIsRefused)
{
    // Replaces the fixture's result with an empty one, as it is before the first trace.
    result = TraceResult {};
    EXPECT_TRUE(saveError(path("x.pdf")).contains("no traced drawing"));
    EXPECT_FALSE(QFile::exists(path("x.pdf")));
}

TEST_F(Saving, UnwritableTargetsFailAndLeaveNoPartialFile)
{
    // Root writes anywhere: a path through a regular file, or a folder at the target's name, stops it.
    writeFile(path("file"), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.svg"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
    // SVG, SVGZ and an engine format are each tried below a regular file, and two of them against
    // a folder of the target's name. The message has to name the target in each case.
    for (const QString &target :
        { path("file/a.svg"), path("file/a.svgz"), path("file/a.pdf"), path("folder.svg"), path("folder.pdf") }) {
        const QString message = saveError(target);
        EXPECT_TRUE(message.contains(target)) << message.toStdString();
    }
    EXPECT_TRUE(QFileInfo(path("folder.svg")).isDir());
    // The listing covers files only, so the two folders are not in it, and a leftover of a failed
    // save would be.
    EXPECT_EQ(filesInDir(), QStringList { "file" });
}

struct FullDiskCase
{
    const char *extension;
};

void PrintTo(const FullDiskCase &c, std::ostream *os)
{
    *os << c.extension;
}

class SavingOntoAFullDisk : public Saving, public testing::WithParamInterface<FullDiskCase>
{
};

// The engine exits 0 even when its own writes fail; every byte that reaches the disk is written and checked here.
TEST_P(SavingOntoAFullDisk, FailsWithTheReasonAndKeepsTheOldTarget)
{
    // Lives until the end of the test, so the disk is still there when the target is read back.
    const SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString target = disk.filePath(QString("drawing.") + GetParam().extension);
    // The old drawing has to be written before the disk is filled, as there would be no room for
    // it afterwards.
    writeFile(target, "the drawing saved yesterday");
    disk.fill();

    const QString message = saveError(target);
    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    EXPECT_TRUE(message.contains("No space left on device")) << message.toStdString();
    EXPECT_EQ(readFile(target), "the drawing saved yesterday");
    // The target is the sole entry: whatever the failed save had begun to write is gone.
    EXPECT_EQ(disk.entries(), QStringList { QFileInfo(target).fileName() });
}

INSTANTIATE_TEST_SUITE_P(Formats, SavingOntoAFullDisk,
    testing::Values(FullDiskCase { "svg" }, FullDiskCase { "svgz" }, FullDiskCase { "pdf" }, FullDiskCase { "pgm" }),
    [](const auto &info) { return std::string(info.param.extension); });

struct AwkwardFolderCase
{
    const char *name;
    QString folder;
};

void PrintTo(const AwkwardFolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class SavingIntoAwkwardFolders : public Saving, public testing::WithParamInterface<AwkwardFolderCase>
{
};

// Percent signs, placeholders, quotes and blanks are part of the name, wherever they stand.
TEST_P(SavingIntoAwkwardFolders, SavesAndExports)
{
    const QString folder = path(GetParam().folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString extension : { "svg", "svgz", "pdf" }) {
        // The awkward text stands in the folder and in the file's name, so both parts of the path
        // are tested.
        const QString target = QDir(folder).filePath(GetParam().folder + u'.' + extension);
        // saveError() returns an empty string when the save went through.
        EXPECT_EQ(saveError(target), QString()) << extension.toStdString();
        EXPECT_TRUE(QFileInfo(target).size() > 0) << extension.toStdString();
    }
    // Exactly one file for each extension: no save went to another name and no temporary file
    // stayed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The names would change if a step treated them as more than plain text: "%1" and "%2" by
// QString::arg(), "%2F" and "%20" by URL decoding, "$1" and "$2" by the argument template, and the
// quotes where a command line is split.
INSTANTIATE_TEST_SUITE_P(Names, SavingIntoAwkwardFolders,
    testing::Values(AwkwardFolderCase { "percentOneOff", "50%1off" }, AwkwardFolderCase { "encodedSlash", "a%2Fb" },
        AwkwardFolderCase { "encodedBlank", "x%20y" }, AwkwardFolderCase { "placeholders", "$1 and $2" },
        AwkwardFolderCase { "quotes", "\"quoted\" 'too'" }, AwkwardFolderCase { "allAtOnce", "%1 %2 $1 \"$2\" %%" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
