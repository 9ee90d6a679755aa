#pragma once

namespace sky {

// What a clip does when its playhead runs past its end. Default behaves as Once.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

}  // namespace sky
