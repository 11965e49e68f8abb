// First: it includes GLib's headers, which use "signals" as a name, a keyword in Qt's.
#include "rsvglibrary.h"

#include "svgpreview.h"

#include "error.h"
#include "rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Morvide {

namespace {

constexpr double Dpi = 96;
constexpr double PointsPerInch = 72;
constexpr int LargestSurfaceSide = 32767; // cairo's limit

const RsvgLibrary &rsvg()
{
    return RsvgLibrary::get();
}

struct GObjectDeleter
{
    void operator()(gpointer object) const { rsvg().g_object_unref(object); }
};
struct GErrorDeleter
{
    void operator()(GError *error) const { rsvg().g_error_free(error); }
};
struct SurfaceDeleter
{
    void operator()(cairo_surface_t *surface) const { rsvg().cairo_surface_destroy(surface); }
};
struct CairoDeleter
{
    void operator()(cairo_t *cairo) const { rsvg().cairo_destroy(cairo); }
};

using Handle = std::unique_ptr<RsvgHandle, GObjectDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// The error's message, the error freed.
QString messageOf(GError *error)
{
    const GErrorPtr owned(error);
    return error ? QString::fromUtf8(error->message).trimmed() : QStringLiteral("unknown error");
}

[[noreturn]] void throwRenderError(GError *error)
{
    throw Error(QStringLiteral("The SVG drawing could not be rendered: %1").arg(messageOf(error)));
}

// The drawing read from the data, or null with the reason in error. No base file is given, so that librsvg reads
// nothing the drawing points to outside itself but data: URLs; gzip-compressed data it recognises itself.
Handle readHandle(const QByteArray &svgData, double dpi, GError **error)
{
    const std::unique_ptr<GInputStream, GObjectDeleter> stream(
        rsvg().g_memory_input_stream_new_from_data(svgData.constData(), svgData.size(), nullptr));
    // Without the unlimited flag libxml2 refuses an attribute over 10 MB, and a detailed trace has a path that long.
    Handle handle(
        rsvg().rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAG_UNLIMITED, nullptr, error));
    if (handle)
        rsvg().rsvg_handle_set_dpi(handle.get(), dpi);
    return handle;
}

Handle openHandle(const QByteArray &svgData, double dpi = Dpi)
{
    GError *error = nullptr;
    Handle handle = readHandle(svgData, dpi, &error);
    if (!handle)
        throwRenderError(error);
    return handle;
}

// The drawing's own size in pixels at 96 dpi, or its view box's when it gives no absolute size.
QSizeF drawingSize(RsvgHandle *handle)
{
    double width = 0, height = 0;
    if (rsvg().rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height))
        return { width, height };
    gboolean hasViewBox = false;
    RsvgRectangle viewBox {};
    rsvg().rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox)
        return { viewBox.width, viewBox.height };
    return {};
}

cairo_status_t appendTo(void *bytes, const unsigned char *data, unsigned int length)
{
    try {
        static_cast<QByteArray *>(bytes)->append(reinterpret_cast<const char *>(data), qsizetype(length));
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc &) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

cairo_surface_t *vectorSurface(VectorFormat format, QByteArray &out, QSizeF points)
{
    if (format == VectorFormat::Pdf)
        return rsvg().cairo_pdf_surface_create_for_stream(appendTo, &out, points.width(), points.height());
    cairo_surface_t *surface
        = rsvg().cairo_ps_surface_create_for_stream(appendTo, &out, points.width(), points.height());
    rsvg().cairo_ps_surface_set_eps(surface, format == VectorFormat::Eps);
    return surface;
}

} // namespace

QByteArray renderSvgAsVectors(const QByteArray &svgData, VectorFormat format)
{
    // At 72 dpi the drawing's size in pixels is its size in points, the unit of these formats.
    const Handle handle = openHandle(svgData, PointsPerInch);
    const QSizeF points = drawingSize(handle.get());
    if (!(points.width() > 0 && points.height() > 0))
        throw Error(QStringLiteral("The SVG drawing could not be rendered: it has no size"));

    QByteArray out;
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(vectorSurface(format, out, points));
    {
        const std::unique_ptr<cairo_t, CairoDeleter> cairo(rsvg().cairo_create(surface.get()));
        const RsvgRectangle viewport { 0, 0, points.width(), points.height() };
        GError *error = nullptr;
        if (!rsvg().rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error))
            throwRenderError(error);
    }
    rsvg().cairo_surface_finish(surface.get());
    if (const cairo_status_t status = rsvg().cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
        throw Error(QStringLiteral("The drawing could not be written: %1")
                        .arg(QString::fromUtf8(rsvg().cairo_status_to_string(status))));
    return out;
}

namespace {

// The preview's size: the drawing's at 96 dpi, scaled down where a rendering surface would not hold it.
QSizeF previewSize(RsvgHandle *handle)
{
    const QSizeF size = drawingSize(handle);
    if (!(size.width() > 0 && size.height() > 0))
        throw Error(QStringLiteral("The SVG drawing could not be rendered: it has no size"));
    const double scale = std::min({ 1.0, LargestSurfaceSide / size.width(), LargestSurfaceSide / size.height() });
    return size * scale;
}

// Draws the drawing on picture, with viewport placing it there: a picture of Format_RGB32 or
// Format_ARGB32_Premultiplied, whose layouts are cairo's RGB24 and ARGB32. A picture wider or taller than a
// rendering surface is drawn a part at a time. False with the reason in error.
bool renderOnto(Picture &picture, RsvgHandle *handle, const RsvgRectangle &viewport, GError **error)
{
    const cairo_format_t format
        = picture.format() == Picture::Format_ARGB32_Premultiplied ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    const auto stride = picture.bytesPerLine();
    for (int top = 0; top < picture.height(); top += LargestSurfaceSide) {
        for (int left = 0; left < picture.width(); left += LargestSurfaceSide) {
            const int width = std::min(LargestSurfaceSide, picture.width() - left);
            const int height = std::min(LargestSurfaceSide, picture.height() - top);
            const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(rsvg().cairo_image_surface_create_for_data(
                picture.bits() + top * stride + left * 4, format, width, height, int(stride)));
            const RsvgRectangle part { viewport.x - left, viewport.y - top, viewport.width, viewport.height };
            bool rendered = false;
            {
                const std::unique_ptr<cairo_t, CairoDeleter> cairo(rsvg().cairo_create(surface.get()));
                rendered = rsvg().rsvg_handle_render_document(handle, cairo.get(), &part, error);
            }
            rsvg().cairo_surface_finish(surface.get());
            if (!rendered)
                return false;
        }
    }
    return true;
}

// The drawing rendered onto white, with viewport placing it on the picture, as Format_RGB32.
Picture renderOntoWhite(RsvgHandle *handle, const RsvgRectangle &viewport, QSize pixels)
{
    Picture picture(pixels, Picture::Format_RGB32);
    if (picture.isNull())
        throw Error(QStringLiteral("Not enough memory for a preview of %1 x %2 pixels")
                        .arg(pixels.width())
                        .arg(pixels.height()));
    picture.fill(0xff);
    GError *error = nullptr;
    if (!renderOnto(picture, handle, viewport, &error))
        throwRenderError(error);
    return picture;
}

} // namespace

Picture renderSvgPreview(const QByteArray &svgData)
{
    const Handle handle = openHandle(svgData);
    const QSizeF size = previewSize(handle.get());
    const QSize pixels(std::min(LargestSurfaceSide, int(std::ceil(size.width()))),
        std::min(LargestSurfaceSide, int(std::ceil(size.height()))));
    Picture preview = renderOntoWhite(handle.get(), { 0, 0, size.width(), size.height() }, pixels)
                          .convertToFormat(Picture::Format_RGB888);
    if (preview.isNull())
        throw Error(QStringLiteral("Not enough memory for a preview of %1 x %2 pixels")
                        .arg(pixels.width())
                        .arg(pixels.height()));
    return preview;
}

Picture renderSvgPicture(const QByteArray &svgData, qint64 maxPixels, const std::function<Error(QSize)> &tooLarge)
{
    // Worded as the other pictures that cannot be opened are.
    const auto unreadable = [](GError *error) {
        return Error(QStringLiteral("not an image that can be read (%1)").arg(messageOf(error)));
    };
    GError *error = nullptr;
    const Handle handle = readHandle(svgData, Dpi, &error);
    if (!handle)
        throw unreadable(error);
    const QSizeF size = drawingSize(handle.get());
    if (!(size.width() > 0 && size.height() > 0))
        throw Error(QStringLiteral("not an image that can be read (the SVG drawing has no size)"));
    // Compared as doubles: a size too large for an int must not wrap.
    const double width = std::ceil(size.width()), height = std::ceil(size.height());
    if (width * height > double(maxPixels))
        throw tooLarge(QSize(int(std::min(width, double(INT_MAX))), int(std::min(height, double(INT_MAX)))));
    const QSize pixels { int(width), int(height) };
    Picture picture(pixels, Picture::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        throw Error(QStringLiteral("too large to hold in memory"));
    picture.fill(0);
    // Drawn at 96 dpi, the picture keeps the drawing's size when the trace keeps the picture's.
    constexpr int DotsPerMeter = int(Dpi / 0.0254 + 0.5);
    picture.setDotsPerMeterX(DotsPerMeter);
    picture.setDotsPerMeterY(DotsPerMeter);
    if (!renderOnto(picture, handle.get(), { 0, 0, size.width(), size.height() }, &error))
        throw unreadable(error);
    return picture;
}

struct SvgRegionRenderer::Drawing
{
    Handle handle;
    QSizeF previewSize;
};

SvgRegionRenderer::SvgRegionRenderer(const QByteArray &svgData)
    : m_drawing(std::make_unique<Drawing>())
{
    m_drawing->handle = openHandle(svgData);
    m_drawing->previewSize = previewSize(m_drawing->handle.get());
}

SvgRegionRenderer::~SvgRegionRenderer() = default;

Picture SvgRegionRenderer::render(QPointF origin, double scale, QSize size) const
{
    const QSizeF whole = m_drawing->previewSize * scale;
    return renderOntoWhite(
        m_drawing->handle.get(), { -origin.x() * scale, -origin.y() * scale, whole.width(), whole.height() }, size);
}

QString svgSizeText(qint64 bytes)
{
    const auto kilobytes = qint64(roundHalfToEven(bytes / 1024.0));
    return QStringLiteral("SVG size: %1 kB").arg(kilobytes);
}

QString pathCountText(int paths)
{
    return paths == 1 ? QStringLiteral("1 path") : QStringLiteral("%1 paths").arg(paths);
}

QString strokeCountText(int strokes, double metres)
{
    const QString count = strokes == 1 ? QStringLiteral("1 stroke") : QStringLiteral("%1 strokes").arg(strokes);
    // Metres from one on, as a plotter's pen is judged; centimetres below, millimetres for the shortest.
    QString length;
    if (metres >= 1)
        length = QStringLiteral("%1 m").arg(metres, 0, 'f', 1);
    else if (metres >= 0.01)
        length = QStringLiteral("%1 cm").arg(metres * 100, 0, 'f', 1);
    else
        length = QStringLiteral("%1 mm").arg(metres * 1000, 0, 'f', 1);
    return count + QStringLiteral(", ") + length;
}

} // namespace Morvide
