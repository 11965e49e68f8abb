#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class DrawingRenderer;
class QPainter;
class QScrollBar;

// The zoomable picture box of the Before and After panes: the picture (shared with the caller), two scroll bars of its
// own, a zoom in whole percent, fit-to-window, and the wheel stepping through ZoomLevels, over the picture and
// over its bars alike. Below 100 % the picture is shown area-averaged, from a pyramid of halvings made once per
// picture on a worker thread, so that thin lines stay whole; at 100 % and above its pixels show sharp. A picture
// that is a drawing's preview is shown above 100 % from the drawing's curves, rendered on a worker thread. A picture
// with transparency is shown over a checkerboard where it is transparent.
class TBox : public QWidget
{
    Q_OBJECT

public:
    // The levels the wheel steps through, ascending.
    static constexpr std::array<int, 16> ZoomLevels { 7, 10, 15, 20, 25, 30, 50, 70, 100, 150, 200, 300, 400, 500, 600,
        800 };
    // Thickness of each bar, and the strip under it that the picture area leaves out.
    static constexpr int BarThickness = 20;
    // Length of each bar until the first resize places it.
    static constexpr int InitialBarLength = 500;
    // The arrow step is this many screen pixels' worth of picture pixels.
    static constexpr int ArrowStepNumerator = 400;
    // Zoom is a percentage.
    static constexpr int ZoomScale = 100;

    explicit TBox(QWidget *parent = nullptr);
    ~TBox() override;

    // opacity, when the picture has transparency: grey, transparent parts white, as the opened picture holds it, with
    // source laid over white. Only the view changes: source stays what it is.
    void SetPicture(const QImage &source, const QImage &opacity = {});
    // The drawing that the picture set last is the preview of: shown from its curves above 100 %.
    void SetDrawing(const QByteArray &svgData);
    void FitToWindow();
    void SetZoom(int zoom);
    void UpdateScrollBars();

    int zoom() const { return Zoom; }
    int scrollTop() const { return ScrollTop; }
    int scrollLeft() const { return ScrollLeft; }
    QSize pictureSize() const { return Picture.size(); }
    QScrollBar *verticalScrollBar() const { return VScrollBar; }
    QScrollBar *horizontalScrollBar() const { return HScrollBar; }
    // Whether the picture is shown over a checkerboard where it is transparent.
    bool showsTransparency() const { return !Opacity.isNull(); }
    // Whether the halvings of the picture are made and used below 100 %.
    bool hasPyramid() const { return !Levels.empty(); }
    // Shows the part of the picture that other shows of its own, by relative position: the other box may hold
    // the same picture at another size (the drawing beside its source).
    void showRegionOf(const TBox &other);

signals:
    // The zoom or the scroll position changed.
    void viewChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void VScrollBarChange(int position);
    void HScrollBarChange(int position);

private:
    QSize pictureArea() const;
    int visibleColumns() const;
    int visibleRows() const;
    void stepZoom(bool up);
    void buildPyramid();
    void stopPyramid();
    struct Level
    {
        const QImage &picture;
        const QImage &opacity;
    };
    Level levelFor(int zoom) const;
    void drawPart(QPainter &painter, const QRect &target, const Level &level, const QRectF &source) const;
    void takeSharpPart(const QRect &region, int zoom, const QImage &part);

    QImage Picture;
    QImage Opacity; // null for an opaque picture
    QScrollBar *VScrollBar = nullptr;
    QScrollBar *HScrollBar = nullptr;
    int Zoom = ZoomScale;
    int ScrollTop = 0;
    int ScrollLeft = 0;
    // Wheel movement not yet worth a whole notch, as touchpads send it.
    int wheelRemainder = 0;
    // Levels[i] is the picture halved i + 1 times, OpacityLevels[i] its opacity (none for an opaque picture).
    std::vector<QImage> Levels;
    std::vector<QImage> OpacityLevels;
    // Which picture a finished pyramid belongs to: one for a picture since replaced is dropped.
    quint64 PictureNumber = 0;
    std::atomic<bool> PyramidCancel = false;
    std::thread PyramidWorker;
    // The drawing's part rendered last from its curves, and which part of the picture at which zoom it shows.
    std::unique_ptr<DrawingRenderer> Drawing;
    QImage SharpPart;
    QRect SharpRegion;
    int SharpZoom = 0;
    quint64 DrawingNumber = 0;
};
