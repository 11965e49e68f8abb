#include "rsvglibrary.h"

#include "error.h"

#include <QLibrary>

namespace Morvide {

namespace {

constexpr int LibraryMajorVersion = 2;

// Finds name in the library or in those it depends on (cairo, GLib and GIO come with librsvg).
template <typename Pointer> void resolve(QLibrary &library, Pointer &pointer, const char *name)
{
    pointer = reinterpret_cast<Pointer>(library.resolve(name));
    if (!pointer)
        throw Error(
            QStringLiteral("The drawing library has no %1: %2").arg(QString::fromLatin1(name), library.errorString()));
}

RsvgLibrary load()
{
    // Never unloaded: the handles and surfaces it makes may live until the program ends.
    static QLibrary library(QStringLiteral("rsvg-2"), LibraryMajorVersion);
    if (!library.load())
        throw Error(QStringLiteral("The drawing library could not be loaded: %1").arg(library.errorString()));
    RsvgLibrary functions {};
#define MORVIDE_RESOLVE(name) resolve(library, functions.name, #name)
    MORVIDE_RESOLVE(rsvg_handle_new_from_stream_sync);
    MORVIDE_RESOLVE(rsvg_handle_set_dpi);
    MORVIDE_RESOLVE(rsvg_handle_get_intrinsic_size_in_pixels);
    MORVIDE_RESOLVE(rsvg_handle_get_intrinsic_dimensions);
    MORVIDE_RESOLVE(rsvg_handle_render_document);
    MORVIDE_RESOLVE(rsvg_major_version);
    MORVIDE_RESOLVE(rsvg_minor_version);
    MORVIDE_RESOLVE(rsvg_micro_version);
    MORVIDE_RESOLVE(cairo_pdf_surface_create_for_stream);
    MORVIDE_RESOLVE(cairo_ps_surface_create_for_stream);
    MORVIDE_RESOLVE(cairo_ps_surface_set_eps);
    MORVIDE_RESOLVE(cairo_image_surface_create_for_data);
    MORVIDE_RESOLVE(cairo_create);
    MORVIDE_RESOLVE(cairo_destroy);
    MORVIDE_RESOLVE(cairo_surface_finish);
    MORVIDE_RESOLVE(cairo_surface_status);
    MORVIDE_RESOLVE(cairo_surface_destroy);
    MORVIDE_RESOLVE(cairo_status_to_string);
    MORVIDE_RESOLVE(cairo_version_string);
    MORVIDE_RESOLVE(g_memory_input_stream_new_from_data);
    MORVIDE_RESOLVE(g_object_unref);
    MORVIDE_RESOLVE(g_error_free);
    MORVIDE_RESOLVE(glib_major_version);
    MORVIDE_RESOLVE(glib_minor_version);
    MORVIDE_RESOLVE(glib_micro_version);
#undef MORVIDE_RESOLVE
    return functions;
}

} // namespace

const RsvgLibrary &RsvgLibrary::get()
{
    // A failed load throws and is tried again on the next use.
    static const RsvgLibrary functions = load();
    return functions;
}

} // namespace Morvide
