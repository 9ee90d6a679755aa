#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sky {

// Pixels of the frame being drawn, read from the back buffer: call before the buffers swap, when
// what was drawn is still defined.
struct FrameCapture {
    int width = 0;
    int height = 0;
    // RGBA, top row first.
    std::vector<std::uint8_t> rgba;

    static FrameCapture ReadBackBuffer(int width, int height);
    // Throws std::runtime_error naming the file when it cannot be written.
    void WritePng(const std::filesystem::path& file) const;
};

}  // namespace sky
