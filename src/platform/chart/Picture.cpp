/*
 * Draws shapes, text and images on an in-memory Cairo surface, and reads or writes it as PNG. All
 * drawing goes through one Cairo context, which remembers colour, dash, line width and font
 * between calls, so each method sets what it depends on before it draws. Drawing blends over what
 * is already there, so the order of calls decides what ends up on top. Pixels are stored with
 * colour multiplied by alpha; Image converts into that form and Pixel converts back.
 */
#include "platform/chart/Picture.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace sky {

// Owns the surface and its context as a pair. Copying is off because two owners would release the
// same handles twice.
struct Picture::Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    explicit Surface(cairo_surface_t* s) : surface(s), cr(cairo_create(s)) {}
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

namespace {

// Takes plain colour, not multiplied by alpha. Values out of range are clamped, so 1.3 draws as
// 1.0.
void SetColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                          std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
}

void SetDash(cairo_t* cr, bool dashed, float lineWidth) {
    if (dashed) {
        // Dashes grow with the line: a width of 2 gives 8 on and 6 off.
        const double dash[] = {4.0 * lineWidth, 3.0 * lineWidth};
        cairo_set_dash(cr, dash, 2, 0.0);
    } else {
        // Clears the pattern a previous dashed line left in the context.
        cairo_set_dash(cr, nullptr, 0, 0.0);
    }
}

// Cairo and fontconfig keep the fonts they load for the life of the process; once text was drawn,
// they are handed back at exit so nothing stays allocated behind the program's back.
struct FontCaches {
    FontCaches() = default;
    FontCaches(const FontCaches&) = delete;
    FontCaches& operator=(const FontCaches&) = delete;
    ~FontCaches() {
        // Cairo goes first because its cached fonts refer to fontconfig data. Its reset expects no
        // live Cairo objects, so pictures should be gone by process exit.
        cairo_debug_reset_static_data();
        FcFini();
    }
};

void SetFont(cairo_t* cr, float size, bool bold) {
    // Built on the first use of a font, so a process that never touches text skips the cleanup.
    static const FontCaches caches;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

}  // namespace

// Sizes below 1 are raised to 1, for the surface and the stored size alike, so a request for 0 by
// -5 gives a 1 by 1 picture.
Picture::Picture(int width, int height, const Color& background)
    : m_surface(std::make_unique<Surface>(
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height)))),
      m_width(std::max(1, width)),
      m_height(std::max(1, height)) {
    // A new surface starts fully transparent, so a translucent background stays translucent.
    FillRect(0.0f, 0.0f, static_cast<float>(m_width), static_cast<float>(m_height), background);
}

// Takes over the surface. The size is read through m_surface, which must be initialised first, as
// the parameter is empty after the move.
Picture::Picture(std::unique_ptr<Surface> surface)
    : m_surface(std::move(surface)),
      m_width(cairo_image_surface_get_width(m_surface->surface)),
      m_height(cairo_image_surface_get_height(m_surface->surface)) {}

// Defined here, where Surface is a complete type, as unique_ptr needs that to delete it. A
// moved-from picture has no surface and may only be assigned to or destroyed.
Picture::~Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

void Picture::FillRect(float x, float y, float w, float h, const Color& color) {
    cairo_t* cr = m_surface->cr;
    SetColor(cr, color);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// The stroke is centred on the edge: with a width of 2, an edge at x 10 covers 9 to 11.
void Picture::StrokeRect(float x, float y, float w, float h, const Color& color, float lineWidth) {
    cairo_t* cr = m_surface->cr;
    SetColor(cr, color);
    SetDash(cr, false, lineWidth);
    cairo_set_line_width(cr, lineWidth);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
}

void Picture::Line(float x0, float y0, float x1, float y1, const Color& color, float lineWidth, bool dashed) {
    cairo_t* cr = m_surface->cr;
    SetColor(cr, color);
    SetDash(cr, dashed, lineWidth);
    cairo_set_line_width(cr, lineWidth);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void Picture::Polyline(std::span<const float> xy, const Color& color, float lineWidth) {
    // Two points, or four numbers, are the least that make a line; anything shorter draws nothing.
    if (xy.size() < 4) {
        return;
    }
    cairo_t* cr = m_surface->cr;
    SetColor(cr, color);
    SetDash(cr, false, lineWidth);
    cairo_set_line_width(cr, lineWidth);
    // Round joins keep sharp turns from growing long spikes.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, xy[0], xy[1]);
    // Steps by pairs and drops an unpaired last number, so five values draw one segment.
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2) {
        cairo_line_to(cr, xy[i], xy[i + 1]);
    }
    cairo_stroke(cr);
}

void Picture::FillCircle(float cx, float cy, float radius, const Color& color) {
    cairo_t* cr = m_surface->cr;
    SetColor(cr, color);
    // Without a fresh sub-path, cairo_arc would draw a line from any current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, std::max(0.0f, radius), 0.0, 2.0 * M_PI);
    cairo_fill(cr);
}

void Picture::StrokeCircle(float cx, float cy, float radius, const Color& color, float lineWidth,
                           bool dashed) {
    cairo_t* cr = m_surface->cr;
    SetColor(cr, color);
    SetDash(cr, dashed, lineWidth);
    cairo_set_line_width(cr, lineWidth);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, std::max(0.0f, radius), 0.0, 2.0 * M_PI);
    cairo_stroke(cr);
}

float Picture::TextWidth(const std::string& text, float size, bool bold) const {
    cairo_t* cr = m_surface->cr;
    SetFont(cr, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance, not the inked width, so leading and trailing spaces count and text can be
    // placed end to end.
    return static_cast<float>(extents.x_advance);
}

// The y coordinate is the baseline, so most of the text lies above it.
void Picture::Text(float x, float y, const std::string& text, float size, const Color& color, Align align,
                   bool bold) {
    cairo_t* cr = m_surface->cr;
    const float width = TextWidth(text, size, bold);
    // For x 100 and a width of 40, the text starts at 100 when left-aligned, 80 when centred and
    // 60 otherwise.
    const float left = align == Align::Left ? x : align == Align::Centre ? x - width / 2.0f : x - width;
    SetFont(cr, size, bold);
    SetColor(cr, color);
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, text.c_str());
}

void Picture::Image(std::span<const std::uint8_t> rgba, int columns, int rows, float x, float y, float w,
                    float h) {
    // Four bytes are needed per pixel, so a 2 by 2 image needs at least 16; a shorter buffer draws
    // nothing.
    if (columns <= 0 || rows <= 0 || rgba.size() < static_cast<std::size_t>(columns) * rows * 4) {
        return;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns, rows);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < rows; ++row) {
        // Rows are found by the stride Cairo reports, which may be wider than the pixels need.
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int column = 0; column < columns; ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * columns + column) * 4;
            const std::uint32_t a = rgba[at + 3];
            // Cairo keeps premultiplied native-endian ARGB.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // Adding 127 before the division rounds to the nearest value: red 200 at alpha 128 is
            // stored as 100.
            out[column] = (a << 24) | (pre(rgba[at]) << 16) | (pre(rgba[at + 1]) << 8) | pre(rgba[at + 2]);
        }
    }
    // Tells Cairo the pixels were changed behind its back, so it does not use stale data.
    cairo_surface_mark_dirty(image);
    cairo_t* cr = m_surface->cr;
    cairo_save(cr);
    // Moved before scaling, so x and y stay in picture units. Ten columns drawn 50 wide are then
    // scaled by 5.
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / static_cast<float>(columns), h / static_cast<float>(rows));
    cairo_set_source_surface(cr, image, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    // Undoes the move and scale, which would otherwise shift every later drawing, and lets go of
    // the image as source before it is released.
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

Color Picture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return Color::Clear();
    }
    // Makes pending drawing reach memory before the bytes are read directly.
    cairo_surface_flush(m_surface->surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface->surface);
    const int stride = cairo_image_surface_get_stride(m_surface->surface);
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    const float a = static_cast<float>(p >> 24) / 255.0f;
    const auto channel = [a](std::uint32_t c) {
        // Undoes the alpha multiplication: a stored 100 at alpha 128 gives about 0.78. Zero alpha
        // would divide by zero and gives 0 instead, and the cap absorbs rounding above 1.
        return a > 0.0f ? std::min(1.0f, static_cast<float>(c) / 255.0f / a) : 0.0f;
    };
    return {channel((p >> 16) & 0xFFu), channel((p >> 8) & 0xFFu), channel(p & 0xFFu), a};
}

// Returns an empty string on success and the reason otherwise.
std::string Picture::WritePng(const std::filesystem::path& file) const {
    cairo_surface_flush(m_surface->surface);
    const cairo_status_t status = cairo_surface_write_to_png(m_surface->surface, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        return "cannot write " + file.string() + ": " + cairo_status_to_string(status);
    }
    return {};
}

std::unique_ptr<Picture> Picture::ReadPng(const std::filesystem::path& file, std::string& error) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    // Cairo reports a failed read through an error surface rather than a null pointer, so the
    // status has to be checked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "cannot read " + file.string() + ": " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The new picture owns the surface from here; error is left untouched on success.
    return std::unique_ptr<Picture>(new Picture(std::make_unique<Surface>(surface)));
}

}  // namespace sky
