/*
 * Runs the morvide-trace command line as a user would and checks its exit status, its messages and
 * the files it leaves. Many tests trace the same picture again in-process with Morvide::trace and
 * compare the SVG byte for byte, which ties the command-line options to the TraceSettings fields
 * they stand for. Tables of cases drive the parameterised suites, and a lambda makes each test's
 * name from its case. Across the tests, status 2 means a request that cannot be started, and 1
 * that at least one picture failed.
 */
#include "colourpictures.h"
#include "engineargs.h"
#include "morvidetrace.h"
#include "pictureopening.h"
#include "saving.h"
#include "svgpreview.h"
#include "trace.h"

#include <QDataStream>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>

#include <array>

namespace {

struct UsageCase
{
    // Also becomes the last part of the test's name, so it must be unique in its suite and hold
    // only letters, digits and underscores.
    const char *name;
    QStringList arguments;
    int exitCode;
    // A part of the output is enough, as the test searches standard output and standard error
    // joined together.
    QString message;
};

// GoogleTest finds this function by the argument's type and prints the name in a failure instead
// of the struct's raw bytes.
void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

// count colours apart, as --palette takes them.
QString manyColours(int count)
{
    QStringList colours;
    // Red rises as green falls, so the colours differ from each other: #00ff80, #01fe80 and so on.
    // A channel ends at 255, so count may be at most 256.
    for (int i = 0; i < count; ++i)
        colours << QColor(i, 255 - i, 128).name();
    return colours.join(u',');
}

class MorvideTraceUsage : public MorvideTrace, public testing::WithParamInterface<UsageCase>
{
};

TEST_P(MorvideTraceUsage, AnswersWithTheRightStatusAndMessage)
{
    const Outcome result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err.toStdString();
    EXPECT_TRUE((result.out + result.err).contains(GetParam().message)) << (result.out + result.err).toStdString();
    // The pictures named in the cases are never created here, so a message about the options has
    // to come although its picture is missing, and nothing may be written.
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

// Limits are tried one step outside their range, such as 101 for --smoothing, 65 for --colours and
// 0 for --clean-noise. Options are given both as --name value and as --name=value, so the parser
// has to take both forms. Status 0 is expected only of the empty list, --help and --version.
INSTANTIATE_TEST_SUITE_P(Cases, MorvideTraceUsage,
    testing::Values(UsageCase { "noImage", {}, 2, "no image given" },
        UsageCase { "smoothingTooLarge", { "--smoothing", "101", "a.png" }, 2,
            "--smoothing takes a whole number from 0 to 100, not \"101\"" },
        UsageCase {
            "cleanNoiseZero", { "--clean-noise=0", "a.png" }, 2, "--clean-noise takes a whole number from 1 to 100" },
        UsageCase { "simplifyNotANumber", { "--simplify", "abc", "a.png" }, 2, "not \"abc\"" },
        UsageCase { "jobsZero", { "-j", "0", "a.png" }, 2, "-j takes a whole number" },
        UsageCase {
            "coloursTooMany", { "--colours", "65", "a.png" }, 2, "--colours takes a whole number from 1 to 64" },
        UsageCase {
            "flattenTooWide", { "--flatten=1001", "a.png" }, 2, "--flatten takes a whole number from 0 to 1000" },
        UsageCase { "backgroundNotAColour", { "--background", "paper", "a.png" }, 2,
            "--background: \"paper\" is no background: give auto, white, none or a colour" },
        UsageCase { "backgroundOfOneColour", { "--background=white", "a.png" }, 2,
            "--background is for a colour trace: give --colours 2 or more, or --palette" },
        UsageCase { "paletteWithANonColour", { "--palette", "#d70a53,inky", "a.png" }, 2,
            "--palette: \"inky\" in the palette is no colour" },
        UsageCase { "paletteEmpty", { "--palette=", "a.png" }, 2, "--palette: \"\" in the palette is no colour" },
        UsageCase { "paletteTwice", { "--palette", "#000,black", "a.png" }, 2, "#000000 is twice in the palette" },
        UsageCase { "paletteOfTooMany", { "--palette", manyColours(65), "a.png" }, 2,
            "The palette has 65 colours: at most 64 are taken" },
        UsageCase { "paletteAndColours", { "--colours", "3", "--palette", "#d70a53,#000000", "a.png" }, 2,
            "--colours cannot be given with --palette, which gives the inks" },
        UsageCase { "inkColourUnknown", { "--ink-colour", "red", "a.png" }, 2,
            "--ink-colour: \"red\" is no ink colour: give black or picture" },
        UsageCase { "inkColourOfAColourTrace", { "--ink-colour", "picture", "--colours", "4", "a.png" }, 2,
            "--ink-colour is for a one-colour trace, not with --colours 4" },
        UsageCase { "inkColourWithAPalette", { "--palette", "navy", "--ink-colour", "picture", "a.png" }, 2,
            "not with --palette" },
        UsageCase { "centrelineInColours", { "--centreline", "--colours", "4", "a.png" }, 2,
            "--colours cannot be given with --centreline, which draws its strokes in one colour" },
        UsageCase { "cutOutOfOneColour", { "--cut-out", "a.png" }, 2,
            "--cut-out is for a colour trace: give --colours 2 or more, or --palette" },
        UsageCase { "centrelineOutlined", { "--centreline", "--outline", "a.png" }, 2,
            "--outline is for shapes, not with --centreline, which draws strokes" },
        UsageCase { "centrelineSeparate", { "--separate", "--centreline", "a.png" }, 2,
            "--separate is for shapes, not with --centreline" },
        // Settings that the others leave without effect, which the window disables: refused, naming both.
        UsageCase { "thresholdInColour", { "--threshold", "80", "--colours", "4", "a.png" }, 2,
            "--threshold is for a one-colour trace, not with --colours 4" },
        UsageCase { "flattenInColour", { "--colours=4", "--flatten", "20", "a.png" }, 2,
            "--flatten is for a one-colour trace, not with --colours 4" },
        UsageCase { "invertWithAPalette", { "--invert", "--palette", "navy", "a.png" }, 2,
            "--invert is for a one-colour trace, not with --palette" },
        UsageCase { "paletteOfStrokes", { "--palette", "navy", "--centreline", "a.png" }, 2,
            "--palette cannot be given with --centreline, which draws its strokes in one colour" },
        UsageCase { "backgroundOfStrokes", { "--centreline", "--background", "none", "a.png" }, 2,
            "--background is for a colour trace, not with --centreline" },
        UsageCase { "coloursGivenAsOneWithAPalette", { "--colours", "1", "--palette", "navy", "a.png" }, 2,
            "--colours cannot be given with --palette" },
        UsageCase { "sizeBeyondItsRange", { "--size", "100000000in", "a.png" }, 2,
            "--size: \"100000000in\" is no width: give a number above 0 and at most 100000 with its unit" },
        UsageCase { "unknownFormat", { "-f", "png", "a.png" }, 2, "unknown format \"png\"" },
        UsageCase { "valueMissing", { "a.png", "--format" }, 2, "--format needs a value" },
        UsageCase { "unknownOption", { "--colour", "a.png" }, 2, "unknown option \"--colour\"" },
        UsageCase { "outputForSeveral", { "-o", "x.svg", "a.png", "b.png" }, 2, "use -d for several" },
        UsageCase { "outputAndFolder", { "-o", "x.svg", "-d", "out", "a.png" }, 2, "cannot be used together" },
        UsageCase { "outputNotAFormat", { "-o", "x.txt", "a.png" }, 2, "must end in one of" },
        UsageCase { "outputAgainstFormat", { "-f", "svg", "-o", "x.pdf", "a.png" }, 2, "does not end in .svg" },
        UsageCase { "shardBeyondItsCount", { "--shard", "4/3", "a.png" }, 2, "--shard takes K/N" },
        UsageCase { "shardZero", { "--shard=0/3", "a.png" }, 2, "not \"0/3\"" },
        UsageCase { "shardWithoutCount", { "--shard", "2", "a.png" }, 2, "--shard takes K/N" },
        UsageCase { "listMissing", { "--files-from", "missing.txt" }, 2, "cannot read the list \"missing.txt\"" },
        UsageCase { "emptyListIsNothingToDo", { "--files-from", "/dev/null" }, 0, "" },
        UsageCase { "reportNotWritable", { "--report", "no/such/folder/report.jsonl", "a.png" }, 2,
            "cannot write the report \"no/such/folder/report.jsonl\"" },
        UsageCase { "help", { "--help" }, 0, "Usage: morvide-trace [options] IMAGE|FOLDER..." },
        UsageCase { "version", { "--version" }, 0, "morvide-trace " MORVIDE_VERSION }),
    [](const auto &info) { return std::string(info.param.name); });

// A bad file must not stop the batch: each failure gets its own line on standard error, the other
// pictures are still converted, and the status of 1 tells that something failed.
TEST_F(MorvideTrace, MixedBatchConvertsTheGoodFilesAndNamesEachBadOne)
{
    copyFixture("rectangle.bmp");
    copyFixture("png-named.jpg");
    copyFixture("text-named.png");
    copyFixture("empty.png");
    // An ending proves nothing about the content: text-named.png is refused as no image in spite
    // of its .png, while png-named.jpg is converted.
    const Outcome result = run({ "rectangle.bmp", "png-named.jpg", "text-named.png", "empty.png", "missing.png" });
    EXPECT_EQ(result.exitCode, 1);
    for (const char *line : { "morvide-trace: text-named.png: not an image that can be read",
             "morvide-trace: empty.png: not an image that can be read", "morvide-trace: missing.png: no such file" })
        EXPECT_TRUE(result.err.contains(line)) << result.err.toStdString();
    // The lists are compared in order, so filesIn has to give the names sorted. The sources stay
    // beside their results, and the refused files leave no SVG.
    EXPECT_EQ(filesIn(dir.path()),
        QStringList(
            { "empty.png", "png-named.jpg", "png-named.svg", "rectangle.bmp", "rectangle.svg", "text-named.png" }));
    EXPECT_TRUE(read(path("rectangle.svg")).contains("<path"));
    // Nothing may be left in temp either, though three of the five pictures failed.
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

TEST_F(MorvideTrace, SvgIsTheWindowsTraceByteForByte)
{
    // The space and the dollar sign in the name would be changed by a shell that saw them
    // unquoted, so the name has to reach its file untouched.
    copyFixture("rectangle.bmp", "scan of $2.bmp");
    const Outcome result
        = run({ "--clean-noise", "2", "--simplify", "5", "--smoothing", "30", "-o", "out put.svg", "scan of $2.bmp" });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The numbers stand in the order clean-noise, simplify, smoothing, as in the command line
    // above.
    const Morvide::TraceResult window = Morvide::trace(
        realEngine(), Morvide::loadSourceImage(path("scan of $2.bmp")).picture, traceSettings(2, 5, 30));
    EXPECT_EQ(read(path("out put.svg")), window.svgData);
}

// In colour: the window's drawing, whatever the engines at once; the formats without colour are refused.
TEST_F(MorvideTrace, ColourDrawingIsTheWindowsAndKeepsToFormatsWithColour)
{
    ASSERT_TRUE(colourLogo().save(path("logo.png")));
    // Each pass writes logo.svg anew, and comparing both with the same in-process trace shows that
    // the number of jobs does not change the drawing.
    for (const char *jobs : { "1", "2" }) {
        const Outcome result = run({ "--colours", "4", "-j", jobs, "logo.png" });
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        Morvide::TraceSettings settings;
        settings.colours = 4;
        EXPECT_EQ(read(path("logo.svg")), Morvide::trace(realEngine(), colourLogo(), settings).svgData) << jobs;
    }
    // The refusal counts as a failed picture, so the status is 1 and not 2, and no output file may
    // appear.
    const Outcome refused = run({ "--colours", "4", "-f", "pgm", "logo.png" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("morvide-trace: logo.png: A drawing in colour cannot be saved as PGM"))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("logo.pgm")));
    EXPECT_EQ(run({ "--colours", "4", "-f", "pdf", "logo.png" }).exitCode, 0);
    EXPECT_TRUE(read(path("logo.pdf")).startsWith("%PDF"));
    EXPECT_EQ(run({ "--colours", "4", "-f", "dxf", "logo.png" }).exitCode, 0);
    EXPECT_TRUE(read(path("logo.dxf")).contains("LWPOLYLINE"));
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

// Cut-out, outlines and named groups: the window's drawing; outlines keep to the formats drawn from the SVG, and
// DXF comes in millimetres with a layer for each colour.
TEST_F(MorvideTrace, ShapedDrawingIsTheWindowsAndKeepsToFormatsDrawnFromItsSvg)
{
    ASSERT_TRUE(colourLogo().save(path("logo.png")));
    // The options and the settings they must amount to. The three flags of shapes are cut-out,
    // outline and separate in that order, as the cases show.
    struct Case
    {
        QStringList arguments;
        Morvide::ShapeOptions shapes;
        int colours;
    };
    // Cut-out comes with --colours 4 because it is refused for a one-colour trace. The cases
    // without --colours are compared with a trace of one colour.
    for (const Case &shaped : { Case { { "--cut-out", "--colours", "4" }, { true, false, false }, 4 },
             Case { { "--outline" }, { false, true, false }, 1 }, Case { { "--separate" }, { false, false, true }, 1 },
             Case { { "--cut-out", "--outline", "--colours", "4" }, { true, true, false }, 4 } }) {
        // Each case writes over the logo.svg of the one before. The check of the status keeps a
        // failed run from being judged by that older file.
        const Outcome result = run(shaped.arguments + QStringList { "-o", "logo.svg", "logo.png" });
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        Morvide::TraceSettings settings;
        settings.colours = shaped.colours;
        settings.shapes = shaped.shapes;
        EXPECT_EQ(read(path("logo.svg")), Morvide::trace(realEngine(), colourLogo(), settings).svgData)
            << shaped.arguments.join(' ').toStdString();
    }
    const Outcome refused = run({ "--outline", "-f", "pgm", "logo.png" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("A drawing of outlines or separate shapes cannot be saved as PGM"))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("logo.pgm")));
    ASSERT_EQ(run({ "--outline", "-f", "pdf", "logo.png" }).exitCode, 0);
    EXPECT_TRUE(read(path("logo.pdf")).startsWith("%PDF"));
    // No colours are asked for, so there is one ink, black, and its layer is named colour-000000.
    ASSERT_EQ(run({ "--size", "100mm", "-f", "dxf", "logo.png" }).exitCode, 0);
    const QByteArray dxf = read(path("logo.dxf"));
    EXPECT_TRUE(dxf.contains("$INSUNITS") && dxf.contains("colour-000000")) << dxf.left(400).toStdString();
}

// A line drawing with a crossing, a loop and a curve, in strokes of three widths.
QImage lineDrawing()
{
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    // The two diagonals cross in the middle, at (150, 100).
    painter.drawLine(20, 20, 280, 180);
    painter.drawLine(20, 180, 280, 20);
    painter.setPen(QPen(Qt::black, 9));
    // The ring's centre is about 42 pixels from either diagonal. Its radius of 30 and half of both
    // pens, 4.5 and 2.5, reach only 37, so it is a loop that touches neither line.
    painter.drawEllipse(QPointF(70, 100), 30, 30);
    painter.setPen(QPen(Qt::black, 3));
    QPainterPath curve(QPointF(180, 180));
    curve.cubicTo(200, 60, 260, 220, 290, 100);
    painter.drawPath(curve);
    return picture;
}

// A picture rendered whole at width pixels by a program that writes PNG to standard output.
QImage rendered(const QString &program, const QStringList &arguments)
{
    // The result is null when the program cannot be started, runs longer than 60 seconds or fails,
    // so the caller must check it before reading pixels.
    QProcess render;
    render.start(program, arguments);
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    return QImage::fromData(render.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_Grayscale8);
}

// Centreline: the window's strokes; PDF draws the same strokes as SVG; a format without open paths is refused.
TEST_F(MorvideTrace, CentrelineDrawingIsTheWindowsAndKeepsToFormatsWithStrokes)
{
    ASSERT_TRUE(lineDrawing().save(path("lines.png")));
    const Outcome result = run({ "--centreline", "--size", "300px", "lines.png" });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    Morvide::TraceSettings settings;
    settings.centreline = true;
    // The picture is 300 pixels wide, so this size keeps its scale, and both renderings below are
    // made 300 wide as well.
    settings.outputSize = *Morvide::OutputSize::parse(QStringLiteral("300px"));
    const QByteArray svg = read(path("lines.svg"));
    EXPECT_EQ(svg, Morvide::trace(realEngine(), lineDrawing(), settings).svgData);
    EXPECT_TRUE(svg.contains("stroke-linecap=\"round\"") && svg.contains("fill=\"none\""));

    const Outcome refused = run({ "--centreline", "-f", "pgm", "lines.png" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("A drawing of strokes cannot be saved as PGM")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("lines.pgm")));

    ASSERT_EQ(run({ "--centreline", "--size", "300px", "-f", "pdf", "lines.png" }).exitCode, 0);
    // Without the white ground the uncovered parts would be transparent, and the conversion to
    // grey keeps no alpha to tell them from ink.
    const QImage fromSvg = rendered(QStringLiteral("rsvg-convert"),
        { QStringLiteral("-w"), QStringLiteral("300"), QStringLiteral("-b"), QStringLiteral("white"),
            path("lines.svg") });
    // The -1 for the height keeps the page's proportions at the width of 300, so that both
    // renderings can have the same size.
    const QImage fromPdf = rendered(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-scale-to-x"), QStringLiteral("300"),
            QStringLiteral("-scale-to-y"), QStringLiteral("-1"), path("lines.pdf") });
    ASSERT_FALSE(fromSvg.isNull());
    // Equal sizes also rule out a null picture from the PDF and keep the loops within both images.
    ASSERT_EQ(fromPdf.size(), fromSvg.size());
    // Both renderers smooth edges their own way: the same strokes differ only there, by a few pixels in all.
    int differing = 0, ink = 0;
    for (int y = 0; y < fromSvg.height(); ++y)
        for (int x = 0; x < fromSvg.width(); ++x) {
            // Each comparison adds 1 or 0. Ink is what the SVG's rendering shows darker than half
            // brightness; a pixel differs when the two renderings are more than 96 of 255 levels
            // apart, which lets softer edges pass.
            ink += fromSvg.pixelColor(x, y).value() < 128;
            differing += std::abs(fromSvg.pixelColor(x, y).value() - fromPdf.pixelColor(x, y).value()) > 96;
        }
    // The floor makes sure that there are strokes to compare. The limit grows with the ink: 5000
    // ink pixels give 5000 / 50 = 100, so at most 99 may differ.
    EXPECT_GT(ink, 3000);
    EXPECT_LT(differing, ink / 50);
}

// The colour settings reach the trace: the drawing is the window's with the same settings; a palette makes a
// colour trace, which the formats without colour refuse.
struct ColourCase
{
    const char *name;
    QStringList options;
    // Makes on default settings the change that the options should make. It is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    void (*set)(Morvide::TraceSettings &);
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceColours : public MorvideTrace, public testing::WithParamInterface<ColourCase>
{
};

TEST_P(MorvideTraceColours, DrawingIsTheWindowsWithTheSameSettings)
{
    ASSERT_TRUE(colourLogo().save(path("logo.png")));
    const Outcome result = run(GetParam().options + QStringList { "-j", "1", "logo.png" });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    Morvide::TraceSettings settings;
    GetParam().set(settings);
    EXPECT_EQ(read(path("logo.svg")), Morvide::trace(realEngine(), colourLogo(), settings).svgData);
    const Outcome dxf = run(GetParam().options + QStringList { "-f", "dxf", "logo.png" });
    EXPECT_EQ(dxf.exitCode, 0) << dxf.err.toStdString();
}

// The spellings vary: a space after the palette's comma, capitals in #F0F0E8 and in Picture. Each
// has to be read as its plain form, or the comparison with the settings fails.
INSTANTIATE_TEST_SUITE_P(Cases, MorvideTraceColours,
    testing::Values(ColourCase { "palette", { "--palette", "#d70a53, #000000" },
                        [](Morvide::TraceSettings &s) {
                            // Only the palette is set and colours keeps its default, since the
                            // palette itself gives the inks.
                            s.palette = { qRgb(0xd7, 0x0a, 0x53), qRgb(0, 0, 0) };
                        } },
        ColourCase { "fortyColoursWithoutBackground", { "--colours=40", "--background", "none" },
            [](Morvide::TraceSettings &s) {
                s.colours = 40;
                s.background.kind = Morvide::Background::Kind::None;
            } },
        ColourCase { "givenBackground", { "--colours", "3", "--background", "#F0F0E8" },
            [](Morvide::TraceSettings &s) {
                s.colours = 3;
                s.background = { Morvide::Background::Kind::Given, qRgb(0xf0, 0xf0, 0xe8) };
            } },
        ColourCase { "inkOfThePicture", { "--ink-colour", "Picture" },
            [](Morvide::TraceSettings &s) { s.inkColour = Morvide::InkColour::Picture; } }),
    [](const auto &info) { return std::string(info.param.name); });

struct FormatCase
{
    // Serves as the argument of -f, as the ending of the expected file and as the test's name.
    const char *format;
    QByteArray start;
};

class MorvideTraceFormats : public MorvideTrace, public testing::WithParamInterface<FormatCase>
{
};

TEST_P(MorvideTraceFormats, OutputStartsAsItsFormatDoes)
{
    copyFixture("rectangle.bmp");
    // Neither folder exists yet: the program has to make both, and the space in the name must not
    // split the path.
    const Outcome result = run({ "-f", GetParam().format, "-d", "new folder/results", "rectangle.bmp" });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString output = path(QString("new folder/results/rectangle.") + GetParam().format);
    QByteArray content = read(output);
    // SVGZ is SVG packed with gzip, so it is unpacked first and must then start like the plain
    // SVG.
    if (QByteArray(GetParam().format) == "svgz") {
        QProcess gunzip;
        gunzip.start("gzip", { "-dc", output });
        gunzip.waitForFinished();
        content = gunzip.readAllStandardOutput();
    }
    EXPECT_TRUE(content.startsWith(GetParam().start)) << content.left(40).toStdString();
    EXPECT_EQ(filesIn(path("new folder/results")).size(), 1);
}

// EPS also begins with %!PS, so its case asks for more of the first line to tell it from plain PS.
// The XML declaration is shared by svg, svgz and gimppath, so for these the check shows XML and no
// more.
INSTANTIATE_TEST_SUITE_P(Cases, MorvideTraceFormats,
    testing::Values(FormatCase { "svg", "<?xml" }, FormatCase { "svgz", "<?xml" }, FormatCase { "pdf", "%PDF" },
        FormatCase { "eps", "%!PS-Adobe-3.0 EPSF" }, FormatCase { "ps", "%!PS" }, FormatCase { "dxf", "  0\nSECTION" },
        FormatCase { "geojson", "{" }, FormatCase { "gimppath", "<?xml" }, FormatCase { "xfig", "#FIG" },
        FormatCase { "pgm", "P5\n" }),
    [](const auto &info) { return std::string(info.param.format); });

class MorvideTraceEngineFormats : public MorvideTrace, public testing::WithParamInterface<const char *>
{
};

// A format the engine writes comes from one engine run with the arguments that Save as gives after a trace:
// the same bytes. The engine is the real one behind a script that counts its runs.
TEST_P(MorvideTraceEngineFormats, TakeOneEngineRunWithSaveAsArguments)
{
    // The program gets a folder of its own, where a script can take the engine's name without
    // touching the pictures and results in the test's folder.
    const QTemporaryDir programFolder;
    placeProgramIn(programFolder.path());
    const QString runs = path("runs");
    QFile engine(programFolder.filePath(Morvide::EngineFileName));
    ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
    // The script notes the run and then becomes the engine through exec, so arguments, output and
    // exit status pass through unchanged. One arg() call fills in both paths, so a percent sign in
    // the first is not taken for a place marker. The single quotes keep spaces whole, but the
    // paths must not hold a single quote themselves.
    engine.write(QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(runs, realEngine()).toUtf8());
    // Closing writes out the buffer and releases the file, which Linux refuses to execute while it
    // is open for writing.
    engine.close();
    ASSERT_TRUE(engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    copyFixture("rectangle.bmp");
    const QString format = GetParam();

    const Outcome result = run({ "--smoothing", "30", "-f", format, "rectangle.bmp" });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // One line stands for one run: a trace followed by a second run for the format would leave
    // two.
    EXPECT_EQ(read(runs), "run\n");

    const QImage picture = Morvide::loadSourceImage(path("rectangle.bmp")).picture;
    const QString saved = path("saved." + format);
    // The real engine is used directly here, so the script counts nothing more. The 3 and 1 are
    // the clean-noise and simplify values that the command line above leaves unsaid.
    Morvide::saveResult(saved, realEngine(), picture, Morvide::trace(realEngine(), picture, traceSettings(3, 1, 30)));
    EXPECT_EQ(read(path("rectangle." + format)), read(saved));
}

INSTANTIATE_TEST_SUITE_P(Formats, MorvideTraceEngineFormats, testing::Values("pdf", "eps", "pgm"),
    [](const auto &info) { return std::string(info.param); });

TEST_F(MorvideTrace, TwoJobsGiveTheSameBytesAsOne)
{
    QStringList inputs;
    // The widths become 64, 84, 104 and 124, so the four pictures differ and a result swapped
    // between two jobs would show.
    for (const int smoothing : { 0, 20, 40, 60 }) {
        QImage picture
            = Morvide::loadSourceImage(fixture("rectangle.bmp")).picture.toImage().scaled(64 + smoothing, 48);
        const QString name = QString("picture%1.png").arg(smoothing);
        picture.save(path(name));
        inputs << name;
    }
    ASSERT_EQ(run(QStringList { "-j", "1", "-d", "one" } + inputs).exitCode, 0);
    ASSERT_EQ(run(QStringList { "-j", "2", "-d", "two" } + inputs).exitCode, 0);
    // The count is checked first, because a loop over an empty folder would compare nothing and
    // pass.
    ASSERT_EQ(filesIn(path("one")).size(), 4);
    for (const QString &name : filesIn(path("one")))
        EXPECT_EQ(read(path("one/" + name)), read(path("two/" + name))) << name.toStdString();
}

TEST_F(MorvideTrace, NeverReplacesASourceImage)
{
    // Qt reads PGM, so a PGM scan traced to PGM would land on itself.
    QImage picture = Morvide::loadSourceImage(fixture("rectangle.bmp")).picture;
    picture.save(path("scan.pgm"));
    // Keeping the bytes shows a rewritten file even if it still held the same picture.
    const QByteArray original = read(path("scan.pgm"));
    const Outcome result = run({ "-f", "pgm", "scan.pgm" });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("scan.pgm: the result \"scan.pgm\" would replace a source image"))
        << result.err.toStdString();
    EXPECT_EQ(read(path("scan.pgm")), original);
}

TEST_F(MorvideTrace, NeedsNoDisplay)
{
    copyFixture("rectangle.bmp");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // A GUI application would abort on a platform plugin that does not exist.
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    const Outcome result = run({ "-q", "rectangle.bmp" }, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // With -q a successful run prints nothing, so even a mere complaint about the display or the
    // platform fails the test.
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("rectangle.svg")));
}

// A stroke across the middle of a 200 x 100 picture, on a background the user's setting must tell apart.
QImage strokePicture(QColor background, QColor stroke, QImage::Format format = QImage::Format_RGB888)
{
    QImage picture(200, 100, format);
    picture.fill(background);
    QPainter painter(&picture);
    // The stroke covers x from 40 to 159 and y from 40 to 59. So the middle, (100, 50), is stroke
    // and (190, 10) is background, the two spots that MorvideTraceTuning looks at.
    painter.fillRect(QRect(40, 40, 120, 20), stroke);
    return picture;
}

// QtGui and the libraries it brings are a quarter of each start: the converter loads them, through its picture module,
// only for a picture that Qt's plugins read. The dynamic loader names each library it starts.
TEST_F(MorvideTrace, LoadsQtGuiOnlyForPicturesOfQtsPlugins)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the glibc loader report its work on standard error, where it is caught in err together
    // with the program's own messages.
    environment.insert("LD_DEBUG", "libs");
    ASSERT_TRUE(strokePicture(Qt::white, Qt::black).save(path("photo.jpg")));
    // The core decodes PNG and JPEG in colour or grey; a CMYK JPEG is Qt's.
    for (const auto &[name, needsQtGui] :
        { std::pair { "transparent.png", false }, std::pair { "interlaced.png", false },
            std::pair { "photo.jpg", false }, std::pair { "cmyk.jpg", true }, std::pair { "rectangle.bmp", true } }) {
        if (!QFile::exists(path(name)))
            copyFixture(name);
        const Outcome result = run({ "-q", "--colours", "3", name }, environment);
        EXPECT_EQ(result.exitCode, 0) << name;
        // Without this check, a loader that ignored LD_DEBUG would look the same as a program that
        // never loaded QtGui.
        EXPECT_TRUE(result.err.contains("calling init: ")) << "the dynamic loader said nothing";
        EXPECT_EQ(result.err.contains("libQt6Gui.so"), needsQtGui) << name;
    }
}

// Black strokes on a shadow that darkens to 40% brightness toward the right.
QImage shadowedSignature()
{
    QImage picture(200, 100, QImage::Format_RGB888);
    for (int x = 0; x < picture.width(); ++x) {
        // Runs in whole numbers from 255 at x = 0 to 255 - 153 = 102 at x = 199; dividing by the
        // width less one lets the last column reach that end. At x = 190, where the tuning test
        // looks, it is 255 - 153 * 190 / 199 = 255 - 146 = 109, about 43% brightness.
        const int grey = 255 - (255 - 102) * x / (picture.width() - 1);
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixel(x, y, qRgb(grey, grey, grey));
    }
    QPainter(&picture).fillRect(QRect(40, 40, 120, 20), Qt::black);
    return picture;
}

struct TuningCase
{
    const char *name;
    // A function and not a ready image, so the picture is drawn when its test runs and not when
    // the suite is registered.
    QImage (*picture)();
    QStringList options;
    bool strokeIsInk, backgroundIsInk; // in the drawing: the stroke's middle, and near the top right corner
};

void PrintTo(const TuningCase &c, std::ostream *os)
{
    *os << c.name;
}

class MorvideTraceTuning : public MorvideTrace, public testing::WithParamInterface<TuningCase>
{
};

TEST_P(MorvideTraceTuning, TracesWhatTheSettingsCallInk)
{
    const TuningCase &c = GetParam();
    ASSERT_TRUE(c.picture().save(path("picture.png")));
    const Outcome result = run(c.options + QStringList { "-o", "drawing.svg", "picture.png" });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage drawing = Morvide::renderSvgPreview(read(path("drawing.svg")));
    // Takes fractions of the width and height, so the test does not depend on the size of the
    // preview. At 200 x 100, 0.95 and 0.1 give pixel (190, 10).
    const auto inkAt = [&](double x, double y) {
        return qGray(drawing.pixel(int(x * drawing.width()), int(y * drawing.height()))) < 128;
    };
    EXPECT_EQ(inkAt(0.5, 0.5), c.strokeIsInk);
    EXPECT_EQ(inkAt(0.95, 0.1), c.backgroundIsInk);
    // A drawing without a path is no failure, but it is worth a word.
    EXPECT_EQ(result.err.contains("warning: the drawing is empty"), !c.strokeIsInk && !c.backgroundIsInk)
        << result.err.toStdString();
}

// The cases come in groups on one picture: first the defaults, then options that change the
// outcome. The white icon without options is the one case where neither spot is ink, and so the
// one that must bring the warning of an empty drawing.
INSTANTIATE_TEST_SUITE_P(Cases, MorvideTraceTuning,
    testing::Values(TuningCase { "shadowTracedAsABlockByDefault", shadowedSignature, {}, true, true },
        TuningCase { "shadowLeftOutAtThreshold30", shadowedSignature, { "--threshold", "30" }, true, false },
        TuningCase { "shadowFlattenedAtTheDefaultThreshold", shadowedSignature, { "--flatten", "20" }, true, false },
        TuningCase {
            "whiteOnBlackTracesTheBackground", [] { return strokePicture(Qt::black, Qt::white); }, {}, false, true },
        TuningCase { "whiteOnBlackInvertedTracesTheStroke", [] { return strokePicture(Qt::black, Qt::white); },
            { "--invert" }, true, false },
        TuningCase { "whiteIconOnTransparencyGivesNoPath",
            [] { return strokePicture(Qt::transparent, Qt::white, QImage::Format_ARGB32); }, {}, false, false },
        TuningCase { "whiteIconTracedByItsShape",
            [] { return strokePicture(Qt::transparent, Qt::white, QImage::Format_ARGB32); },
            { "--shape-from-transparency" }, true, false }),
    [](const auto &info) { return std::string(info.param.name); });

struct SourceSizeCase
{
    const char *fixture;
    QSize pixels;
};

void PrintTo(const SourceSizeCase &c, std::ostream *os)
{
    *os << c.fixture;
}

class MorvideTraceSourceSize : public MorvideTrace, public testing::WithParamInterface<SourceSizeCase>
{
};

// A picture whose file gives no resolution is taken at 96 dpi, as the window takes it: a pixel is 3/4 of a point.
TEST_P(MorvideTraceSourceSize, PictureWithoutResolutionIsTakenAt96Dpi)
{
    const QString input = copyFixture(GetParam().fixture);
    const Outcome result = run({ "--size", "source", "-o", "drawing.svg", input });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Takes width and height only side by side and both in pt; another order or unit gives no
    // match and stops the test below.
    const QRegularExpressionMatch size = QRegularExpression(R"(width="([\d.]+)pt" height="([\d.]+)pt")")
                                             .match(QString::fromUtf8(read(path("drawing.svg"))));
    ASSERT_TRUE(size.hasMatch());
    // For 41 pixels this is 41 * 72 / 96 = 30.75 points. The 0.01 allows for rounding in the SVG's
    // text.
    EXPECT_NEAR(size.captured(1).toDouble(), GetParam().pixels.width() * 72. / 96, 0.01);
    EXPECT_NEAR(size.captured(2).toDouble(), GetParam().pixels.height() * 72. / 96, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Files, MorvideTraceSourceSize,
    testing::Values(SourceSizeCase { "interlaced.png", { 41, 29 } }, SourceSizeCase { "grey-alpha.png", { 37, 23 } },
        SourceSizeCase { "cmyk.jpg", { 24, 12 } }));

// The option is valid in itself and only this picture lacks what it needs, so the status is 1 for
// a failed picture and not 2 for a faulty command line.
TEST_F(MorvideTrace, ShapeFromTransparencyNeedsTransparency)
{
    copyFixture("rectangle.bmp");
    const Outcome result = run({ "--shape-from-transparency", "rectangle.bmp" });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("rectangle.bmp: The picture has no transparency to take a shape from"))
        << result.err.toStdString();
}

// A black 2 x 2 TIFF with a tag of no known meaning, which libtiff reads with a warning of its own.
QByteArray tiffWithAnUnknownTag()
{
    QByteArray tiff;
    QDataStream out(&tiff, QIODevice::WriteOnly);
    // The letters II declare a little-endian TIFF, so the stream must write its numbers that way
    // round. The 42 marks the format, and 8 is the offset of the directory, right behind these
    // eight bytes of header.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    constexpr quint16 Short = 3, Long = 4;
    // Tag, type and value of each entry, in rising order of tag as TIFF requires. The value of 273
    // is where the pixels start: 8 bytes of header, 2 for the number of entries, 9 entries of 12
    // bytes and 4 for the next directory's offset, 122 in all. The 9 must change with the number
    // of entries, or the offset points to the wrong place.
    const QList<std::array<quint32, 3>> entries
        = { { 256, Short, 2 }, { 257, Short, 2 }, { 258, Short, 8 }, { 259, Short, 1 }, { 262, Short, 1 },
              { 273, Long, 8 + 2 + 9 * 12 + 4 }, { 278, Short, 2 }, { 279, Long, 4 }, { 65000, Short, 7 } };
    out << quint16(entries.size());
    for (const auto &[tag, type, value] : entries)
        out << quint16(tag) << quint16(type) << quint32(1) << value; // a short's value is its first two bytes
    out << quint32(0);
    // Four zero bytes, one for each of the 2 x 2 pixels at 8 bits. Zero is black because tag 262
    // is 1.
    out << quint32(0); // the pixels
    return tiff;
}

// What Qt's image plugins and their libraries print of a file they read all the same is for --verbose only.
TEST_F(MorvideTrace, PluginsSayNothingUnlessVerbose)
{
    QFile tiff(path("odd.tif"));
    ASSERT_TRUE(tiff.open(QIODevice::WriteOnly));
    tiff.write(tiffWithAnUnknownTag());
    tiff.close();
    const QString warning = "Unknown field with tag 65000";

    // The quiet run must succeed as well as stay silent; the path in the SVG shows that the
    // picture was really read.
    Outcome result = run({ "-q", "odd.tif" });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(read(path("odd.svg")).contains("<path"));

    // Here --verbose has to bring out the library's warning even though -q is given too.
    result = run({ "-q", "--verbose", "odd.tif" });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(warning)) << result.err.toStdString();
}

// Scanners write TIFF; a folder stands for its pictures, and with -r for those of its subfolders too.
TEST_F(MorvideTrace, TakesTiffWebpAndFolders)
{
    const QImage rectangle = Morvide::loadSourceImage(fixture("rectangle.bmp")).picture;
    ASSERT_TRUE(QDir().mkpath(path("scans/older")));
    // The ending in capitals has to be recognised when the folder is searched. Naming the format
    // keeps the saving itself independent of the ending.
    ASSERT_TRUE(rectangle.save(path("scans/page 1.TIF"), "TIFF"));
    ASSERT_TRUE(rectangle.save(path("scans/page 2.webp"), "WEBP", 100));
    ASSERT_TRUE(rectangle.save(path("scans/older/page 0.png")));
    QFile notes(path("scans/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();

    Outcome result = run({ "-d", "out", "scans" });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The text file is passed over without failing the run, and the picture in the subfolder is
    // left out because -r is not given.
    EXPECT_EQ(filesIn(path("out")), QStringList({ "page 1.svg", "page 2.svg" }));
    EXPECT_TRUE(read(path("out/page 1.svg")).contains("<path"));

    result = run({ "-r", "-d", "all", "scans" });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(filesIn(path("all")), QStringList({ "page 1.svg", "page 2.svg" }));
    // The subfolder is made again below the output folder, so pictures of the same name in
    // different folders do not write over each other.
    EXPECT_EQ(filesIn(path("all/older")), QStringList({ "page 0.svg" }));

    ASSERT_TRUE(QDir().mkpath(path("empty")));
    result = run({ "empty" });
    // A folder without pictures ends with 2 like a faulty command line, unlike an empty list from
    // --files-from, which ends with 0.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("no picture in the folders given")) << result.err.toStdString();
}

} // namespace
