#include "windowtesting.h"

#include "../core/colourpictures.h"

#include <QCheckBox>
#include <QProcess>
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

    // The share of pixels of two pictures of the same size that differ by more than a quarter of the range.
    static double shareApart(const QImage &a, const QImage &b)
    {
        const QImage first = a.convertToFormat(QImage::Format_RGB888);
        const QImage second = b.convertToFormat(QImage::Format_RGB888);
        int apart = 0;
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x) {
                const QRgb one = first.pixel(x, y), other = second.pixel(x, y);
                apart += std::max({ std::abs(qRed(one) - qRed(other)), std::abs(qGreen(one) - qGreen(other)),
                             std::abs(qBlue(one) - qBlue(other)) })
                    > 64;
            }
        }
        return apart / double(first.width() * first.height());
    }

    // librsvg's own command-line renderer: the region of the 96 dpi drawing from (left, top), zoom times as large.
    QImage renderedByRsvgConvert(const QString &svg, QPoint leftTop, QSize size, int zoom) const
    {
        const QString png = temporaryFolder->filePath(QStringLiteral("region.png"));
        QProcess rsvg;
        rsvg.start(QStringLiteral("/usr/bin/rsvg-convert"),
            { QStringLiteral("--zoom=%1").arg(zoom), QStringLiteral("--background-color=white"),
                QStringLiteral("--page-width=%1px").arg(size.width()),
                QStringLiteral("--page-height=%1px").arg(size.height()),
                QStringLiteral("--left=%1px").arg(-leftTop.x() * zoom),
                QStringLiteral("--top=%1px").arg(-leftTop.y() * zoom), QStringLiteral("--output=%1").arg(png), svg });
        if (!rsvg.waitForFinished(30000) || rsvg.exitCode() != 0)
            qWarning("rsvg-convert: %s", rsvg.readAllStandardError().constData());
        return QImage(png);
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

    // Zoomed in, the After pane shows the drawing's curves as librsvg renders them at that zoom, not the preview's
    // pixels enlarged.
    void afterPaneDrawsCurvesWhenZoomedIn()
    {
        openTracedLogo();
        QTest::mouseClick(button("SpeedButton3"), Qt::LeftButton); // Quick save: logo.svg beside the picture
        const QString svg = temporaryFolder->filePath(QStringLiteral("logo.svg"));
        QVERIFY(QFile::exists(svg));

        TBox *after = afterBox();
        after->SetZoom(800);
        // The slanted left edge of the blue triangle, in the middle of the pane.
        const double across = after->pictureSize().width() / double(beforeBox()->pictureSize().width());
        const QPoint edge(40 * across, 118 * across);
        const QSize area(after->width() - TBox::BarThickness, after->height() - TBox::BarThickness);
        after->horizontalScrollBar()->setValue(edge.x() - area.width() / 16);
        after->verticalScrollBar()->setValue(edge.y() - area.height() / 16);
        const QPoint leftTop(after->scrollLeft(), after->scrollTop());
        const QSize shown(area.width() / 8 * 8, area.height() / 8 * 8); // whole picture pixels
        const QPoint origin((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);

        const QImage expected = renderedByRsvgConvert(svg, leftTop, shown, 8);
        QCOMPARE(expected.size(), shown);
        const QImage enlargedPreview = after->grab().toImage().copy(QRect(origin, shown));
        QTRY_VERIFY_WITH_TIMEOUT(
            shareApart(after->grab().toImage().copy(QRect(origin, shown)), expected) < 0.0005, 30000);
        // The region holds an edge, along which the preview's pixels, enlarged, show steps.
        QVERIFY2(shareApart(enlargedPreview, expected) > 0.004,
            qPrintable(QString::number(shareApart(enlargedPreview, expected))));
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
