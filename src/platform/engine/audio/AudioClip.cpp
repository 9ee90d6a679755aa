/*
 * Holds a sound as one block of interleaved floats and controls what gets into it. Both ways of
 * filling a clip, a reader at creation and later writes, turn non-finite samples into 0 and clamp
 * the rest to [-1, 1]. Offsets are given in frames and multiplied by the channel count to index
 * the block. A successful write raises the version, by which a holder of an uploaded copy can tell
 * that it is stale.
 */
#include "platform/engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace sky {

// The block is sized from the clamped members, not the arguments, which relies on them being
// declared before m_data.
AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency)
    : m_name(std::move(name)),
      m_samples(std::max(0, lengthSamples)),
      m_channels(std::clamp(channels, 1, 8)),
      m_frequency(std::max(1, frequency)),
      m_data(static_cast<size_t>(m_samples) * static_cast<size_t>(m_channels), 0.0f) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             const Reader& reader) {
    auto clip = std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency);
    if (reader) {
        reader(clip->m_data);
        for (float& s : clip->m_data) {
            // Finiteness is tested first because clamp would let NaN through.
            s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        }
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float seconds, float hz, int frequency,
                                           int channels, float amplitude) {
    const int frames = static_cast<int>(std::lround(std::max(0.0f, seconds) * static_cast<float>(frequency)));
    // Repeats the constructor's clamp so that the frame stride in the lambda matches the clip's
    // real channel count.
    const int ch = std::clamp(channels, 1, 8);
    return Create(std::move(name), frames, ch, frequency, [&](std::span<float> data) {
        const double step = 2.0 * std::numbers::pi * hz / frequency;
        for (size_t frame = 0; frame < data.size() / static_cast<size_t>(ch); ++frame) {
            const auto value = static_cast<float>(amplitude * std::sin(step * static_cast<double>(frame)));
            for (int c = 0; c < ch; ++c) {
                data[frame * static_cast<size_t>(ch) + static_cast<size_t>(c)] = value;
            }
        }
    });
}

float AudioClip::length() const {
    return static_cast<float>(m_samples) / static_cast<float>(m_frequency);
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (offsetSamples < 0) {
        return false;
    }
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(m_channels);
    // Comparing with the room left avoids an overflowing sum. With 100 stereo frames, offset 90
    // starts at 180 and leaves room for 20 floats; 21 are refused and nothing is written.
    if (start > m_data.size() || data.size() > m_data.size() - start) {
        return false;
    }
    for (size_t i = 0; i < data.size(); ++i) {
        const float s = data[i];
        m_data[start + i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
    ++m_version;
    return true;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (offsetSamples < 0) {
        return false;
    }
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(m_channels);
    if (start > m_data.size()) {
        return false;
    }
    // A short read still succeeds, and the part of `out` past `count` is left untouched.
    const size_t count = std::min(out.size(), m_data.size() - start);
    std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    return true;
}

}  // namespace sky
