#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace sky {

class App;

// The named sounds of one App (a per-App service): each name has a generator that makes its clip
// the first time the clip is asked for; the clip is then kept and shared by every source that plays
// it. Content registers the generators at start-up; the game asks by name.
//
//   auto shot = app.Service<SoundBank>().Get("shot_rifle");
//   source.PlayOneShot(shot);
//
// An unknown name, or a generator that makes nothing, gives null and logs one warning per name.
class SoundBank {
public:
    using Generator = std::function<std::shared_ptr<AudioClip>()>;

    explicit SoundBank(App& app);
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Registers (or replaces, dropping a clip already made) the generator of `name`.
    void Register(std::string name, Generator generator);
    bool Has(std::string_view name) const;
    // Every registered name, in order.
    std::vector<std::string> names() const;

    // The clip of `name`, made on first use.
    std::shared_ptr<const AudioClip> Get(std::string_view name);
    // Whether the clip of `name` has been made already.
    bool IsMade(std::string_view name) const;
    // How many clips have been made so far.
    int madeCount() const { return m_made; }
    // Drops every clip made (they are made again on their next use).
    void Unload();

    // The bank of the current App.
    static SoundBank& Current();

private:
    struct Entry {
        Generator generator;
        std::shared_ptr<const AudioClip> clip;
    };

    void WarnOnce(std::string_view name, const std::string& text);

    App& m_app;
    std::map<std::string, Entry, std::less<>> m_entries;
    std::set<std::string, std::less<>> m_warned;
    int m_made = 0;
};

}  // namespace sky
