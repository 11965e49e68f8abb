#include "imagebox.h"

#include "drawingrenderer.h"
#include "error.h"
#include "resampler.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int WheelNotch = 120;
// Halvings down to 1/128, enough for the smallest zoom of 1 %: each level is drawn at no less than half its size.
constexpr int MaxHalvings = 7;
// Cells of the screen, not of the picture, as picture viewers show transparency.
constexpr int CheckerCell = 8;
const QColor CheckerLight(255, 255, 255);
const QColor CheckerDark(204, 204, 204);

int floorToInt(double value)
{
    return static_cast<int>(std::floor(value));
}

// Halves go to the even neighbour under the default rounding mode.
int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

int half(int value)
{
    return value / 2;
}

// A bar scrolls through the picture rows or columns that do not fit; with none left over it rests at 0, where
// the bar clamps its position itself.
void setExcess(QScrollBar *bar, int excess)
{
    bar->setMaximum(std::max(0, excess));
    bar->setEnabled(excess > 0);
}

QScrollBar *makeBar(Qt::Orientation orientation, QWidget *box)
{
    auto *bar = new QScrollBar(orientation, box);
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    return bar;
}

// Its cells start at the target's corner.
void paintChecker(QPainter &painter, const QRect &target)
{
    static const QImage tile = [] {
        QImage cells(2 * CheckerCell, 2 * CheckerCell, QImage::Format_RGB32);
        cells.fill(CheckerLight);
        QPainter cellPainter(&cells);
        cellPainter.fillRect(0, 0, CheckerCell, CheckerCell, CheckerDark);
        cellPainter.fillRect(CheckerCell, CheckerCell, CheckerCell, CheckerCell, CheckerDark);
        return cells;
    }();
    painter.setBrushOrigin(target.topLeft());
    painter.fillRect(target, QBrush(tile));
}

// A part of the picture laid over white, given its opacity, with the white taken out again: each pixel keeps the
// colour it covers its share with (premultiplied by its opacity), to be drawn over something else.
QImage withoutWhite(const QImage &part, const QImage &opacity)
{
    const QImage colours = part.convertToFormat(QImage::Format_RGB888);
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const uchar *pixel = colours.constScanLine(y);
        const uchar *clear = opacity.constScanLine(y);
        auto *target = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x, pixel += 3) {
            const int white = clear[x];
            target[x] = qRgba(std::max(0, pixel[0] - white), std::max(0, pixel[1] - white),
                std::max(0, pixel[2] - white), 255 - white);
        }
    }
    return out;
}

} // namespace

TBox::TBox(QWidget *parent)
    : QWidget(parent)
    , VScrollBar(makeBar(Qt::Vertical, this))
    , HScrollBar(makeBar(Qt::Horizontal, this))
{
    // Every paint covers the whole box, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    VScrollBar->setGeometry(0, 0, BarThickness, InitialBarLength);
    HScrollBar->setGeometry(0, 0, InitialBarLength, BarThickness);
    connect(VScrollBar, &QScrollBar::valueChanged, this, &TBox::VScrollBarChange);
    connect(HScrollBar, &QScrollBar::valueChanged, this, &TBox::HScrollBarChange);
    // The wheel zooms over the bars too, instead of scrolling them.
    VScrollBar->installEventFilter(this);
    HScrollBar->installEventFilter(this);
}

TBox::~TBox()
{
    stopPyramid();
    Drawing.reset();
    // The bars go first, while the box their change events reach is still whole.
    delete HScrollBar;
    delete VScrollBar;
}

void TBox::SetPicture(const QImage &source, const QImage &opacity)
{
    Opacity = opacity.size() == source.size() ? opacity.convertToFormat(QImage::Format_Grayscale8) : QImage();
    // Shared, not copied: a picture of hundreds of megapixels is held once. A caller that changes its own
    // picture afterwards gets a copy of its own (QImage detaches), so the box keeps showing what it was given.
    const bool kept = source.format() == QImage::Format_RGB888 || source.format() == QImage::Format_Grayscale8;
    Picture = kept ? source : source.convertToFormat(QImage::Format_RGB888);
    Drawing.reset();
    ++DrawingNumber;
    SharpPart = {};
    buildPyramid();
    UpdateScrollBars();
}

void TBox::SetDrawing(const QByteArray &svgData)
{
    Drawing = std::make_unique<DrawingRenderer>(svgData);
    SharpPart = {};
    // Queued, as the part comes from the renderer's worker thread; a part of a drawing since replaced is dropped.
    const quint64 number = ++DrawingNumber;
    connect(
        Drawing.get(), &DrawingRenderer::ready, this,
        [this, number](const QRect &region, int zoom, const QImage &part) {
            if (number == DrawingNumber)
                takeSharpPart(region, zoom, part);
        },
        Qt::QueuedConnection);
    update();
}

void TBox::takeSharpPart(const QRect &region, int zoom, const QImage &part)
{
    SharpPart = part;
    SharpRegion = region;
    SharpZoom = zoom;
    update();
}

void TBox::stopPyramid()
{
    PyramidCancel = true;
    if (PyramidWorker.joinable())
        PyramidWorker.join();
    PyramidCancel = false;
}

void TBox::buildPyramid()
{
    stopPyramid();
    Levels.clear();
    OpacityLevels.clear();
    const quint64 number = ++PictureNumber;
    PyramidWorker = std::thread([this, picture = Picture, opacity = Opacity, number] {
        std::vector<QImage> levels;
        std::vector<QImage> opacityLevels;
        try {
            for (QImage level = picture, shape = opacity;
                 levels.size() < MaxHalvings && std::min(level.width(), level.height()) >= 2;) {
                if (!shape.isNull()) {
                    shape = Morvide::resample(shape, shape.size() / 2, 1, &PyramidCancel);
                    opacityLevels.push_back(shape);
                }
                level = Morvide::resample(level, level.size() / 2, 1, &PyramidCancel);
                levels.push_back(level);
            }
        } catch (const Morvide::Cancelled &) {
            return;
        } catch (const std::bad_alloc &) {
            // Without memory for the halvings the picture is shown as it is, or from the levels made in whole.
            if (!opacity.isNull())
                opacityLevels.resize(levels.size());
        }
        QMetaObject::invokeMethod(
            this,
            [this, levels = std::move(levels), opacityLevels = std::move(opacityLevels), number]() mutable {
                if (number != PictureNumber)
                    return;
                Levels = std::move(levels);
                OpacityLevels = std::move(opacityLevels);
                update();
            },
            Qt::QueuedConnection);
    });
}

// The smallest level still at least as large as the zoom shows it, or the picture itself, with its opacity.
TBox::Level TBox::levelFor(int zoom) const
{
    static const QImage opaque;
    for (auto i = Levels.size(); i-- > 0;) {
        const QImage &level = Levels[i];
        if (static_cast<qint64>(level.width()) * ZoomScale >= static_cast<qint64>(Picture.width()) * zoom
            && static_cast<qint64>(level.height()) * ZoomScale >= static_cast<qint64>(Picture.height()) * zoom)
            return { level, Opacity.isNull() ? opaque : OpacityLevels[i] };
    }
    return { Picture, Opacity };
}

// An opaque picture is drawn as it is; a transparent one over the checkerboard, made from the part in view alone.
void TBox::drawPart(QPainter &painter, const QRect &target, const Level &level, const QRectF &source) const
{
    if (level.opacity.isNull()) {
        painter.drawImage(QRectF(target), level.picture, source);
        return;
    }
    const QRect part = source.toAlignedRect() & level.picture.rect();
    paintChecker(painter, target);
    painter.drawImage(QRectF(target), withoutWhite(level.picture.copy(part), level.opacity.copy(part)),
        source.translated(-part.topLeft()));
}

void TBox::FitToWindow()
{
    const QSize area = pictureArea();
    // Nothing to fit, or no room to fit it in: the zoom stays.
    if (Picture.isNull() || area.isEmpty())
        return;
    const double rw = Picture.width() / static_cast<double>(area.width());
    const double rh = Picture.height() / static_cast<double>(area.height());
    const double ratio = rh >= rw ? rh : rw;
    SetZoom(floorToInt(ZoomScale / ratio));
}

void TBox::SetZoom(int zoom)
{
    // A picture over a hundred times the area fits at less than 1 %; the smallest zoom shown is 1 %.
    Zoom = std::max(1, zoom);
    UpdateScrollBars();
    update();
    emit viewChanged();
}

void TBox::showRegionOf(const TBox &other)
{
    if (Picture.isNull() || other.Picture.isNull())
        return;
    const double across = Picture.width() / static_cast<double>(other.Picture.width());
    const double down = Picture.height() / static_cast<double>(other.Picture.height());
    SetZoom(roundHalfEven(other.Zoom / across));
    VScrollBar->setValue(roundHalfEven(other.ScrollTop * down));
    HScrollBar->setValue(roundHalfEven(other.ScrollLeft * across));
}

void TBox::UpdateScrollBars()
{
    setExcess(VScrollBar, Picture.height() - visibleRows());
    setExcess(HScrollBar, Picture.width() - visibleColumns());
    const int step = std::max(1, roundHalfEven(static_cast<double>(ArrowStepNumerator) / Zoom));
    VScrollBar->setSingleStep(step);
    HScrollBar->setSingleStep(VScrollBar->singleStep());
}

void TBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (Picture.isNull())
        return;

    const int srcW = std::max(1, std::min(visibleColumns(), Picture.width() - ScrollLeft));
    const int srcH = std::max(1, std::min(visibleRows(), Picture.height() - ScrollTop));
    const int scaledW = roundHalfEven(static_cast<qint64>(srcW) * Zoom / static_cast<double>(ZoomScale));
    const int scaledH = roundHalfEven(static_cast<qint64>(srcH) * Zoom / static_cast<double>(ZoomScale));
    const int offX = half(width() - BarThickness - scaledW);
    const int offY = half(height() - BarThickness - scaledH);
    // Straight from the visible part of the picture, so a paint costs what it draws, not what the picture holds.
    const QRect target(offX, offY, scaledW, scaledH);
    const QRect region(ScrollLeft, ScrollTop, srcW, srcH);
    if (Zoom > ZoomScale && Drawing) {
        if (!SharpPart.isNull() && region == SharpRegion && Zoom == SharpZoom) {
            painter.drawImage(target.topLeft(), SharpPart);
            return;
        }
        // Meanwhile the preview's pixels, enlarged.
        Drawing->request(region, Zoom, target.size());
    }
    if (Zoom >= ZoomScale) {
        drawPart(painter, target, { Picture, Opacity }, region);
        return;
    }
    // Smaller: the level at least as large, shrunk by less than half with interpolation, so no line is skipped.
    const Level level = levelFor(Zoom);
    const double sx = level.picture.width() / static_cast<double>(Picture.width());
    const double sy = level.picture.height() / static_cast<double>(Picture.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPart(painter, target, level, QRectF(ScrollLeft * sx, ScrollTop * sy, srcW * sx, srcH * sy));
}

bool TBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && (watched == VScrollBar || watched == HScrollBar)) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void TBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int right = std::max(0, width() - BarThickness);
    const int bottom = std::max(0, height() - BarThickness);
    VScrollBar->setGeometry(right, 0, BarThickness, bottom);
    HScrollBar->setGeometry(0, bottom, right, BarThickness);
}

void TBox::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Sideways scrolling is not ours to handle.
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // A turn of direction drops what was gathered the other way.
    if ((delta > 0) != (wheelRemainder > 0))
        wheelRemainder = 0;
    wheelRemainder += delta;
    const int notches = wheelRemainder / WheelNotch;
    if (notches == 0)
        return;
    wheelRemainder -= notches * WheelNotch;
    for (int i = 0; i < std::abs(notches); ++i)
        stepZoom(notches > 0);
    UpdateScrollBars();
    update();
    emit viewChanged();
}

void TBox::VScrollBarChange(int position)
{
    ScrollTop = position;
    update();
    emit viewChanged();
}

void TBox::HScrollBarChange(int position)
{
    ScrollLeft = position;
    update();
    emit viewChanged();
}

QSize TBox::pictureArea() const
{
    return QSize(width() - BarThickness, height() - BarThickness);
}

// At least one column always counts as visible, so that the scrolled view never starts past the picture.
int TBox::visibleColumns() const
{
    return std::max(1, floorToInt(pictureArea().width() / (Zoom / static_cast<double>(ZoomScale))));
}

int TBox::visibleRows() const
{
    return std::max(1, floorToInt(pictureArea().height() / (Zoom / static_cast<double>(ZoomScale))));
}

void TBox::stepZoom(bool up)
{
    if (up) {
        const auto next = std::upper_bound(ZoomLevels.begin(), ZoomLevels.end(), Zoom);
        if (next != ZoomLevels.end())
            Zoom = *next;
    } else {
        const auto next = std::lower_bound(ZoomLevels.begin(), ZoomLevels.end(), Zoom);
        if (next != ZoomLevels.begin())
            Zoom = *std::prev(next);
    }
}
