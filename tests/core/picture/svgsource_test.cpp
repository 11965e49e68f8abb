#include "error.h"
#include "pictureopening.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Morvide;

namespace {

// A drawing of 20 x 10 pixels: whatever extra holds in its left half, a black square in its right half, so that an
// opened picture shows it was drawn.
QByteArray drawing(const QByteArray &extra, const QByteArray &size = "width=\"20\" height=\"10\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size + ">"
        + extra + "<rect x=\"10\" width=\"10\" height=\"10\"/></svg>";
}

// An image of the left half, loaded from href.
QByteArray imageOf(const QByteArray &href)
{
    return "<image width=\"10\" height=\"10\" xlink:href=\"" + href + "\"/>";
}

QByteArray blackPng()
{
    QImage black(10, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    black.save(&buffer, "PNG");
    return png;
}

QString write(const QString &file, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return file;
}

QByteArray gzipped(const QByteArray &data)
{
    QProcess gzip;
    gzip.start("gzip", { "-c" });
    gzip.write(data);
    gzip.closeWriteChannel();
    EXPECT_TRUE(gzip.waitForFinished());
    return gzip.readAllStandardOutput();
}

struct SvgSource
{
    const char *name;
    // Writes the files into the folder; the one to open is returned.
    std::function<QString(const QDir &)> files;
    // The colour of the left half, where a referenced image would be drawn; ignored when the opening is refused.
    QRgb leftHalf = qRgb(255, 255, 255);
    QString error = {}; // how the refusal's message starts
};

void PrintTo(const SvgSource &c, std::ostream *os)
{
    *os << c.name;
}

class SvgSources : public testing::TestWithParam<SvgSource>
{
};

// An SVG picture is drawn from its own bytes alone: nothing it points to elsewhere is read, so that it can neither
// show another file nor lead into itself, and a picture whose size is absurd is refused before it is drawn.
TEST_P(SvgSources, AreDrawnFromTheFileAlone)
{
    const QTemporaryDir folder;
    const QString file = GetParam().files(QDir(folder.path()));
    write(folder.filePath("elsewhere/secret.png"), blackPng());
    if (!GetParam().error.isEmpty()) {
        try {
            loadSourceImage(file);
            ADD_FAILURE() << "opened";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(GetParam().error)) << e.message().toStdString();
        }
        return;
    }
    const SourcePicture opened = loadSourceImage(file);
    ASSERT_EQ(opened.picture.size(), QSize(20, 10));
    EXPECT_EQ(opened.picture.pixel(5, 5), GetParam().leftHalf);
    EXPECT_EQ(opened.picture.pixel(15, 5), qRgb(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, SvgSources,
    testing::Values(
        SvgSource { "itself",
            [](const QDir &folder) { return write(folder.filePath("self.svg"), drawing(imageOf("self.svg"))); } },
        SvgSource { "eachOther",
            [](const QDir &folder) {
                write(folder.filePath("b.svg"), drawing(imageOf("a.svg")));
                return write(folder.filePath("a.svg"), drawing(imageOf("b.svg")));
            } },
        SvgSource { "absolutePath",
            [](const QDir &folder) {
                const QByteArray secret = folder.filePath("elsewhere/secret.png").toUtf8();
                return write(folder.filePath("absolute.svg"), drawing(imageOf(secret)));
            } },
        SvgSource { "fileUrl",
            [](const QDir &folder) {
                const QByteArray secret = "file://" + folder.filePath("elsewhere/secret.png").toUtf8();
                return write(folder.filePath("url.svg"), drawing(imageOf(secret)));
            } },
        SvgSource { "parentFolder",
            [](const QDir &folder) {
                return write(folder.filePath("here/parent.svg"), drawing(imageOf("../elsewhere/secret.png")));
            } },
        SvgSource { "dataUrlIsDrawn",
            [](const QDir &folder) {
                return write(
                    folder.filePath("data.svg"), drawing(imageOf("data:image/png;base64," + blackPng().toBase64())));
            },
            qRgb(0, 0, 0) },
        SvgSource { "compressedNamedPng",
            [](const QDir &folder) {
                return write(folder.filePath("compressed.png"),
                    gzipped(drawing("<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>")));
            },
            qRgb(255, 0, 0) },
        SvgSource { "huge",
            [](const QDir &folder) {
                return write(folder.filePath("huge.svg"), drawing({}, "width=\"100000\" height=\"100000\""));
            },
            {}, "too large (100000 x 100000 pixels)" },
        SvgSource { "broken",
            [](const QDir &folder) {
                return write(folder.filePath("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
            },
            {}, "not an image that can be read" }),
    [](const auto &info) { return std::string(info.param.name); });

// As a transparent PNG opens: laid over white, its opacity kept for a shape from transparency.
TEST(SvgSource, KeepsItsTransparencyAsOpacity)
{
    const QTemporaryDir folder;
    const QString file = write(folder.filePath("shape.svg"),
        drawing("<rect width=\"5\" height=\"10\" fill=\"#000000\" fill-opacity=\"0.5\"/>"));
    const SourcePicture opened = loadSourceImage(file);
    ASSERT_FALSE(opened.opacity.isNull());
    EXPECT_EQ(opened.opacity.format(), Picture::Format_Grayscale8);
    EXPECT_EQ(qGray(opened.opacity.pixel(7, 5)), 255); // nothing drawn: paper
    EXPECT_NEAR(qGray(opened.opacity.pixel(2, 5)), 127, 1); // half opaque
    EXPECT_EQ(qGray(opened.opacity.pixel(15, 5)), 0);
    EXPECT_EQ(opened.picture.pixel(7, 5), qRgb(255, 255, 255));
    EXPECT_NEAR(qGray(opened.picture.pixel(2, 5)), 127, 1);
    EXPECT_EQ(opened.picture.pixel(15, 5), qRgb(0, 0, 0));
}

// Wider than a rendering surface can be (32,767 pixels), a drawing is drawn whole, across the parts it is drawn in.
TEST(SvgSource, WiderThanARenderingSurfaceIsDrawnWhole)
{
    const QTemporaryDir folder;
    const QString file = write(folder.filePath("banner.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40000\" height=\"2\">"
        "<rect x=\"32760\" width=\"20\" height=\"2\"/><rect x=\"39990\" width=\"10\" height=\"2\"/></svg>");
    const QImage picture = loadSourceImage(file).picture;
    ASSERT_EQ(picture.size(), QSize(40000, 2));
    for (const int x : { 32761, 32767, 32768, 32779, 39999 })
        EXPECT_EQ(picture.pixel(x, 1), qRgb(0, 0, 0)) << x;
    for (const int x : { 0, 32759, 32780, 39989 })
        EXPECT_EQ(picture.pixel(x, 1), qRgb(255, 255, 255)) << x;
}

} // namespace
