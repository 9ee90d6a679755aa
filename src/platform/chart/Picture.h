#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Color.h"

namespace sky {

// A picture of a fixed size in pixels, drawn with antialiased shapes and text and written as PNG:
// charts and maps for people to read. Coordinates are pixels from the top left.
class Picture {
public:
    enum class Align { Left, Centre, Right };

    Picture(int width, int height, const Color& background);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&&) noexcept;
    Picture& operator=(Picture&&) noexcept;

    int width() const { return m_width; }
    int height() const { return m_height; }

    void FillRect(float x, float y, float w, float h, const Color& color);
    void StrokeRect(float x, float y, float w, float h, const Color& color, float lineWidth = 1.0f);
    void Line(float x0, float y0, float x1, float y1, const Color& color, float lineWidth = 1.0f,
              bool dashed = false);
    // An open line through (x, y) pairs.
    void Polyline(std::span<const float> xy, const Color& color, float lineWidth = 1.0f);
    void FillCircle(float cx, float cy, float radius, const Color& color);
    void StrokeCircle(float cx, float cy, float radius, const Color& color, float lineWidth = 1.0f,
                      bool dashed = false);
    // Text in the sans face at `size` pixels, its baseline at y; anchored at x by `align`.
    void Text(float x, float y, const std::string& text, float size, const Color& color,
              Align align = Align::Left, bool bold = false);
    // Width in pixels that Text would take.
    float TextWidth(const std::string& text, float size, bool bold = false) const;
    // An image of `columns` × `rows` RGBA bytes, scaled into the rectangle.
    void Image(std::span<const std::uint8_t> rgba, int columns, int rows, float x, float y, float w, float h);

    // The colour at a pixel (alpha 1 where the background is opaque); Clear outside the picture.
    Color Pixel(int x, int y) const;
    // Writes the picture as PNG; an empty string on success, else why it failed.
    std::string WritePng(const std::filesystem::path& file) const;
    // Reads a PNG written by anyone; nullptr with `error` set when it cannot.
    static std::unique_ptr<Picture> ReadPng(const std::filesystem::path& file, std::string& error);

private:
    struct Surface;
    explicit Picture(std::unique_ptr<Surface> surface);

    std::unique_ptr<Surface> m_surface;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace sky
