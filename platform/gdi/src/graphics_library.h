// Cairo, pango, fontconfig and the HarfBuzz and GLib calls they need, loaded
// when the process first draws, lays out text or asks for a font's metrics
// rather than linked: linked, they and the thirty-odd libraries they bring
// were loaded and relocated at every start, the larger part of starting a
// page that draws nothing and whose fonts' metrics are stored
// (font_metrics_store.h).
//
// Files of this library call them by their own names through
// graphics_calls.h, which routes each name to this table.
#pragma once

#include "core/types.h"  // before glib: its TRUE and FALSE macros must not shadow the platform's

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "core/system_library.h"

// The calls, by library.
#define FOLIO_CAIRO_CALLS(X) \
  X(cairo_arc) X(cairo_clip) X(cairo_close_path) X(cairo_create) X(cairo_destroy) X(cairo_fill) \
  X(cairo_font_options_create) X(cairo_font_options_destroy) X(cairo_font_options_set_antialias) \
  X(cairo_font_options_set_hint_metrics) X(cairo_font_options_set_hint_style) X(cairo_image_surface_create) \
  X(cairo_image_surface_get_data) X(cairo_image_surface_get_height) X(cairo_image_surface_get_stride) \
  X(cairo_image_surface_get_width) X(cairo_line_to) X(cairo_matrix_init) X(cairo_matrix_init_identity) \
  X(cairo_matrix_init_translate) X(cairo_matrix_scale) X(cairo_move_to) X(cairo_new_sub_path) X(cairo_paint) \
  X(cairo_pattern_create_for_surface) X(cairo_pattern_destroy) X(cairo_pattern_set_extend) \
  X(cairo_pattern_set_filter) X(cairo_pattern_set_matrix) X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_size) \
  X(cairo_rectangle) X(cairo_restore) X(cairo_save) X(cairo_scale) X(cairo_set_antialias) X(cairo_set_dash) \
  X(cairo_set_fill_rule) X(cairo_set_line_cap) X(cairo_set_line_join) X(cairo_set_line_width) X(cairo_set_matrix) \
  X(cairo_set_operator) X(cairo_set_source) X(cairo_set_source_rgb) X(cairo_set_source_surface) X(cairo_stroke) \
  X(cairo_surface_destroy) X(cairo_surface_finish) X(cairo_surface_flush) X(cairo_surface_mark_dirty) \
  X(cairo_surface_show_page) X(cairo_surface_status) X(cairo_translate)
#define FOLIO_PANGO_CALLS(X) \
  X(pango_attr_font_features_new) X(pango_attr_language_new) X(pango_attr_letter_spacing_new) \
  X(pango_attr_list_insert) X(pango_attr_list_new) X(pango_attr_list_unref) X(pango_attr_strikethrough_new) \
  X(pango_attr_underline_new) X(pango_cairo_context_set_font_options) X(pango_cairo_font_map_new) \
  X(pango_cairo_show_layout) X(pango_context_get_metrics) X(pango_context_set_round_glyph_positions) \
  X(pango_font_description_free) X(pango_font_description_new) X(pango_font_description_set_absolute_size) \
  X(pango_font_description_set_family) X(pango_font_description_set_style) X(pango_font_description_set_weight) \
  X(pango_font_description_to_string) X(pango_font_get_hb_font) X(pango_font_map_create_context) \
  X(pango_font_metrics_get_approximate_char_width) X(pango_font_metrics_get_ascent) \
  X(pango_font_metrics_get_descent) X(pango_font_metrics_get_height) X(pango_font_metrics_unref) \
  X(pango_language_from_string) X(pango_layout_get_baseline) X(pango_layout_get_extents) X(pango_layout_get_iter) \
  X(pango_layout_get_pixel_extents) X(pango_layout_get_type) X(pango_layout_iter_free) \
  X(pango_layout_iter_get_cluster_extents) X(pango_layout_iter_get_index) X(pango_layout_iter_get_run_readonly) \
  X(pango_layout_iter_next_cluster) X(pango_layout_iter_next_run) X(pango_layout_new) X(pango_layout_set_attributes) \
  X(pango_layout_set_font_description) X(pango_layout_set_single_paragraph_mode) X(pango_layout_set_text)
#define FOLIO_FONTCONFIG_CALLS(X) \
  X(FcConfigBuildFonts) X(FcConfigCreate) X(FcConfigDestroy) X(FcConfigGetCacheDirs) X(FcConfigGetConfigFiles) \
  X(FcConfigGetFontDirs) X(FcConfigParseAndLoad) X(FcConfigSetCurrent) X(FcFontList) X(FcFontSetDestroy) \
  X(FcInit) X(FcLangSetHasLang) X(FcObjectSetBuild) X(FcObjectSetDestroy) X(FcPatternCreate) \
  X(FcPatternDestroy) X(FcPatternGetInteger) X(FcPatternGetLangSet) X(FcPatternGetString) X(FcStrListDone) \
  X(FcStrListNext)
#define FOLIO_HARFBUZZ_CALLS(X) X(hb_font_get_glyph_extents) X(hb_font_get_scale)
#define FOLIO_GLIB_CALLS(X) \
  X(g_free) X(g_object_ref) X(g_object_unref) X(g_type_check_instance_cast)
#define FOLIO_GRAPHICS_CALLS(X) \
  FOLIO_CAIRO_CALLS(X) FOLIO_PANGO_CALLS(X) FOLIO_FONTCONFIG_CALLS(X) FOLIO_HARFBUZZ_CALLS(X) FOLIO_GLIB_CALLS(X)

namespace folio::gdi {

struct GraphicsLibrary {
  FOLIO_GRAPHICS_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The table, the libraries loaded on the first call. Without them the
// process can neither draw nor measure: it ends, the reason said, as it
// would have ended at its start when they were linked.
const GraphicsLibrary& Graphics();

// The files the loaded libraries came from (the process's loaded objects),
// for what depends on their versions; empty before they are loaded.
std::vector<std::string> GraphicsLibraryFiles();

}  // namespace folio::gdi
