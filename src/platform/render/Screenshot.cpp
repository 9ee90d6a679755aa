/*
 * Reads the back buffer through OpenGL, flips the rows into image order, makes every pixel opaque
 * and encodes the result as a PNG.
 */
#include "platform/render/Screenshot.h"

#include <cstring>
#include <stdexcept>

#include <GL/glew.h>
#include <stb/stb_image_write.h>

namespace sky {

FrameCapture FrameCapture::ReadBackBuffer(const int width, const int height) {
    FrameCapture capture;
    capture.width = width;
    capture.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    // Packs rows without padding: at an alignment of 8, an odd width would add 4 bytes per row and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's rows start at the bottom; images start at the top.
    capture.rgba.resize(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        // With height 3, row 0 takes source row 2, row 1 takes row 1 and row 2 takes row 0.
        std::memcpy(capture.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    // The window's alpha is whatever blending left; a screenshot is opaque.
    for (std::size_t i = 3; i < capture.rgba.size(); i += 4) {
        capture.rgba[i] = 255;
    }
    return capture;
}

void FrameCapture::WritePng(const std::filesystem::path& file) const {
    // Empty sizes fail here before the encoder runs, with the same error as a failed write.
    if (width <= 0 || height <= 0 ||
        stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        throw std::runtime_error("cannot write the screenshot " + file.string());
    }
}

}  // namespace sky
