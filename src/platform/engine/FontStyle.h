#pragma once

namespace sky {

// The face a text is drawn in: interface labels, immediate-mode styles and 3D texts share it.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

}  // namespace sky
