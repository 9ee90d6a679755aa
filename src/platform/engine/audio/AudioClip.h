#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sky {

// A sound held in memory as interleaved float samples in [-1, 1]. Clips are shared by the sources that
// play them; each audio engine uploads a clip once and again only after its data changes.
class AudioClip {
public:
    // Fills the clip's interleaved samples when it is made (the generator of a made-up sound).
    using Reader = std::function<void(std::span<float> data)>;

    // A clip of `lengthSamples` frames per channel; silent unless `reader` fills it.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                                             const Reader& reader = {});
    // A sine tone of `hz`, `seconds` long, on every channel.
    static std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float hz, int frequency = 44100,
                                           int channels = 1, float amplitude = 0.5f);

    AudioClip(std::string name, int lengthSamples, int channels, int frequency);

    const std::string& name() const { return m_name; }
    // Seconds.
    float length() const;
    int frequency() const { return m_frequency; }
    int channels() const { return m_channels; }
    // Frames per channel.
    int samples() const { return m_samples; }
    const std::vector<float>& data() const { return m_data; }
    std::uint64_t version() const { return m_version; }

    // Writes interleaved samples from frame `offsetSamples` on; false when they do not fit.
    bool SetData(std::span<const float> data, int offsetSamples);
    // Reads interleaved samples from frame `offsetSamples` on into `out` (as many as fit).
    bool GetData(std::span<float> out, int offsetSamples) const;

private:
    std::string m_name;
    int m_samples;
    int m_channels;
    int m_frequency;
    std::vector<float> m_data;
    std::uint64_t m_version = 1;
};

}  // namespace sky
