/*
 * Maps names to generators and caches the clip each one makes. Register stores a generator without
 * running it; the first Get runs it and keeps the result, and Unload or another Register empties
 * the cache so the next Get runs it again. Failures go through WarnOnce, which writes to the
 * owning App's log.
 */
#include "platform/engine/audio/SoundBank.h"

#include <utility>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Logger.h"

namespace sky {

SoundBank::SoundBank(App& app) : m_app(app) {}

SoundBank& SoundBank::Current() {
    return App::Current().Service<SoundBank>();
}

void SoundBank::Register(std::string name, Generator generator) {
    Entry& entry = m_entries[std::move(name)];
    entry.generator = std::move(generator);
    // Only the bank's own reference goes; anyone still holding the old clip keeps it alive.
    entry.clip.reset();
}

bool SoundBank::Has(std::string_view name) const {
    return m_entries.find(name) != m_entries.end();
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const auto& [name, entry] : m_entries) {
        out.push_back(name);
    }
    return out;
}

std::shared_ptr<const AudioClip> SoundBank::Get(std::string_view name) {
    const auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        WarnOnce(name, fmt::format("SoundBank: no sound named \"{}\"", name));
        return nullptr;
    }
    Entry& entry = it->second;
    if (!entry.clip && entry.generator) {
        std::shared_ptr<AudioClip> made = entry.generator();
        if (!made) {
            WarnOnce(name, fmt::format("SoundBank: the sound \"{}\" could not be made", name));
            // The entry stays empty, so the next Get tries the generator again, though without a
            // second warning.
            return nullptr;
        }
        entry.clip = std::move(made);
        ++m_made;
    }
    return entry.clip;
}

bool SoundBank::IsMade(std::string_view name) const {
    const auto it = m_entries.find(name);
    return it != m_entries.end() && it->second.clip != nullptr;
}

void SoundBank::Unload() {
    // The generators stay, and m_made is not reset, so a clip made again counts again.
    for (auto& [name, entry] : m_entries) {
        entry.clip.reset();
    }
}

void SoundBank::WarnOnce(std::string_view name, const std::string& text) {
    // The insert succeeds only the first time a name is seen; an unknown name and a failed
    // generator share this one set.
    if (m_warned.insert(std::string(name)).second) {
        m_app.log().Write(LogLevel::Warning, text);
    }
}

}  // namespace sky
