#include "../core/smalltmpfs.h"
#include "windowtesting.h"

#include "trace.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QShortcut>

#include <zlib.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray gunzip(const QString &path)
{
    gzFile file = gzopen(path.toLocal8Bit().constData(), "rb");
    if (!file)
        return {};
    QByteArray content;
    char buffer[4096];
    int read = 0;
    while ((read = gzread(file, buffer, sizeof buffer)) > 0)
        content.append(buffer, read);
    gzclose(file);
    return content;
}

QLineEdit *nameEdit(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// Chooses a type in the save dialog with the keyboard, as a person does.
void chooseType(QFileDialog *dialog, const QString &filter)
{
    auto *filters = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(filters);
    const int wanted = filters->findText(filter);
    QVERIFY2(wanted >= 0, qPrintable(filter));
    filters->setFocus();
    while (filters->currentIndex() != wanted)
        QTest::keyClick(filters, filters->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

// Chooses a type in the save dialog and types a name, then presses Save.
void answerSaveDialog(QFileDialog *dialog, const QString &filter, const QString &typedName)
{
    answerDialog(dialog, [filter, typedName](QFileDialog *shown) {
        chooseType(shown, filter);
        QVERIFY(nameEdit(shown));
        nameEdit(shown)->setText(typedName);
        QTest::keyClick(nameEdit(shown), Qt::Key_Return);
    });
}

// Answers every question a message box asks while it lives (Qt's own, which the program's seam does not reach),
// and keeps their texts.
class QuestionWatch
{
public:
    explicit QuestionWatch(QMessageBox::StandardButton answer)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            questions << box->text();
            box->button(answer)->click();
        });
        timer.start();
    }

    QTimer timer;
    QStringList questions;
};

} // namespace

class TestSaving : public QObject, private WindowDriver
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpTest("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"5\"></svg>");
        outputFolder = std::make_unique<QTemporaryDir>();
        replacing = std::make_unique<QuestionWatch>(QMessageBox::Yes);
    }

    // No temporary file is left, whatever the test did.
    void cleanup()
    {
        replacing.reset();
        tearDownTest();
        QVERIFY(QDir(temporaryFolder->path()).isEmpty());
    }

    void quickSave_data()
    {
        QTest::addColumn<bool>("targetIsAFolder");
        QTest::newRow("beside the source") << false;
        QTest::newRow("a folder in the target's place") << true;
    }

    // Quick save writes the traced SVG beside the source, under its name; any failure says "Could not save".
    void quickSave()
    {
        QFETCH(bool, targetIsAFolder);
        const QString source = output(QStringLiteral("Scan.BMP"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("rectangle.bmp")), source));
        const QString target = output(QStringLiteral("Scan.svg"));
        if (targetIsAFolder)
            QVERIFY(QDir().mkdir(target));
        showWindow(builtProgramsFolder(), { source });
        QVERIFY(!button("SpeedButton3")->isEnabled());
        QVERIFY(runTrace());

        button("SpeedButton3")->click();
        if (targetIsAFolder) {
            QCOMPARE(boxes->messages, QStringList { QStringLiteral("Could not save") });
            QVERIFY(QFileInfo(target).isDir());
        } else {
            QVERIFY(boxes->messages.isEmpty());
            QCOMPARE(readFile(target), tracedSvg());
        }
        QVERIFY(boxes->errorTexts.isEmpty());
        QCOMPARE(outputEntries(), QStringList({ "Scan.BMP", "Scan.svg" }));
    }

    // The command-line tool converts exactly as the window does: the same settings give the same bytes.
    void quickSaveEqualsTheCommandLineTool()
    {
        const QString source = output(QStringLiteral("scan.bmp"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("rectangle.bmp")), source));
        showWindow(builtProgramsFolder(), { source });
        child<QLineEdit>("Edit3")->setText(QStringLiteral("5"));
        child<QLineEdit>("Edit2")->setText(QStringLiteral("30"));
        child<QLineEdit>("Edit5")->setText(QStringLiteral("2"));
        QVERIFY(runTrace());
        button("SpeedButton3")->click();

        QProcess tool;
        tool.start(QDir(builtProgramsFolder()).filePath(QStringLiteral("morvide-trace")),
            { "--clean-noise", "5", "--smoothing", "30", "--simplify", "2", "-o", output("tool.svg"), source });
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QByteArray fromWindow = readFile(output(QStringLiteral("scan.svg")));
        QVERIFY(!fromWindow.isEmpty());
        QCOMPARE(readFile(output(QStringLiteral("tool.svg"))), fromWindow);
    }

    void saveAs_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("savedName");
        QTest::addColumn<QByteArray>("start"); // empty: the SVG byte for byte; "gzip": the SVG compressed

        QTest::newRow("SVG") << "SVG Image (*.svg)"
                             << "drawing"
                             << "drawing.svg" << QByteArray();
        QTest::newRow("SVGZ") << "SVG Compressed (*.svgz)"
                              << "drawing"
                              << "drawing.svgz" << QByteArray("gzip");
        QTest::newRow("PDF by filter") << "PDF Document (*.pdf)"
                                       << "plan"
                                       << "plan.pdf" << QByteArray("%PDF");
        QTest::newRow("typed extension wins") << "SVG Image (*.svg)"
                                              << "plan.PDF"
                                              << "plan.PDF" << QByteArray("%PDF");
        QTest::newRow("PGM, blanks and $2") << "PGM Image (*.pgm)"
                                            << "my $2 map"
                                            << "my $2 map.pgm" << QByteArray("P5\n");
        QTest::newRow("XFIG") << "XFIG Image (*.xfig)"
                              << "sketch"
                              << "sketch.xfig" << QByteArray("#FIG");
    }

    // The dialog adds the selected filter's extension to a bare name; the extension then chooses the format.
    void saveAs()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typedName);
        QFETCH(QString, savedName);
        QFETCH(QByteArray, start);
        traceTheRectangle();

        answerSaveDialog(saveDialog(), filter, output(typedName));
        QVERIFY(pressAndWait("SpeedButton5"));

        QVERIFY2(boxes->errorTexts.isEmpty(), qPrintable(boxes->errorTexts.join(u'\n')));
        QCOMPARE(outputEntries(), QStringList { savedName });
        const QString saved = output(savedName);
        if (start.isEmpty())
            QCOMPARE(readFile(saved), tracedSvg());
        else if (start == "gzip")
            QCOMPARE(gunzip(saved), tracedSvg());
        else
            QVERIFY2(readFile(saved).startsWith(start), readFile(saved).left(40).constData());
    }

    void failedSaveAs_data()
    {
        QTest::addColumn<QString>("existing"); // a file already there, holding "kept"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");

        QTest::newRow("SVG through a file") << "plain"
                                            << "plain/drawing.svg"
                                            << "Unable to open file";
        QTest::newRow("SVGZ through a file") << "plain"
                                             << "plain/drawing.svgz"
                                             << "Unable to open file";
    }

    // A failed save is reported, naming the chosen file, and what stood there before stays as it was.
    void failedSaveAs()
    {
        QFETCH(QString, existing);
        QFETCH(QString, name);
        QFETCH(QString, message);
        writeFile(output(existing), "kept");
        traceTheRectangle();

        answerSaveDialog(saveDialog(), QStringLiteral("SVG Image (*.svg)"), output(name));
        QVERIFY(pressAndWait("SpeedButton5"));

        QCOMPARE(boxes->errorTexts.size(), 1);
        const QString &report = boxes->errorTexts.constFirst();
        QVERIFY2(report.contains(message) && report.contains(output(name)), qPrintable(report));
        QCOMPARE(readFile(output(existing)), QByteArray("kept"));
        QCOMPARE(outputEntries(), QStringList { existing });
    }

    void saveAsOntoAFullDisk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("SVG") << "drawing.svg";
        QTest::newRow("PDF from the engine") << "drawing.pdf";
    }

    // The disk runs full while saving: the report names the file and the reason, and the old file stays.
    void saveAsOntoAFullDisk()
    {
        QFETCH(QString, name);
        const SmallTmpfs disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        const QString target = disk.filePath(name);
        writeFile(target, "kept");
        disk.fill();
        traceTheRectangle();

        answerSaveDialog(saveDialog(), QStringLiteral("SVG Image (*.svg)"), target);
        QVERIFY(pressAndWait("SpeedButton5"));

        QCOMPARE(boxes->errorTexts.size(), 1);
        const QString &report = boxes->errorTexts.constFirst();
        QVERIFY2(report.contains(target) && report.contains("No space left on device"), qPrintable(report));
        QCOMPARE(readFile(target), QByteArray("kept"));
        QCOMPARE(disk.entries(), QStringList { name });
    }

    // Save as offers the picture's own name in its folder, with the chosen type's extension, which follows the type
    // when another is chosen; it never offers the drawing of the picture saved before.
    void saveAsOffersThePicturesOwnName()
    {
        const QString swirl = pictureIn(QStringLiteral("first"), QStringLiteral("swirl.bmp"));
        const QString tiger = pictureIn(QStringLiteral("second"), QStringLiteral("tiger.bmp"));
        showWindow(builtProgramsFolder(), { swirl });
        QVERIFY(runTrace());
        QString offered;
        QString afterChoosing;
        answerDialog(saveDialog(), [&](QFileDialog *shown) {
            offered = offerOf(shown);
            chooseType(shown, QStringLiteral("PS Image (*.ps)"));
            afterChoosing = nameEdit(shown)->text();
            QTest::keyClick(nameEdit(shown), Qt::Key_Return);
            if (shown->isVisible())
                shown->reject();
        });
        QVERIFY(pressAndWait("SpeedButton5"));
        QCOMPARE(offered, output(QStringLiteral("first")) + QStringLiteral(" | swirl.svg | SVG Image (*.svg)"));
        QCOMPARE(afterChoosing, QStringLiteral("swirl.ps"));
        QVERIFY(readFile(output(QStringLiteral("first/swirl.ps"))).startsWith("%!PS"));

        drop(window.get(), { tiger });
        QVERIFY(runTrace());
        answerDialog(saveDialog(), [&](QFileDialog *shown) {
            offered = offerOf(shown);
            shown->reject();
        });
        button("SpeedButton5")->click();
        QCOMPARE(offered, output(QStringLiteral("second")) + QStringLiteral(" | tiger.ps | PS Image (*.ps)"));
        QVERIFY(replacing->questions.isEmpty());
        QVERIFY(boxes->errorTexts.isEmpty());
    }

    // The type chosen last is offered again while the drawing can be saved as it; a drawing in colour, which PGM
    // cannot hold, is offered as SVG.
    void typeChosenLastStaysWhileTheDrawingTakesIt()
    {
        showWindow(builtProgramsFolder(), { pictureIn(QStringLiteral("first"), QStringLiteral("swirl.bmp")) });
        QVERIFY(runTrace());
        answerSaveDialog(saveDialog(), QStringLiteral("PGM Image (*.pgm)"), QStringLiteral("swirl"));
        QVERIFY(pressAndWait("SpeedButton5"));
        QVERIFY(QFile::exists(output(QStringLiteral("first/swirl.pgm"))));
        QStringList offers;
        for (const char *colours : { "1", "2" }) {
            child<QLineEdit>("Edit7")->setText(QString::fromLatin1(colours));
            QVERIFY(runTrace());
            answerDialog(saveDialog(), [&](QFileDialog *shown) {
                offers << offerOf(shown);
                shown->reject();
            });
            button("SpeedButton5")->click();
        }
        const QString folder = output(QStringLiteral("first"));
        QCOMPARE(offers,
            QStringList({ folder + QStringLiteral(" | swirl.pgm | PGM Image (*.pgm)"),
                folder + QStringLiteral(" | swirl.svg | SVG Image (*.svg)") }));
    }

    // A pasted picture has no name of its own: its drawing is offered as "drawing" in the folder used last, never
    // under the name of the picture saved before.
    void pastedPictureIsOfferedAsDrawing()
    {
        showWindow(builtProgramsFolder(), { pictureIn(QStringLiteral("first"), QStringLiteral("swirl.bmp")) });
        QVERIFY(runTrace());
        answerSaveDialog(saveDialog(), QStringLiteral("SVG Image (*.svg)"), output(QStringLiteral("first/swirl.svg")));
        QVERIFY(pressAndWait("SpeedButton5"));
        auto *data = new QMimeData;
        data->setImageData(QImage(fixture(QStringLiteral("rectangle.bmp"))).convertToFormat(QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(data);
        for (QShortcut *shortcut : window->findChildren<QShortcut *>()) {
            if (shortcut->key() == QKeySequence(QKeySequence::Paste))
                emit shortcut->activated();
        }
        QCOMPARE(window->sourceFileName(), QString());
        QVERIFY(runTrace());
        QString offered;
        answerDialog(saveDialog(), [&](QFileDialog *shown) {
            offered = offerOf(shown);
            shown->reject();
        });
        button("SpeedButton5")->click();
        QCOMPARE(offered, output(QStringLiteral("first")) + QStringLiteral(" | drawing.svg | SVG Image (*.svg)"));
    }

    void replacingAsksUnlessWrittenForThisPicture_data()
    {
        QTest::addColumn<QString>("writtenBy"); // who wrote the file before Save as is given its name
        QTest::addColumn<bool>("asked");
        QTest::newRow("another program") << "another program" << true;
        QTest::newRow("Save as, for this picture") << "Save as" << false;
        QTest::newRow("Quick save, for this picture") << "Quick save" << false;
        QTest::newRow("Save as, for the picture before") << "picture before" << true;
    }

    // Save as replaces a file without a question only when the program wrote it for the picture open; asked, "No"
    // keeps the file and the dialog open.
    void replacingAsksUnlessWrittenForThisPicture()
    {
        QFETCH(QString, writtenBy);
        QFETCH(bool, asked);
        const QString picture = pictureIn(QString(), QStringLiteral("scan.bmp"));
        const QString target = output(QStringLiteral("scan.svg"));
        const bool before = writtenBy == u"picture before";
        showWindow(builtProgramsFolder(), { before ? pictureIn(QString(), QStringLiteral("other.bmp")) : picture });
        QVERIFY(runTrace());
        if (writtenBy == u"another program") {
            writeFile(target, "kept");
        } else if (writtenBy == u"Quick save") {
            button("SpeedButton3")->click();
        } else {
            answerSaveDialog(saveDialog(), QStringLiteral("SVG Image (*.svg)"), target);
            QVERIFY(pressAndWait("SpeedButton5"));
        }
        if (before) {
            drop(window.get(), { picture });
            QVERIFY(runTrace());
        }
        const QByteArray old = readFile(target);
        QVERIFY(!old.isEmpty());

        replacing = std::make_unique<QuestionWatch>(QMessageBox::No);
        bool stillOpen = false;
        answerDialog(saveDialog(), [&](QFileDialog *shown) {
            nameEdit(shown)->setText(target);
            QTest::keyClick(nameEdit(shown), Qt::Key_Return);
            stillOpen = shown->isVisible();
            if (stillOpen)
                shown->reject();
        });
        QVERIFY(pressAndWait("SpeedButton5"));
        QCOMPARE(replacing->questions.size(), asked ? 1 : 0);
        QCOMPARE(stillOpen, asked);
        QCOMPARE(readFile(target), asked ? old : tracedSvg());
        if (asked)
            QVERIFY2(replacing->questions.constFirst().contains(QStringLiteral("scan.svg already exists")),
                qPrintable(replacing->questions.constFirst()));
        QVERIFY(boxes->errorTexts.isEmpty());
    }

    void saveDialogListsTheFormatsTheDrawingTakes_data()
    {
        QTest::addColumn<QString>("colours");
        QTest::addColumn<bool>("centreline");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("black and white") << "1" << false
                                         << QStringList { "SVG Image (*.svg)", "SVG Compressed (*.svgz)",
                                                "PDF Document (*.pdf)", "EPS Image (*.eps)", "PS Image (*.ps)",
                                                "DXF Image (*.dxf)", "GeoJSON Image (*.geojson)",
                                                "GimpPath (*.gimppath)", "XFIG Image (*.xfig)", "PGM Image (*.pgm)" };
        QTest::newRow("in colour") << "2" << false
                                   << QStringList { "SVG Image (*.svg)", "SVG Compressed (*.svgz)",
                                          "PDF Document (*.pdf)", "EPS Image (*.eps)", "PS Image (*.ps)",
                                          "DXF Image (*.dxf)" };
        QTest::newRow("strokes") << "1" << true
                                 << QStringList { "SVG Image (*.svg)", "SVG Compressed (*.svgz)",
                                        "PDF Document (*.pdf)", "EPS Image (*.eps)", "PS Image (*.ps)",
                                        "DXF Image (*.dxf)" };
    }

    // Only the formats the drawing can be saved as are offered.
    void saveDialogListsTheFormatsTheDrawingTakes()
    {
        QFETCH(QString, colours);
        QFETCH(bool, centreline);
        QFETCH(QStringList, filters);
        traceTheRectangle(colours, centreline);
        QStringList listed;
        answerDialog(saveDialog(), [&](QFileDialog *shown) {
            listed = shown->nameFilters();
            shown->reject();
        });
        button("SpeedButton5")->click();
        QCOMPARE(listed, filters);
    }

    void refusalsAreAPlainWarning_data()
    {
        QTest::addColumn<QString>("colours");
        QTest::addColumn<bool>("centreline");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("colour drawing as PGM")
            << "2" << false << "logo.pgm"
            << "A drawing in colour cannot be saved as PGM, a format without colour: save it as SVG, SVGZ, PDF, EPS, "
               "PS or DXF, or trace it with 1 colour.";
        QTest::newRow("strokes as PGM")
            << "1" << true << "outline.pgm"
            << "A drawing of strokes cannot be saved as PGM, a format without open paths: save it as SVG, SVGZ, PDF, "
               "EPS, PS or DXF, or trace it without Centreline.";
        QTest::newRow("no format's extension")
            << "1" << false << "picture.png"
            << "\"picture.png\" names no format a drawing can be saved as: give it the extension of SVG, SVGZ, PDF, "
               "EPS, PS, DXF, GEOJSON, GIMPPATH, XFIG or PGM.";
    }

    // A name the drawing cannot be saved as is a mistake to mend, said in a plain warning, not in the error report;
    // nothing is written.
    void refusalsAreAPlainWarning()
    {
        QFETCH(QString, colours);
        QFETCH(bool, centreline);
        QFETCH(QString, name);
        QFETCH(QString, message);
        traceTheRectangle(colours, centreline);
        answerSaveDialog(saveDialog(), QStringLiteral("SVG Image (*.svg)"), output(name));
        QVERIFY(pressAndWait("SpeedButton5"));
        QCOMPARE(boxes->warnings, QStringList { message });
        QVERIFY(boxes->errorTexts.isEmpty());
        QCOMPARE(outputEntries(), QStringList());
    }

    // An export runs like a trace: the window stays usable, and Stop ends the engine and leaves the old file.
    void stoppingAnExport()
    {
        const QString log = fakeFolder->filePath(QStringLiteral("log"));
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QVERIFY(runTrace());
        const QString target = output(QStringLiteral("plan.pdf"));
        writeFile(target, "kept");

        qputenv("FAKE_ENGINE_SLEEP", "60");
        qputenv("FAKE_ENGINE_LOG", log.toLocal8Bit());
        answerSaveDialog(saveDialog(), QStringLiteral("PDF Document (*.pdf)"), target);
        button("SpeedButton5")->click();
        QTRY_VERIFY(QFile::exists(log));
        QVERIFY(button("SpeedButton8")->isVisible());
        for (const char *name : { "SpeedButton7", "SpeedButton2", "SpeedButton3", "SpeedButton5" })
            QVERIFY2(!button(name)->isEnabled(), name);
        QCOMPARE(window->cursor().shape(), Qt::BusyCursor);

        button("SpeedButton8")->click();
        QVERIFY(!button("SpeedButton8")->isVisible());
        QVERIFY(button("SpeedButton5")->isEnabled());
        QCOMPARE(readFile(target), QByteArray("kept"));
        QCOMPARE(outputEntries(), QStringList { QStringLiteral("plan.pdf") });
        QTest::qWait(50); // a late notice of the stopped export must report nothing
        QVERIFY(boxes->errorTexts.isEmpty());
    }

private:
    QString output(const QString &name) const { return outputFolder->filePath(name); }

    // Everything in the output folder, hidden files included: no partial file may be left there.
    QStringList outputEntries() const
    {
        return QDir(outputFolder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QFileDialog *saveDialog() const { return window->findChild<QFileDialog *>(QStringLiteral("SaveDialog1")); }

    // A copy of the rectangle named name, in a folder of the output folder (made when missing).
    QString pictureIn(const QString &folder, const QString &name) const
    {
        const QString path = output(QDir(folder).filePath(name));
        QDir().mkpath(QFileInfo(path).path());
        return QFile::copy(fixture(QStringLiteral("rectangle.bmp")), path) ? path : QString();
    }

    // What the shown save dialog offers: its folder, the name and the type.
    static QString offerOf(QFileDialog *shown)
    {
        return shown->directory().absolutePath() + QStringLiteral(" | ") + nameEdit(shown)->text()
            + QStringLiteral(" | ") + shown->selectedNameFilter();
    }

    void traceTheRectangle(const QString &colours = QStringLiteral("1"), bool centreline = false)
    {
        showWindow(builtProgramsFolder(), { fixture(QStringLiteral("rectangle.bmp")) });
        child<QLineEdit>("Edit7")->setText(colours);
        child<QCheckBox>("CentrelineBox")->setChecked(centreline);
        QVERIFY(runTrace());
        QVERIFY(!tracedSvg().isEmpty());
    }

    // What the real engine made of the source on screen with the settings shown.
    QByteArray tracedSvg() const
    {
        return Morvide::trace(Morvide::enginePathIn(builtProgramsFolder()), window->sourceBitmap(), {}).svgData;
    }

    std::unique_ptr<QTemporaryDir> outputFolder;
    // Says yes to replacing a file, unless a test asks otherwise.
    std::unique_ptr<QuestionWatch> replacing;
};

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("Morvide GUI for Potrace"));
    // A plain application object: the window's handlers hand their failures to the error report themselves.
    QApplication app(argc, argv);
    TestSaving test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_saving.moc"
