// First: it includes GLib's headers, which use "signals" as a name, a keyword in Qt's.
#include "rsvglibrary.h"

#include "svgpreview.h"

#include "error.h"
#include "rounding.h"

#include <algorithm>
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

[[noreturn]] void throwRenderError(GError *error)
{
    const GErrorPtr owned(error);
    throw Error(QStringLiteral("The SVG drawing could not be rendered: %1")
                    .arg(error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error")));
}

Handle openHandle(const QByteArray &svgData, double dpi = Dpi)
{
    const std::unique_ptr<GInputStream, GObjectDeleter> stream(
        rsvg().g_memory_input_stream_new_from_data(svgData.constData(), svgData.size(), nullptr));
    GError *error = nullptr;
    // Without the unlimited flag libxml2 refuses an attribute over 10 MB, and a detailed trace has a path that long.
    Handle handle(rsvg().rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAG_UNLIMITED, nullptr, &error));
    if (!handle)
        throwRenderError(error);
    rsvg().rsvg_handle_set_dpi(handle.get(), dpi);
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
    cairo_surface_t *surface = rsvg().cairo_ps_surface_create_for_stream(appendTo, &out, points.width(), points.height());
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
        throw Error(QStringLiteral("The drawing could not be written: %1").arg(QString::fromUtf8(rsvg().cairo_status_to_string(status))));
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

// The drawing rendered onto white, with viewport placing it on the picture: as Format_RGB32, whose layout is
// cairo's RGB24.
QImage renderOntoWhite(RsvgHandle *handle, const RsvgRectangle &viewport, QSize pixels)
{
    QImage picture(pixels, QImage::Format_RGB32);
    if (picture.isNull())
        throw Error(QStringLiteral("Not enough memory for a preview of %1 x %2 pixels")
                        .arg(pixels.width())
                        .arg(pixels.height()));
    picture.fill(Qt::white);
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(rsvg().cairo_image_surface_create_for_data(
        picture.bits(), CAIRO_FORMAT_RGB24, pixels.width(), pixels.height(), int(picture.bytesPerLine())));
    {
        const std::unique_ptr<cairo_t, CairoDeleter> cairo(rsvg().cairo_create(surface.get()));
        GError *error = nullptr;
        if (!rsvg().rsvg_handle_render_document(handle, cairo.get(), &viewport, &error))
            throwRenderError(error);
    }
    rsvg().cairo_surface_finish(surface.get());
    return picture;
}

} // namespace

QImage renderSvgPreview(const QByteArray &svgData)
{
    const Handle handle = openHandle(svgData);
    const QSizeF size = previewSize(handle.get());
    const QSize pixels(std::min(LargestSurfaceSide, int(std::ceil(size.width()))),
        std::min(LargestSurfaceSide, int(std::ceil(size.height()))));
    QImage preview = renderOntoWhite(handle.get(), { 0, 0, size.width(), size.height() }, pixels)
                         .convertToFormat(QImage::Format_RGB888);
    if (preview.isNull())
        throw Error(
            QStringLiteral("Not enough memory for a preview of %1 x %2 pixels").arg(pixels.width()).arg(pixels.height()));
    return preview;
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

QImage SvgRegionRenderer::render(QPointF origin, double scale, QSize size) const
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

} // namespace Morvide
