/*
 * Checks the About box and the Config dialog as built: pictures, sizes, texts and whether the
 * credits show without scrolling. The expected engine credit comes from running the engine with
 * --version, and those of libpng and zlib from the libraries themselves, so a new release needs no
 * edit for them here. The engine must therefore be where enginePathIn() looks for it, starting
 * from the test program's folder.
 */
#include "unit_about.h"
#include "unit_conf.h"

#include "engineargs.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QtTest>

#include <algorithm>

#include <png.h>
#include <zlib.h>

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void aboutBoxShowsItsPictures()
    {
        TAboutDlg about;
        const QPixmap strip = about.findChild<QLabel *>(QStringLiteral("Image2"))->pixmap();
        // One pixel wide, so one sample a row is enough: pink at the top and nearly white at row
        // 650, which a flipped or wrongly decoded picture would not give.
        QCOMPARE(strip.size(), QSize(1, 700));
        const QImage top = strip.toImage();
        QCOMPARE(top.pixelColor(0, 0), QColor(247, 132, 233));
        QCOMPARE(top.pixelColor(0, 650), QColor(254, 254, 254));
        const QPixmap logo = about.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap();
        QCOMPARE(logo.size(), QSize(128, 128));
        QVERIFY(logo.hasAlphaChannel());
        QCOMPARE(about.size(), QSize(544, 448));
    }

    // The credits name what the program links and the engine by its own version text, and every line shows
    // without scrolling; the version replaces a web address.
    void aboutBoxCredits()
    {
        QProcess engine;
        engine.start(Morvide::enginePathIn(QCoreApplication::applicationDirPath()), { QStringLiteral("--version") });
        QVERIFY(engine.waitForFinished());
        const QString engineVersion = QString::fromUtf8(engine.readAllStandardOutput()).section(u'\n', 0, 0);
        // Checked before the text is used, so that an engine printing nothing fails here and not
        // in the comparison of the credits.
        QVERIFY(engineVersion.contains(QStringLiteral("Peter Selinger")));

        TAboutDlg about;
        about.show();
        // The measurements below need the final layout, so the box must be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *memo = about.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        const QStringList lines = memo->toPlainText().split(u'\n');
        QCOMPARE(lines.last(), engineVersion + QStringLiteral(" (license: GNU GPL)"));
        // An empty line sets the engine's credit apart from those of the libraries.
        QVERIFY(lines[lines.size() - 2].isEmpty());
        // Every library the program links, with the version it runs with and its licence.
        for (const char *library : { "Qt 6", "librsvg 2", "cairo 1", "GLib 2", "zlib 1", "libpng 1", "libjpeg-turbo 2",
                 "libimagequant 2", "OpenCV 4", "Clipper 6" }) {
            // Only the major version is fixed: "zlib 1" accepts "zlib 1.2.3 (license: Zlib)" but
            // not a version 2. The name goes into the pattern unescaped, so it must hold no
            // special characters.
            const QRegularExpression credit(
                QStringLiteral("^%1\\.[0-9]+\\.[0-9]+ \\(license: [^)]+\\)$").arg(QLatin1String(library)));
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                         [&credit](const QString &line) { return credit.match(line).hasMatch(); }),
                library);
        }
        // Asks for the version in use at run time, which can differ from that of the header the
        // test was built with.
        QVERIFY(lines.contains(QStringLiteral("libpng %1 (license: libpng-2.0)").arg(png_get_libpng_ver(nullptr))));
        QVERIFY(lines.contains(QStringLiteral("zlib %1 (license: Zlib)").arg(zlibVersion())));

        // A maximum of 0 means there is nothing to scroll. The bar counts in lines, so the
        // cursor's rectangle at the end shows in pixels that the last line is not cut off.
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        QVERIFY(memo->cursorRect(end).bottom() < memo->viewport()->height());
        // The disclaimer above ends before the credits start.
        auto *disclaimer = about.findChild<QLabel *>(QStringLiteral("Label2"));
        // The height the wrapped text needs at the label's width, against the height the label
        // has.
        QVERIFY(disclaimer->heightForWidth(disclaimer->width()) <= disclaimer->height());
        QVERIFY(disclaimer->geometry().bottom() < memo->geometry().top());

        const QString version = about.findChild<QLabel *>(QStringLiteral("Label4"))->text();
        QVERIFY2(QRegularExpression(QStringLiteral("^Version [0-9]+\\.[0-9]+\\.[0-9]+$")).match(version).hasMatch(),
            qPrintable(version));
    }

    void configDialogLayout()
    {
        TConfigDlg config;
        QCOMPARE(config.windowTitle(), QStringLiteral("Config"));
        // Taller by the drawing width's row below the buttons.
        QCOMPARE(config.size(), QSize(264, 213));
        // Read without showing the dialog, so no window manager can have moved it.
        QCOMPARE(config.pos(), QPoint(708, 413));
        QCOMPARE(config.findChild<QPushButton *>(QStringLiteral("Button1"))->text(), QStringLiteral("Add"));
        QCOMPARE(config.findChild<QPushButton *>(QStringLiteral("Button2"))->text(), QStringLiteral("Remove"));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
