#pragma once

// GLib's headers use "signals" as a name, which Qt's headers define as a keyword: include this header first.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

namespace Morvide {

// librsvg, with the cairo and GLib it comes with, loaded when a drawing is first rendered rather than when the
// program starts: with everything they pull in they take about ten milliseconds of each start, which a batch
// run as one process a picture pays for every picture, and the black-and-white conversion never uses them.
// The members are the library's functions of the same names.
struct RsvgLibrary
{
    // Loads the library on first use. Throws Error naming it when it cannot be loaded.
    static const RsvgLibrary &get();

    decltype(&::rsvg_handle_new_from_stream_sync) rsvg_handle_new_from_stream_sync;
    decltype(&::rsvg_handle_set_dpi) rsvg_handle_set_dpi;
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) rsvg_handle_get_intrinsic_size_in_pixels;
    decltype(&::rsvg_handle_get_intrinsic_dimensions) rsvg_handle_get_intrinsic_dimensions;
    decltype(&::rsvg_handle_render_document) rsvg_handle_render_document;
    const guint *rsvg_major_version;
    const guint *rsvg_minor_version;
    const guint *rsvg_micro_version;

    decltype(&::cairo_pdf_surface_create_for_stream) cairo_pdf_surface_create_for_stream;
    decltype(&::cairo_ps_surface_create_for_stream) cairo_ps_surface_create_for_stream;
    decltype(&::cairo_ps_surface_set_eps) cairo_ps_surface_set_eps;
    decltype(&::cairo_image_surface_create_for_data) cairo_image_surface_create_for_data;
    decltype(&::cairo_create) cairo_create;
    decltype(&::cairo_destroy) cairo_destroy;
    decltype(&::cairo_surface_finish) cairo_surface_finish;
    decltype(&::cairo_surface_status) cairo_surface_status;
    decltype(&::cairo_surface_destroy) cairo_surface_destroy;
    decltype(&::cairo_status_to_string) cairo_status_to_string;
    decltype(&::cairo_version_string) cairo_version_string;

    decltype(&::g_memory_input_stream_new_from_data) g_memory_input_stream_new_from_data;
    decltype(&::g_object_unref) g_object_unref;
    decltype(&::g_error_free) g_error_free;
    const guint *glib_major_version;
    const guint *glib_minor_version;
    const guint *glib_micro_version;
};

} // namespace Morvide
