#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace sky {

class App;

// The observable state of an App as JSON, for automation and bug reports: the scene, the frame and
// time, every active object in hierarchy order with its components' state, the store's values and the
// log. Nothing in it depends on addresses or the wall clock, so the same run gives the same bytes.
class StateDump {
public:
    // A further part of the dump, written under `name` by the layer that owns that state (the network
    // client adds its connection and room, for instance).
    using Section = std::function<void(App&, nlohmann::json&)>;

    static nlohmann::json Capture(App& app);
    // Writes Capture(app) with two-space indents. Throws std::runtime_error naming the file on failure.
    static void WriteFile(App& app, const std::filesystem::path& file);

    // Adds or replaces a section, for every App of the process.
    static void AddSection(const std::string& name, Section section);
};

}  // namespace sky
