/*
 * Checks the picture box TBox: its zoom levels, scroll bars, wheel handling and what it paints.
 * Most tests give it a picture whose pixels encode their own coordinates, grab the box as an image
 * and decode the corner pixels, which tells exactly which part of the picture is on screen. The
 * background is set to a colour that these pictures do not contain, so the drawn area can be
 * measured too. The expected numbers follow from a standard box whose picture area is 500 by 300
 * pixels. The last tests use drawn lines and transparency instead, and wait for the box's pyramid
 * before they look.
 */
#include "imagebox.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Not a colour that positionPicture() uses for pictures under 3840 pixels wide.
const QRgb Background = qRgb(255, 0, 255);
// Each scroll bar takes 20 pixels, which leaves the 500 by 300 of PictureArea.
const QSize BoxSize(520, 320);
const QRect PictureArea(0, 0, 500, 300);

// Each pixel tells where it lies: red and green hold the low bytes of x and y, blue their high nibbles.
QImage positionPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        // Each line is fetched anew because QImage pads lines to a multiple of four bytes; a
        // running pointer would drift at widths such as 10.
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            line[3 * x] = x & 0xff;
            line[3 * x + 1] = y & 0xff;
            // For x = 700 and y = 900 red is 188, green is 132 and blue is 2 * 16 + 3 = 35. Four
            // bits for each high part reach up to 4095; wider pictures can be made but not
            // decoded.
            line[3 * x + 2] = ((x >> 8) << 4) | (y >> 8);
        }
    }
    return picture;
}

// The inverse of positionPicture(): red 188, green 132 and blue 35 give 188 + 2 * 256 = 700 and
// 132 + 3 * 256 = 900. It means nothing for background pixels.
QPoint pictureOrigin(QRgb pixel)
{
    return QPoint(qRed(pixel) | (qBlue(pixel) >> 4) << 8, qGreen(pixel) | (qBlue(pixel) & 0xf) << 8);
}

std::unique_ptr<TBox> makeBox(QSize size = BoxSize)
{
    auto box = std::make_unique<TBox>();
    QPalette palette = box->palette();
    // The tests expect the box to fill the space around the picture with the palette's Button
    // colour.
    palette.setColor(QPalette::Button, QColor(Background));
    box->setPalette(palette);
    box->resize(size);
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout of the
    // bars can be relied on only after this.
    box->show();
    return box;
}

QImage render(TBox &box)
{
    // One fixed format lets whole screenshots be compared with each other and pixels be read the
    // same way on every platform.
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isBackground(const QImage &shot, int x, int y)
{
    // The mask drops the alpha byte, so only the colour counts.
    return (shot.pixel(x, y) & RGB_MASK) == (Background & RGB_MASK);
}

// The smallest rectangle of the picture area holding every pixel that is not background.
QRect drawnRect(const QImage &shot)
{
    // Starts as a null rectangle, which leaves the other operand unchanged when united. If nothing
    // is drawn, the result stays null.
    QRect drawn;
    for (int y = PictureArea.top(); y <= PictureArea.bottom(); ++y)
        for (int x = PictureArea.left(); x <= PictureArea.right(); ++x)
            if (!isBackground(shot, x, y))
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

// The delta is in eighths of a degree, so 120 is one notch of an ordinary wheel. The event is
// delivered before this returns, and accepted, if given, tells whether the box used it.
void sendWheel(TBox &box, QPoint angleDelta, bool *accepted = nullptr)
{
    const QPointF at(100, 100);
    QWheelEvent event(
        at, box.mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &event);
    if (accepted)
        *accepted = event.isAccepted();
}

void notchUp(TBox &box)
{
    sendWheel(box, QPoint(0, 120));
}
void notchDown(TBox &box)
{
    sendWheel(box, QPoint(0, -120));
}

// One screen pixel samples one of the picture pixels it covers, so corners are known to within that many.
int pixelsPerScreenPixel(int zoom)
{
    // This is 100 / zoom rounded up: 5 at 20 %, 2 at 70 %, 1 from 100 % on.
    return std::max(1, (100 + zoom - 1) / zoom);
}

// The drawn corners show the picture pixels at firstShown and lastShown, to within a screen pixel's worth.
void verifyCorners(const QImage &shot, QRect drawn, QPoint firstShown, QPoint lastShown, int zoom)
{
    // The slack goes inwards only. At 20 % it is 5, so with lastShown.x() at 1999 the values 1995
    // to 1999 pass, while anything beyond the expected edge fails.
    const int slack = pixelsPerScreenPixel(zoom);
    const QPoint first = pictureOrigin(shot.pixel(drawn.topLeft()));
    const QPoint last = pictureOrigin(shot.pixel(drawn.bottomRight()));
    QVERIFY2(first.x() >= firstShown.x() && first.x() < firstShown.x() + slack, qPrintable(QString::number(first.x())));
    QVERIFY2(first.y() >= firstShown.y() && first.y() < firstShown.y() + slack, qPrintable(QString::number(first.y())));
    QVERIFY2(last.x() <= lastShown.x() && last.x() > lastShown.x() - slack, qPrintable(QString::number(last.x())));
    QVERIFY2(last.y() <= lastShown.y() && last.y() > lastShown.y() - slack, qPrintable(QString::number(last.y())));
}

// The maximum is the number of picture pixels that do not fit, so a bar with nothing to scroll
// must be disabled and stand at 0.
void verifyBar(const QScrollBar *bar, int maximum)
{
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->isEnabled(), maximum > 0);
    if (maximum == 0)
        QCOMPARE(bar->value(), 0);
}

} // namespace

class TestImageBox : public QObject
{
    Q_OBJECT

private slots:
    void showsFittedPicture_data();
    void showsFittedPicture();
    void arrowStepFollowsZoom_data();
    void arrowStepFollowsZoom();
    void wheelStepsThroughZoomLevels_data();
    void wheelStepsThroughZoomLevels();
    void wheelAtEndOfLevelsStillRecomputesBars();
    void sidewaysScrollChangesNothing();
    void barsMoveTheView();
    void zoomOutAtBottomClampsScrollTop();
    void newPictureClampsScrollTop();
    void keepsItsOwnCopyOfPicture_data();
    void keepsItsOwnCopyOfPicture();
    void wheelOverEitherBarZooms();
    void thinLinesStayWholeAtTheFitZoom();
    void degenerateFitIsQuiet_data();
    void degenerateFitIsQuiet();
    void tinyAreaNeverScrollsPastPicture();
    void transparencyShowsOverACheckerboard_data();
    void transparencyShowsOverACheckerboard();
};

void TestImageBox::showsFittedPicture_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("notchesUp");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<int>("step");
    QTest::addColumn<QRect>("drawn");
    QTest::addColumn<QPoint>("lastShown");

    // The smaller ratio decides: 500 / 1000 gives 50 % and 300 / 400 gives 75 %. At 50 % the
    // picture is 200 high, centred with 50 rows above it.
    QTest::newRow("wide picture fits at 50")
        << QSize(1000, 400) << 0 << 50 << 0 << 0 << 8 << QRect(0, 50, 500, 200) << QPoint(999, 399);
    // At 70 % the width shows 500 / 0.7 = 714 whole picture pixels, so 1000 - 714 = 286 remain to
    // scroll and the last one shown is 713. The height of 280 still fits, with 10 rows above.
    QTest::newRow("one notch up from 50")
        << QSize(1000, 400) << 1 << 70 << 0 << 286 << 6 << QRect(0, 10, 500, 280) << QPoint(713, 399);
    // The height decides at 300 / 200; the 450 pixels of width leave 25 on the left.
    QTest::newRow("small picture fits at 150")
        << QSize(300, 200) << 0 << 150 << 0 << 0 << 3 << QRect(25, 0, 450, 300) << QPoint(299, 199);
    // Fitting is not held to the 800 % at which the wheel stops.
    QTest::newRow("tiny picture fits at 3000")
        << QSize(10, 10) << 0 << 3000 << 0 << 0 << 1 << QRect(100, 0, 300, 300) << QPoint(9, 9);
    QTest::newRow("large picture fits at 20")
        << QSize(2000, 1500) << 0 << 20 << 0 << 0 << 20 << QRect(50, 0, 400, 300) << QPoint(1999, 1499);
}

void TestImageBox::showsFittedPicture()
{
    QFETCH(QSize, pictureSize);
    QFETCH(int, notchesUp);
    QFETCH(int, zoom);
    QFETCH(int, vMax);
    QFETCH(int, hMax);
    QFETCH(int, step);
    QFETCH(QRect, drawn);
    QFETCH(QPoint, lastShown);

    auto box = makeBox();
    box->SetPicture(positionPicture(pictureSize));
    box->FitToWindow();
    for (int i = 0; i < notchesUp; ++i)
        notchUp(*box);

    QCOMPARE(box->zoom(), zoom);
    verifyBar(box->verticalScrollBar(), vMax);
    verifyBar(box->horizontalScrollBar(), hMax);
    QCOMPARE(box->verticalScrollBar()->singleStep(), step);
    QCOMPARE(box->horizontalScrollBar()->singleStep(), step);
    QCOMPARE(box->verticalScrollBar()->pageStep(), 1);
    QCOMPARE(box->verticalScrollBar()->geometry(), QRect(500, 0, 20, 300));
    QCOMPARE(box->horizontalScrollBar()->geometry(), QRect(0, 300, 500, 20));

    const QImage shot = render(*box);
    QCOMPARE(drawnRect(shot), drawn);
    verifyCorners(shot, drawn, QPoint(0, 0), lastShown, zoom);
    // The square where the two bars would meet belongs to neither and must be painted as
    // background.
    QVERIFY(isBackground(shot, 510, 310));
}

void TestImageBox::arrowStepFollowsZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("step");

    // The step is 400 / zoom, about four screen pixels: 400 / 7 = 57.1 gives 57.
    QTest::newRow("7") << 7 << 57;
    QTest::newRow("30") << 30 << 13;
    QTest::newRow("100") << 100 << 4;
    QTest::newRow("150") << 150 << 3;
    // 400 / 160 is exactly 2.5, which rounds to the even 2; ordinary rounding would give 3.
    QTest::newRow("160, half goes to even") << 160 << 2;
    QTest::newRow("300") << 300 << 1;
    // 400 / 800 = 0.5 rounds to 0, and a step of 0 would leave the arrows without effect.
    QTest::newRow("800, zero raised to one") << 800 << 1;
}

void TestImageBox::arrowStepFollowsZoom()
{
    QFETCH(int, zoom);
    QFETCH(int, step);

    auto box = makeBox();
    box->SetPicture(positionPicture(QSize(1000, 400)));
    box->SetZoom(zoom);
    QCOMPARE(box->verticalScrollBar()->singleStep(), step);
    QCOMPARE(box->horizontalScrollBar()->singleStep(), step);
}

void TestImageBox::wheelStepsThroughZoomLevels_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("zoom");

    QTest::newRow("down at 7 stays") << 7 << QList<int> { -120 } << 7;
    QTest::newRow("up at 800 stays") << 800 << QList<int> { 120 } << 800;
    // 37 is not a level itself, as a fitted zoom need not be; the wheel goes to the nearest level
    // in its direction.
    QTest::newRow("37 down to 30") << 37 << QList<int> { -120 } << 30;
    QTest::newRow("37 up to 50") << 37 << QList<int> { 120 } << 50;
    QTest::newRow("below the table up to 7") << 3 << QList<int> { 120 } << 7;
    QTest::newRow("above the table down to 800") << 3000 << QList<int> { -120 } << 800;
    QTest::newRow("two notches in one event") << 100 << QList<int> { 240 } << 200;
    // The parentheses make a list of eight values of 15, which add up to 120; braces would make a
    // list of the two numbers 8 and 15.
    QTest::newRow("touchpad eighths make a notch") << 100 << QList<int>(8, 15) << 150;
    QTest::newRow("touchpad short of a notch") << 100 << QList<int>(7, 15) << 100;
    // The change of direction discards the first 60, so the two downward parts make a full notch
    // of -120. Simply adding all three would give -60 and leave the zoom at 100.
    QTest::newRow("turn drops the gathered part") << 100 << QList<int> { 60, -60, -60 } << 70;
}

void TestImageBox::wheelStepsThroughZoomLevels()
{
    QFETCH(int, start);
    QFETCH(QList<int>, deltas);
    QFETCH(int, zoom);

    auto box = makeBox();
    box->SetPicture(positionPicture(QSize(1000, 400)));
    box->SetZoom(start);
    for (int delta : deltas)
        sendWheel(*box, QPoint(0, delta));
    QCOMPARE(box->zoom(), zoom);
}

void TestImageBox::wheelAtEndOfLevelsStillRecomputesBars()
{
    auto box = makeBox();
    box->SetPicture(positionPicture(QSize(1000, 400)));
    box->SetZoom(800);
    // At 800 % the area shows 500 / 8 = 62 whole columns and 300 / 8 = 37 whole rows.
    verifyBar(box->horizontalScrollBar(), 1000 - 62);
    verifyBar(box->verticalScrollBar(), 400 - 37);

    box->resize(820, 420);
    QCOMPARE(box->verticalScrollBar()->geometry(), QRect(800, 0, 20, 400));
    QCOMPARE(box->horizontalScrollBar()->geometry(), QRect(0, 400, 800, 20));
    // Resizing moves the bars but leaves their ranges as they were; the new area counts only from
    // the next wheel notch.
    verifyBar(box->horizontalScrollBar(), 1000 - 62);

    notchUp(*box);
    QCOMPARE(box->zoom(), 800);
    // The zoom cannot rise further, yet the ranges now follow the area of 800 by 400, which shows
    // 100 columns and 50 rows.
    verifyBar(box->horizontalScrollBar(), 1000 - 100);
    verifyBar(box->verticalScrollBar(), 400 - 50);
}

void TestImageBox::sidewaysScrollChangesNothing()
{
    auto box = makeBox();
    box->SetPicture(positionPicture(QSize(2000, 1500)));
    box->SetZoom(100);
    box->horizontalScrollBar()->setValue(40);
    const QImage before = render(*box);

    // Starts as true so that the check below can only pass if the event came back ignored. Qt
    // offers an ignored wheel event to the parent widget, which may scroll with it.
    bool accepted = true;
    sendWheel(*box, QPoint(120, 0), &accepted);
    QVERIFY(!accepted);
    QCOMPARE(box->zoom(), 100);
    QCOMPARE(box->scrollLeft(), 40);
    QCOMPARE(box->horizontalScrollBar()->maximum(), 1500);
    QCOMPARE(render(*box), before);
}

void TestImageBox::barsMoveTheView()
{
    auto box = makeBox();
    box->SetPicture(positionPicture(QSize(2000, 1500)));
    box->SetZoom(100);
    box->horizontalScrollBar()->setValue(700);
    box->verticalScrollBar()->setValue(900);
    QCOMPARE(box->scrollLeft(), 700);
    QCOMPARE(box->scrollTop(), 900);

    const QImage shot = render(*box);
    QCOMPARE(drawnRect(shot), PictureArea);
    // At 100 % the area shows 500 by 300 picture pixels, so the last one is 700 + 499 and 900 +
    // 299.
    verifyCorners(shot, PictureArea, QPoint(700, 900), QPoint(1199, 1199), 100);
}

void TestImageBox::zoomOutAtBottomClampsScrollTop()
{
    auto box = makeBox();
    box->SetPicture(positionPicture(QSize(2000, 1500)));
    box->SetZoom(100);
    // This is the lowest position at 100 %: 1500 rows less the 300 shown.
    box->verticalScrollBar()->setValue(1200);
    QCOMPARE(box->scrollTop(), 1200);

    notchDown(*box);
    QCOMPARE(box->zoom(), 70);
    // At 70 % the area shows 428 rows, so the lowest position falls to 1072. Staying at 1200 would
    // leave only 300 rows for an area that holds 428, with background below them.
    QCOMPARE(box->verticalScrollBar()->maximum(), 1500 - 428);
    QCOMPARE(box->verticalScrollBar()->value(), 1500 - 428);
    QCOMPARE(box->scrollTop(), 1500 - 428);

    const QImage shot = render(*box);
    QCOMPARE(drawnRect(shot), PictureArea);
    verifyCorners(shot, PictureArea, QPoint(0, 1072), QPoint(713, 1499), 70);
}

void TestImageBox::newPictureClampsScrollTop()
{
    auto box = makeBox();
    box->SetPicture(positionPicture(QSize(2000, 1500)));
    box->SetZoom(100);
    box->verticalScrollBar()->setValue(1200);

    box->SetPicture(positionPicture(QSize(1000, 400)));
    // The new picture has 400 rows, of which 300 show, so the old position of 1200 is cut to 100.
    // The zoom is kept.
    QCOMPARE(box->scrollTop(), 100);
    QCOMPARE(box->zoom(), 100);
    const QImage shot = render(*box);
    verifyCorners(shot, PictureArea, QPoint(0, 100), QPoint(499, 399), 100);
}

void TestImageBox::keepsItsOwnCopyOfPicture_data()
{
    QTest::addColumn<int>("format");

    // Converting to the format it already has leaves the picture as it is, so the rows hand over
    // both the format of positionPicture() and one that differs from it.
    QTest::newRow("same format") << int(QImage::Format_RGB888);
    QTest::newRow("converted") << int(QImage::Format_RGB32);
}

void TestImageBox::keepsItsOwnCopyOfPicture()
{
    QFETCH(int, format);

    auto box = makeBox();
    {
        QImage given = positionPicture(QSize(300, 200)).convertToFormat(QImage::Format(format));
        box->SetPicture(given);
        // The caller draws over its picture and lets it go; the box holds what it was given.
        given.fill(Qt::black);
    }

    QCOMPARE(box->pictureSize(), QSize(300, 200));
    box->FitToWindow();
    const QImage shot = render(*box);
    const QRect drawn(25, 0, 450, 300);
    QCOMPARE(drawnRect(shot), drawn);
    verifyCorners(shot, drawn, QPoint(0, 0), QPoint(299, 199), 150);
}

void TestImageBox::degenerateFitIsQuiet_data()
{
    QTest::addColumn<QSize>("boxSize");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("hMax");

    QTest::newRow("no picture keeps the zoom") << BoxSize << QSize() << 100 << 0;
    // The bar takes the whole width of 20 and leaves an area of 0. The range is still 99 and not
    // 100, because at least one picture pixel counts as shown.
    QTest::newRow("no room keeps the zoom") << QSize(20, 320) << QSize(100, 100) << 100 << 99;
    // Here the area would have a width of -10, which must not turn into a negative zoom or a range
    // beyond the picture.
    QTest::newRow("narrower than the bar keeps the zoom") << QSize(10, 320) << QSize(100, 100) << 100 << 99;
    // 500 / 60000 is 0.8 %, raised to 1 %. At 1 % the area shows 50000 columns, so 10000 remain to
    // scroll.
    QTest::newRow("fit below 1 % is 1 %") << BoxSize << QSize(60000, 1) << 1 << 10000;
}

void TestImageBox::degenerateFitIsQuiet()
{
    QFETCH(QSize, boxSize);
    QFETCH(QSize, pictureSize);
    QFETCH(int, zoom);
    QFETCH(int, hMax);

    auto box = makeBox(boxSize);
    // A default QSize is -1 by -1 and counts as empty, so the first row passes a null picture.
    box->SetPicture(pictureSize.isEmpty() ? QImage() : positionPicture(pictureSize));
    box->FitToWindow();
    QCOMPARE(box->zoom(), zoom);
    verifyBar(box->horizontalScrollBar(), hMax);
    QVERIFY(!render(*box).isNull());
}

void TestImageBox::tinyAreaNeverScrollsPastPicture()
{
    // Three rows of area at 800 % show less than one picture row.
    auto box = makeBox(QSize(520, 23));
    box->SetPicture(positionPicture(QSize(100, 100)));
    box->SetZoom(800);
    // Three rows divided by 8 give 0 whole picture rows. Counting that as one keeps the maximum at
    // 99, the last row, instead of 100, which lies past the end.
    QCOMPARE(box->verticalScrollBar()->maximum(), 99);

    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    const QImage shot = render(*box);
    // Screen column 10 falls in picture column 10 / 8 = 1, and all three screen rows lie within
    // picture row 99.
    QCOMPARE(pictureOrigin(shot.pixel(10, 0)), QPoint(1, 99));
    QCOMPARE(pictureOrigin(shot.pixel(10, 2)), QPoint(1, 99));
}

// The wheel always zooms, also with the pointer over a scroll bar; the view does not scroll.
void TestImageBox::wheelOverEitherBarZooms()
{
    for (const bool vertical : { true, false }) {
        auto box = makeBox();
        box->SetPicture(positionPicture(QSize(2000, 1500)));
        box->SetZoom(100);
        box->verticalScrollBar()->setValue(30);
        QScrollBar *bar = vertical ? box->verticalScrollBar() : box->horizontalScrollBar();
        const QPointF at(5, 5);
        QWheelEvent notch(
            at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the bar itself, which as a plain QScrollBar would scroll by it. The positions of
        // 30 and 0 below show that it did not.
        QApplication::sendEvent(bar, &notch);
        QCOMPARE(box->zoom(), 150);
        QCOMPARE(box->scrollTop(), 30);
        QCOMPARE(box->scrollLeft(), 0);
    }
}

// An A4 scan at 600 dpi with 12-pixel lines, fitted into a small pane (about 2 %): every line shows along its
// whole length, where picking every 44th pixel would lose most of them.
void TestImageBox::thinLinesStayWholeAtTheFitZoom()
{
    const QSize size(4960, 7016);
    constexpr int Line = 12;
    QImage scan(size, QImage::Format_RGB888);
    scan.fill(Qt::white);
    QPainter painter(&scan);
    painter.setPen(QPen(Qt::black, Line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The rectangle is set in by half the pen's width, so the frame covers the outermost 12 pixels
    // on each side and nothing is cut off.
    painter.drawRect(QRect(Line / 2, Line / 2, size.width() - Line, size.height() - Line));
    QList<int> rows, columns;
    // Neither 613 nor the 577 below is a multiple of the roughly 50 picture pixels that a screen
    // pixel covers, so the lines meet the screen's pixel grid at different offsets.
    for (int y = 700; y < size.height() - 300; y += 613) {
        painter.drawLine(QPoint(0, y + Line / 2), QPoint(size.width(), y + Line / 2));
        rows << y;
    }
    for (int x = 500; x < size.width() - 300; x += 577) {
        painter.drawLine(QPoint(x + Line / 2, 0), QPoint(x + Line / 2, size.height()));
        columns << x;
    }
    painter.end();
    // The lists hold the first pixel row or column of each line, so the four sides of the frame
    // are tested with the rest.
    rows << 0 << size.height() - Line;
    columns << 0 << size.width() - Line;

    auto box = makeBox(QSize(300, 180));
    box->SetPicture(scan);
    box->FitToWindow();
    // The area is 280 by 160, and 160 / 7016 allows about 2.3 %.
    QVERIFY(box->zoom() < 3);
    // The pyramid may not be ready when FitToWindow() returns, and the screenshot must show the
    // picture drawn with it.
    QTRY_VERIFY_WITH_TIMEOUT(box->hasPyramid(), 60000); // the sanitizers make it several times slower
    const QImage shot = render(*box);
    const double scale = box->zoom() / 100.0;
    // The top left corner of the centred picture. At 2 % it is 99 by 140 in an area of 280 by 160,
    // so the origin is (90, 10).
    const QPointF origin((box->width() - TBox::BarThickness - std::lround(size.width() * scale)) / 2,
        (box->height() - TBox::BarThickness - std::lround(size.height() * scale)) / 2);
    // Looks in a square of 5 by 5 screen pixels, which absorbs rounding of the position. At 2 % a
    // screen pixel covers 50 picture pixels, so a black line of 12 averages to about 194 on white,
    // or 224 if split evenly between two screen pixels; both are below 225.
    const auto darkNear = [&](QPointF at) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (QRect(QPoint(), shot.size()).contains(at.toPoint() + QPoint(dx, dy))
                    && qGray(shot.pixel(at.toPoint() + QPoint(dx, dy))) < 225)
                    return true;
        return false;
    };
    for (const int y : rows) {
        // Steps of 40 are shorter than the 50 picture pixels of one screen pixel at 2 %, so no gap
        // along the line is stepped over.
        for (int x = Line; x < size.width() - Line; x += 40)
            QVERIFY2(darkNear(origin + QPointF(x, y + Line / 2.0) * scale),
                qPrintable(QStringLiteral("row %1 at %2").arg(y).arg(x)));
    }
    for (const int x : columns) {
        for (int y = Line; y < size.height() - Line; y += 40)
            QVERIFY2(darkNear(origin + QPointF(x + Line / 2.0, y) * scale),
                qPrintable(QStringLiteral("column %1 at %2").arg(x).arg(y)));
    }
}

void TestImageBox::transparencyShowsOverACheckerboard_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("100 %") << 100;
    QTest::newRow("enlarged") << 300;
    QTest::newRow("from a halving") << 50;
}

// Where the picture is transparent the box shows a checkerboard of two greys; a half-transparent red shows red over
// each of them; opaque parts show as they are.
void TestImageBox::transparencyShowsOverACheckerboard()
{
    QFETCH(int, zoom);
    // Laid over white, as the opened picture is: opaque red on the left, half-transparent red in the middle,
    // transparent on the right.
    QImage picture(150, 60, QImage::Format_RGB888);
    // Despite its name this image holds how clear each pixel is: 0 is opaque and 255 fully
    // transparent, as the field named clear below.
    QImage opacity(picture.size(), QImage::Format_Grayscale8);
    const struct
    {
        int left;
        // The colour after laying it over white: half-transparent red gives 255, 128, 128.
        QColor overWhite;
        int clear;
    } thirds[] = { { 0, QColor(255, 0, 0), 0 }, { 50, QColor(255, 128, 128), 128 }, { 100, QColor(Qt::white), 255 } };
    for (const auto &third : thirds) {
        // The painters are temporaries that end with their statement, so neither image is still
        // being painted on when the box receives it.
        QPainter(&picture).fillRect(third.left, 0, 50, 60, third.overWhite);
        QPainter(&opacity).fillRect(third.left, 0, 50, 60, QColor(third.clear, third.clear, third.clear));
    }
    auto box = makeBox();
    box->SetPicture(picture, opacity);
    box->SetZoom(zoom);
    QTRY_VERIFY_WITH_TIMEOUT(box->hasPyramid(), 60000);
    const QImage shot = render(*box);
    const QRect shown = drawnRect(shot);
    // The colours inside each third, away from its edges.
    const auto coloursOf = [&](int third) {
        QSet<QRgb> colours;
        // Six pixels are left out on each side, where scaling may mix neighbouring thirds. At 50 %
        // a third is 25 pixels wide, which leaves 13 to look at.
        const int left = shown.left() + shown.width() * third / 3 + 6;
        for (int y = shown.top() + 6; y < shown.bottom() - 6; ++y)
            for (int x = left; x < left + shown.width() / 3 - 12; ++x)
                colours << (shot.pixel(x, y) & RGB_MASK);
        return colours;
    };
    // Each colour found must lie within 2 of an expected one in every channel, which allows for
    // rounding. The count at the end makes a flat fill fail where the two shades of the
    // checkerboard are expected.
    const auto near = [](const QSet<QRgb> &colours, const QList<QRgb> &expected) {
        for (const QRgb colour : colours) {
            if (std::none_of(expected.begin(), expected.end(), [&](QRgb wanted) {
                    return std::abs(qRed(colour) - qRed(wanted)) <= 2 && std::abs(qGreen(colour) - qGreen(wanted)) <= 2
                        && std::abs(qBlue(colour) - qBlue(wanted)) <= 2;
                }))
                return false;
        }
        return colours.size() >= expected.size();
    };
    QVERIFY(near(coloursOf(0), { qRgb(255, 0, 0) }));
    // The darker square is 204, which is 51 below white. Where the picture is half clear, 51 * 128
    // / 255, about 26, comes through, so 255, 128, 128 becomes 229, 102, 102.
    QVERIFY(near(coloursOf(1), { qRgb(255, 128, 128), qRgb(229, 102, 102) }));
    QVERIFY(near(coloursOf(2), { qRgb(255, 255, 255), qRgb(204, 204, 204) }));
}

QTEST_MAIN(TestImageBox)
#include "tst_imagebox.moc"
