#include "windowtesting.h"

#include "unit_conf.h"

#include <QScreen>

// Run on a 1920 x 1200 screen at scale factors 1 and 2 (see tests/CMakeLists.txt): windows keep the place they
// were designed for where it fits on the screen, and are moved onto the screen where it does not.
class TestScreenPlace : public QObject, private WindowDriver
{
    Q_OBJECT

private:
    // At a scale factor of 2 the screen holds 960 x 600 of the designed pixels: neither window fits its place.
    static bool designedPlacesFit() { return qgetenv("QT_SCALE_FACTOR").toDouble() < 2; }

    static void verifyPlaced(QWidget *shown, QPoint designedPlace)
    {
        const QRect screen = shown->screen()->availableGeometry();
        const QRect designed(designedPlace, shown->frameGeometry().size());
        QCOMPARE(screen.contains(designed), designedPlacesFit());
        if (designedPlacesFit())
            QCOMPARE(shown->pos(), designedPlace);
        else
            QVERIFY2(screen.contains(shown->frameGeometry()),
                qPrintable(QStringLiteral("%1,%2 %3x%4")
                               .arg(shown->x())
                               .arg(shown->y())
                               .arg(shown->frameGeometry().width())
                               .arg(shown->frameGeometry().height())));
    }

private slots:
    void init() { setUpTest(QByteArray()); }
    void cleanup() { tearDownTest(); }

    void mainWindowIsOnTheScreen()
    {
        showWindow(fakeFolder->path(), {});
        verifyPlaced(window.get(), QPoint(460, 263));
        QToolButton *start = button("SpeedButton7");
        const QRect startOnScreen(start->mapToGlobal(QPoint(0, 0)), start->size());
        QVERIFY(window->screen()->availableGeometry().contains(startOnScreen));
    }

    void configDialogIsOnTheScreen()
    {
        TConfigDlg config;
        config.show();
        QVERIFY(QTest::qWaitForWindowExposed(&config));
        verifyPlaced(&config, QPoint(708, 413));
    }
};

QTEST_MAIN(TestScreenPlace)

#include "tst_screenplace.moc"
