#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sky {

class App;
class GameObject;
class HeadlessDriver;

struct ScriptContext {
    App& app;
    HeadlessDriver& driver;
    // Where the running step sits: the script's file ("script" when it came from memory) and the
    // step's key path in it ("steps[3]"), for errors that name the file and the key.
    std::string source;
    std::string stepPath;
};

// One kind of script step. Returns an empty string on success, else the reason it failed.
using ScriptStep = std::function<std::string(ScriptContext&, const nlohmann::json& step)>;

struct ScriptResult {
    bool ok = true;
    // 1-based index of the failing step; 0 when the script itself could not be read.
    int step = 0;
    std::string reason;
    int stepsRun = 0;
};

// Runs automation scripts: JSON steps in game time that drive an App's input and check its state, for
// end-to-end tests and demos. A script is {"steps": [...]} or a bare array; each step is an object whose
// "do" names its kind:
//   {"do": "press" | "release", "key": "Space"} or {"button": "Jump"} or {"mouse": 0}
//   {"do": "hold", "key" | "button" | "mouse": ..., "seconds": 1.5}   press, wait, release
//   {"do": "axis", "name": "Horizontal", "value": 1}
//   {"do": "wait", "seconds": 2}         unscaled seconds of frames, so a paused game still advances
//   {"do": "frames", "count": 10}
//   {"do": "waitUntil", "active": "Root/Child" | "scene": "Name", "timeout": 30}
//   {"do": "expect", "store": "key", "int" | "float" | "string": value}  or  "exists": false
//   {"do": "expect", "object": "Root/Child", "active": true}
//   {"do": "expect", "object": "Root/Child", "component": "Transform", "field": "position", "equals": [0, 1,
//   0]}
//   {"do": "expect", "scene": "Name"}   {"do": "expect", "log": "text fragment"}
//   {"do": "loadScene", "name": "Name"}
//   {"do": "timeScale", "value": 0.5}
// Numbers compare within 1e-4. Other layers add step kinds with RegisterStep.
class ScriptRunner {
public:
    static ScriptResult Run(App& app, HeadlessDriver& driver, const nlohmann::json& script);
    static ScriptResult RunFile(App& app, HeadlessDriver& driver, const std::filesystem::path& file);

    // `source` names the script in errors (its file).
    static ScriptResult Run(App& app, HeadlessDriver& driver, const nlohmann::json& script,
                            const std::string& source);

    // Adds or replaces a step kind, for every App of the process. Call before scripts run.
    static void RegisterStep(const std::string& op, ScriptStep step);

    // An object by path "Root/Child/Leaf" from the scene's roots, or by bare name; inactive objects
    // included. nullptr when there is none.
    static GameObject* FindObject(App& app, std::string_view path);

    // Seconds a waitUntil step waits when the step gives no timeout.
    static constexpr double kDefaultTimeout = 30.0;
};

}  // namespace sky
