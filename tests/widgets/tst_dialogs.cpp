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
#include <QtTest>

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void aboutBoxShowsItsPictures()
    {
        TAboutDlg about;
        const QPixmap strip = about.findChild<QLabel *>(QStringLiteral("Image2"))->pixmap();
        QCOMPARE(strip.size(), QSize(1, 700));
        const QImage top = strip.toImage();
        QCOMPARE(top.pixelColor(0, 0), QColor(247, 132, 233));
        QCOMPARE(top.pixelColor(0, 650), QColor(254, 254, 254));
        const QPixmap logo = about.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap();
        QCOMPARE(logo.size(), QSize(128, 128));
        QVERIFY(logo.hasAlphaChannel());
        QCOMPARE(about.size(), QSize(544, 432));
    }

    // The credit names the engine's author as the engine itself does.
    void aboutBoxCreditsTheEngineAuthor()
    {
        QProcess engine;
        engine.start(Morvide::enginePathIn(QCoreApplication::applicationDirPath()), { QStringLiteral("--version") });
        QVERIFY(engine.waitForFinished());
        const auto author = QRegularExpression(QStringLiteral("Copyright \\(C\\) [0-9-]+ ([^.\\n]+)\\."))
                                .match(QString::fromUtf8(engine.readAllStandardOutput()));
        QVERIFY(author.hasMatch());

        TAboutDlg about;
        const QStringList lines
            = about.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].isEmpty());
        QVERIFY(lines[2].contains(author.captured(1)));
        QVERIFY(lines[2].endsWith(QStringLiteral("(license: GNU GPL)")));
    }

    void configDialogLayout()
    {
        TConfigDlg config;
        QCOMPARE(config.windowTitle(), QStringLiteral("Config"));
        // Taller by the drawing width's row below the buttons.
        QCOMPARE(config.size(), QSize(264, 213));
        QCOMPARE(config.pos(), QPoint(708, 413));
        QCOMPARE(config.findChild<QPushButton *>(QStringLiteral("Button1"))->text(), QStringLiteral("Add"));
        QCOMPARE(config.findChild<QPushButton *>(QStringLiteral("Button2"))->text(), QStringLiteral("Remove"));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
