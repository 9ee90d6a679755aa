#pragma once

namespace sky {

// Where content sits inside its rectangle (text in a label or a 3D text, an interface style's text).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace sky
