/*
 * Converts several SVG pictures in one run of the program and checks which of the drawings contain
 * a path. Each SvgFile pairs the content to write with the result expected, so the same list
 * drives the writing, the command line and the checks. The run starts only after all the pictures
 * are written and the display variables are removed.
 */
#include "morvidetrace.h"

#include <QImage>

namespace {

struct SvgFile
{
    QString name;
    QByteArray content;
    bool ink; // whether the drawing traced from it has a path
};

QByteArray svg(const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"60\" "
           "height=\"30\">"
        + content + "</svg>";
}

// SVG pictures convert in one batch as any others, in a program without a display: text is drawn, and what they
// point to outside themselves (themselves too) is left out.
TEST_F(MorvideTrace, ConvertsSvgPicturesFromTheirOwnContentAlone)
{
    // A black square gives a path when it is traced, so a drawing without one shows that this
    // picture was not read.
    QImage black(30, 30, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    ASSERT_TRUE(black.save(path("elsewhere/secret.png")));
    ASSERT_TRUE(QDir().mkpath(path("here")));
    const QByteArray text = svg("<text x=\"2\" y=\"26\" font-size=\"28\" font-family=\"sans-serif\">Ab</text>");
    // The second file holds SVG under a .png name, so its content has to decide. The rectangle in
    // itself.svg leaves ink even though the reference is dropped. The last file tries the black
    // picture by its absolute path and by a relative one.
    const QList<SvgFile> files = {
        { "here/text.svg", text, true },
        { "here/text-named.png", text, true },
        { "here/itself.svg",
            svg("<image width=\"60\" height=\"30\" xlink:href=\"itself.svg\"/>"
                "<rect x=\"40\" width=\"20\" height=\"30\"/>"),
            true },
        { "here/secret.svg",
            svg("<image width=\"30\" height=\"30\" xlink:href=\"" + path("elsewhere/secret.png").toUtf8()
                + "\"/><image x=\"30\" width=\"30\" height=\"30\" xlink:href=\"../elsewhere/secret.png\"/>"),
            false },
    };
    QStringList arguments = { "-d", "out" };
    for (const SvgFile &file : files) {
        QFile out(path(file.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.content);
        arguments << file.name;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    const Outcome result = run(arguments, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    for (const SvgFile &file : files) {
        // Results are named by base name alone: here/text-named.png becomes out/text-named.svg.
        // The base names in the list must therefore differ.
        const QByteArray drawing = read(path("out/" + QFileInfo(file.name).completeBaseName() + ".svg"));
        EXPECT_TRUE(drawing.startsWith("<?xml")) << file.name.toStdString();
        EXPECT_EQ(drawing.contains("<path"), file.ink) << file.name.toStdString();
    }
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

} // namespace
