#include "windowtesting.h"

#include "../core/colourpictures.h"

#include <QCheckBox>
#include <QScrollBar>

// The two panes seen together: the zoom shown, the keys for fit and 100 %, and "Link panes".
class TestPanes : public QObject, private WindowDriver
{
    Q_OBJECT

private:
    TBox *beforeBox() const { return child<QWidget>("Panel4")->findChild<TBox *>(); }
    QString zoomText() const { return child<QLabel>("StatusBar1Panel2")->text(); }

    // Opens the logo with the real engine and traces it: the drawing is eight times the picture's width.
    void openTracedLogo()
    {
        const QString logo = temporaryFolder->filePath(QStringLiteral("logo.png"));
        QVERIFY(colourLogo().save(logo));
        showWindow(builtProgramsFolder(), { logo });
        QVERIFY(runTrace());
        QVERIFY(afterBox()->pictureSize().width() > 4 * beforeBox()->pictureSize().width());
    }

    // The After pane shows the part of the drawing that the Before pane shows of the picture.
    void verifySameRegion()
    {
        TBox *before = beforeBox();
        TBox *after = afterBox();
        const double across = after->pictureSize().width() / double(before->pictureSize().width());
        QVERIFY2(std::abs(after->zoom() - before->zoom() / across) <= 0.5,
            qPrintable(QStringLiteral("%1 and %2").arg(before->zoom()).arg(after->zoom())));
        QVERIFY(std::abs(after->scrollLeft() - before->scrollLeft() * across) <= 1);
        QVERIFY(std::abs(after->scrollTop()
                    - before->scrollTop() * after->pictureSize().height() / double(before->pictureSize().height()))
            <= 1);
    }

private slots:
    void init() { setUpTest(QByteArray()); }
    void cleanup() { tearDownTest(); }

    void unlinkedEachPaneMovesAlone()
    {
        openTracedLogo();
        QVERIFY(!child<QCheckBox>("CheckBox4")->isChecked());
        const int afterZoom = afterBox()->zoom();
        const int beforeZoom = beforeBox()->zoom();
        QTest::mouseMove(beforeBox());
        QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(beforeBox()->zoom(), 100);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 100%"));
        QCOMPARE(afterBox()->zoom(), afterZoom);
        QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(beforeBox()->zoom(), beforeZoom);
        QCOMPARE(zoomText(), QStringLiteral("Zoom %1%").arg(beforeZoom));
    }

    void linkedTheOtherPaneFollows()
    {
        openTracedLogo();
        child<QCheckBox>("CheckBox4")->setChecked(true);
        verifySameRegion();

        // A wheel notch over the Before pane, then a scroll of it.
        const QPointF at(50, 50);
        QWheelEvent notch(at, beforeBox()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        for (int i = 0; i < 3; ++i)
            QApplication::sendEvent(beforeBox(), &notch);
        QVERIFY(beforeBox()->zoom() >= 200);
        verifySameRegion();
        beforeBox()->verticalScrollBar()->setValue(beforeBox()->verticalScrollBar()->maximum());
        QVERIFY(beforeBox()->scrollTop() > 0);
        verifySameRegion();

        // And the other way round.
        afterBox()->verticalScrollBar()->setValue(0);
        QCOMPARE(beforeBox()->scrollTop(), 0);
        QCOMPARE(zoomText(), QStringLiteral("Zoom %1%").arg(afterBox()->zoom()));
    }
};

QTEST_MAIN(TestPanes)

#include "tst_panes.moc"
