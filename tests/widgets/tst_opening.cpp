#include "windowtesting.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>

// Opening a large picture: the window shows and answers meanwhile, says what it opens, and Stop ends the opening.
class TestOpening : public QObject, private WindowDriver
{
    Q_OBJECT

private:
    QTemporaryDir pictures;
    QString largePicture;

    QString openingText() const { return child<QLabel>("StatusBar1Panel0")->text(); }

    void openRectangle()
    {
        showWindow(fakeFolder->path(), { fixture(QStringLiteral("rectangle.bmp")) });
        QCOMPARE(window->sourceFileName(), fixture(QStringLiteral("rectangle.bmp")));
    }

    void verifyRectangleStillOpen()
    {
        QVERIFY(!window->isOpening());
        QCOMPARE(window->sourceFileName(), fixture(QStringLiteral("rectangle.bmp")));
        QCOMPARE(window->sourceBitmap().size(), QSize(32, 24));
        QCOMPARE(child<QWidget>("Panel4")->findChild<TBox *>()->pictureSize(), QSize(32, 24));
        QVERIFY(button("SpeedButton7")->isEnabled());
        QVERIFY(button("SpeedButton8")->isHidden());
    }

private slots:
    // 48 megapixels, written once: a second or so to open here, longer under the sanitizers.
    void initTestCase()
    {
        largePicture = pictures.filePath(QStringLiteral("large.bmp"));
        QImage picture(8000, 6000, QImage::Format_RGB888);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(1000, 1000, 6000, 4000, Qt::black);
        QVERIFY(picture.save(largePicture));
    }

    void init() { setUpTest(QByteArray()); }
    void cleanup() { tearDownTest(); }

    // The window shows before the picture named on the command line is decoded; Stop leaves nothing open.
    void windowShowsWhileOpeningAndStopEndsIt()
    {
        window = std::make_unique<TForm1>(fakeFolder->path(), QStringList { largePicture });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->isOpening());
        QVERIFY2(openingText().startsWith(QStringLiteral("Opening large.bmp...")), qPrintable(openingText()));
        for (const char *name : { "SpeedButton2", "SpeedButton7", "SpeedButton3", "SpeedButton5" })
            QVERIFY2(!button(name)->isEnabled(), name);

        button("SpeedButton8")->click();
        QVERIFY(!window->isOpening());
        QCOMPARE(window->sourceFileName(), QString());
        QVERIFY(window->sourceBitmap().isNull());
        QVERIFY(window->findChildren<TBox *>().isEmpty());
        QVERIFY(button("SpeedButton2")->isEnabled());
        QVERIFY(!button("SpeedButton7")->isEnabled());
        QCOMPARE(openingText(), QString());
    }

    void stopKeepsThePictureOpenBefore()
    {
        openRectangle();
        dropWithoutWaiting(window.get(), { largePicture });
        QVERIFY(window->isOpening());
        button("SpeedButton8")->click();
        verifyRectangleStillOpen();
        // Nothing of the stopped opening arrives later.
        QTest::qWait(200);
        verifyRectangleStillOpen();
    }

    // The event loop keeps turning while the picture is decoded and taken on: no wait of a timer's beat is longer
    // than a fifth of a second.
    void windowAnswersThroughoutAnOpening()
    {
        openRectangle();
        QElapsedTimer beat;
        qint64 longestWait = 0;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, [&] { longestWait = std::max(longestWait, beat.restart()); });
        beat.start();
        timer.start();
        dropWithoutWaiting(window.get(), { largePicture });
        longestWait = std::max(longestWait, beat.restart());
        QVERIFY(window->isOpening());
        waitUntilOpened(window.get());
        QTest::qWait(100);
        timer.stop();
        QCOMPARE(window->sourceFileName(), largePicture);
        QCOMPARE(window->sourceBitmap().size(), QSize(8000, 6000));
        QVERIFY2(longestWait <= 200, qPrintable(QStringLiteral("%1 ms").arg(longestWait)));
    }
};

QTEST_MAIN(TestOpening)
#include "tst_opening.moc"
