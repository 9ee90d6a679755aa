/*
 * Plays a JSON list of steps against one App, in order, and stops at the first step that fails.
 * Run finds the handler for a step's "do" in a table shared by the whole process and calls it with
 * the App, the driver and the step's place in the script. Among the built-in steps, hold, wait,
 * frames and waitUntil advance frames; the others act or check between frames, so a press or a
 * scene load needs one of those four after it before the game can react. Handlers report failure
 * by returning text or by throwing, and Run turns both into a ScriptResult.
 */
#include "platform/engine/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/InputState.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Logger.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace sky {
namespace {

using json = nlohmann::json;

constexpr double kTolerance = 1e-4;

// Thrown by the helpers below with the reason a step fails.
struct StepFailure {
    // Holds the bare reason. Run adds the step's own text when it builds the result.
    std::string reason;
};

// Each step is read where it sits in its file ("steps[3]"), so a bad field names the file and the key.
JsonReader StepReader(const ScriptContext& context, const json& step) {
    // Reads context.stepPath as it stands, so Run must set that path before the handler builds its
    // reader.
    return JsonReader(step, context.source, context.stepPath);
}

double Seconds(JsonReader& step, const char* field) {
    const double seconds = step.RequireNumber(field);
    // Zero is accepted here; FramesFor later turns it into one frame.
    if (seconds < 0.0) {
        step.Fail(field, "must not be negative");
    }
    return seconds;
}

bool RequireFlag(JsonReader& step, const char* field) {
    bool flag = false;
    // Read returns false when the field is absent. Without this check a forgotten flag would pass
    // as false and the step would test the opposite of what its writer meant.
    if (!step.Read(field, flag)) {
        step.Fail(field, "is missing");
    }
    return flag;
}

// Frames needed to cover `seconds` of unscaled time; at least one so a wait always advances.
std::int64_t FramesFor(const HeadlessDriver& driver, double seconds) {
    // Rounds up so the frames cover the whole time: at 0.02 s a frame, 0.05 s is 2.5 frames and
    // becomes 3. Subtracting 1e-9 keeps a quotient that lands a hair above a whole number, such as
    // 5.0000000000001, from costing an extra frame. Zero seconds rounds to 0 and is raised to 1.
    return std::max<std::int64_t>(1,
                                  static_cast<std::int64_t>(std::ceil(seconds / driver.frameTime() - 1e-9)));
}

// Sets the input a press, release or hold step names.
void SetInput(App& app, JsonReader& step, bool down) {
    InputState& input = app.input();
    // The first field found wins: a step with both "key" and "button" sets the key and ignores the
    // button.
    if (step.Has("key")) {
        const std::string name = step.RequireString("key");
        const KeyCode key = KeyCodeFromName(name);
        // An unknown name comes back as KeyCode::None. Failing here makes a misspelt key stop the
        // script instead of pressing nothing and letting a later check fail for no clear reason.
        if (key == KeyCode::None) {
            throw StepFailure{fmt::format("no key named \"{}\"", name)};
        }
        input.SetKey(key, down);
    } else if (step.Has("button")) {
        input.SetButton(step.RequireString("button"), down);
    } else if (step.Has("mouse")) {
        const double button = step.RequireNumber("mouse");
        // Compared as a double before the cast, so 1.5 is refused rather than cut down to button
        // 1.
        if (button != 0.0 && button != 1.0 && button != 2.0) {
            step.Fail("mouse", "must be 0, 1 or 2");
        }
        input.SetMouseButton(static_cast<int>(button), down);
    } else {
        throw StepFailure{"needs \"key\", \"button\" or \"mouse\""};
    }
}

// Compares two JSON values by walking them together, allowing the tolerance at each number however
// deeply it is nested. [0, 1, 0] therefore matches [0.0, 1.00005, 0.0], integer or float alike.
bool NumbersMatch(const json& actual, const json& expected) {
    if (actual.is_number() && expected.is_number()) {
        return std::abs(actual.get<double>() - expected.get<double>()) <= kTolerance;
    }
    if (actual.is_array() && expected.is_array()) {
        // Arrays must agree in length and order; the size check also keeps expected[i] within
        // range in the loop below.
        if (actual.size() != expected.size()) {
            return false;
        }
        for (std::size_t i = 0; i < actual.size(); ++i) {
            if (!NumbersMatch(actual[i], expected[i])) {
                return false;
            }
        }
        return true;
    }
    if (actual.is_object() && expected.is_object()) {
        // With equal sizes, finding each expected key in the actual object proves that the key
        // sets are the same. An extra field in the actual value therefore fails the match.
        if (actual.size() != expected.size()) {
            return false;
        }
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const auto found = actual.find(it.key());
            if (found == actual.end() || !NumbersMatch(*found, it.value())) {
                return false;
            }
        }
        return true;
    }
    // Reached by strings, booleans, nulls and pairs of different kinds. A number never equals a
    // string here, so 1 and "1" do not match.
    return actual == expected;
}

// Puts the stored type before the value, so a mismatch between int 3 and float 3 can be told apart
// in the failure text.
std::string DescribeValue(const PersistentStore::Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return fmt::format("int {}", *i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        return fmt::format("float {}", *f);
    }
    // Int and float are ruled out above, so the value must hold a string here; std::get would
    // throw for any other alternative. A type added to Value needs its own branch before this
    // line.
    return fmt::format("string \"{}\"", std::get<std::string>(value));
}

std::string ExpectStore(App& app, JsonReader& step) {
    const std::string key = step.RequireString("store");
    const PersistentStore& store = app.store();
    // "exists" is handled first and ends the check, so an "int", "float" or "string" in the same
    // step is not looked at.
    if (step.Has("exists")) {
        const bool wanted = RequireFlag(step, "exists");
        if (store.HasKey(key) != wanted) {
            return fmt::format("store key \"{}\" {}", key, wanted ? "is missing" : "exists");
        }
        return {};
    }
    // This check comes before the search because the search result is dereferenced without
    // comparing it to end().
    if (!store.HasKey(key)) {
        return fmt::format("store key \"{}\" is missing", key);
    }
    const auto entries = store.Entries();
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == key; });
    const PersistentStore::Value& value = entry->value;
    std::string wanted;
    bool same = false;
    if (step.Has("int")) {
        const double number = step.RequireNumber("int");
        wanted = fmt::format("int {}", number);
        // The stored type must match as well as the number: a float 3 fails "int": 3. The
        // comparison is made as doubles, which hold every 32-bit integer exactly, so an expected
        // 3.5 matches no stored int.
        same = std::holds_alternative<std::int32_t>(value) && std::get<std::int32_t>(value) == number;
    } else if (step.Has("float")) {
        const double number = step.RequireNumber("float");
        wanted = fmt::format("float {}", number);
        same =
            std::holds_alternative<float>(value) && std::abs(std::get<float>(value) - number) <= kTolerance;
    } else if (step.Has("string")) {
        const std::string text = step.RequireString("string");
        wanted = fmt::format("string \"{}\"", text);
        same = std::holds_alternative<std::string>(value) && std::get<std::string>(value) == text;
    } else {
        throw StepFailure{"needs \"int\", \"float\", \"string\" or \"exists\""};
    }
    if (!same) {
        return fmt::format("store key \"{}\": expected {}, found {}", key, wanted, DescribeValue(value));
    }
    return {};
}

// Checks an object's active state, one field of one of its components, or both in the same step.
// The active check runs first, and its failure ends the step.
std::string ExpectObject(App& app, JsonReader& step) {
    const std::string path = step.RequireString("object");
    GameObject* object = ScriptRunner::FindObject(app, path);
    if (step.Has("active")) {
        const bool wanted = RequireFlag(step, "active");
        // A missing object counts as inactive, so "active": false passes when the path finds
        // nothing. The "no object" text below thus appears only when the step wanted it active.
        const bool active = object != nullptr && object->activeInHierarchy();
        if (active != wanted) {
            return object == nullptr
                       ? fmt::format("no object \"{}\"", path)
                       : fmt::format("object \"{}\" is {}", path, active ? "active" : "inactive");
        }
    }
    if (step.Has("component")) {
        // Needed although the active check came first: "active": false lets a missing object
        // through to this point.
        if (object == nullptr) {
            return fmt::format("no object \"{}\"", path);
        }
        const std::string type = step.RequireString("component");
        const Component* component = nullptr;
        for (const auto& c : object->components()) {
            // Takes the first component with this type name; later ones of the same type on the
            // object cannot be reached by a step.
            if (c->TypeName() == type) {
                component = c.get();
                break;
            }
        }
        if (component == nullptr) {
            return fmt::format("object \"{}\" has no {}", path, type);
        }
        // The component writes its state into a fresh object, and the field is looked up there. A
        // script can therefore test only the fields that WriteState puts out.
        json state = json::object();
        component->WriteState(state);
        const std::string field = step.RequireString("field");
        const auto found = state.find(field);
        if (found == state.end()) {
            return fmt::format("{} of \"{}\" shows no field \"{}\"", type, path, field);
        }
        const json& wanted = step.Require("equals");
        if (!NumbersMatch(*found, wanted)) {
            return fmt::format("{}.{} of \"{}\": expected {}, found {}", type, field, path, wanted.dump(),
                               found->dump());
        }
    }
    if (!step.Has("active") && !step.Has("component")) {
        throw StepFailure{"needs \"active\" or \"component\""};
    }
    return {};
}

// Picks the check by the first of "store", "object", "scene" and "log" that is present, in that
// order. One step makes one of these checks, so a second such field would be ignored.
std::string Expect(ScriptContext& context, const json& document) {
    App& app = context.app;
    JsonReader step = StepReader(context, document);
    if (step.Has("store")) {
        return ExpectStore(app, step);
    }
    if (step.Has("object")) {
        return ExpectObject(app, step);
    }
    if (step.Has("scene")) {
        const std::string wanted = step.RequireString("scene");
        const std::string& active = app.scenes().activeSceneName();
        return active == wanted ? std::string{}
                                : fmt::format("scene is \"{}\", expected \"{}\"", active, wanted);
    }
    if (step.Has("log")) {
        const std::string fragment = step.RequireString("log");
        return app.log().Contains(fragment) ? std::string{}
                                            : fmt::format("no log line contains \"{}\"", fragment);
    }
    throw StepFailure{"needs \"store\", \"object\", \"scene\" or \"log\""};
}

// Runs frames until a condition holds or the timeout is used up. The timeout is counted in frames,
// not wall-clock time: at 0.02 s a frame, the default 30 s allows 1500 frames.
std::string WaitUntil(ScriptContext& context, const json& document) {
    JsonReader step = StepReader(context, document);
    const double timeout = step.Has("timeout") ? Seconds(step, "timeout") : ScriptRunner::kDefaultTimeout;
    std::function<bool()> done;
    std::string what;
    if (step.Has("active")) {
        const std::string path = step.RequireString("active");
        // The path is captured by value because the local string ends with this block, while the
        // context outlives the whole wait. The object is looked up anew on each call, so one
        // created or destroyed during the wait is noticed.
        done = [&context, path] {
            const GameObject* object = ScriptRunner::FindObject(context.app, path);
            return object != nullptr && object->activeInHierarchy();
        };
        what = fmt::format("object \"{}\" to be active", path);
    } else if (step.Has("scene")) {
        const std::string scene = step.RequireString("scene");
        done = [&context, scene] {
            // The name alone is not enough: when the active scene is being reloaded, its name
            // already matches while the load is still queued.
            return context.app.scenes().activeSceneName() == scene && !context.app.scenes().loadPending();
        };
        what = fmt::format("scene \"{}\"", scene);
    } else {
        throw StepFailure{"needs \"active\" or \"scene\""};
    }
    // Tested before any frame runs, so a condition that already holds costs no game time.
    if (done()) {
        return {};
    }
    if (context.driver.RunUntil(done, FramesFor(context.driver, timeout))) {
        return {};
    }
    return fmt::format("timed out after {} s waiting for {}", timeout, what);
}

using StepTable = std::map<std::string, ScriptStep, std::less<>>;

StepTable BuiltInSteps() {
    StepTable table;
    // Only sets the input and runs no frame. The key or button stays down until a release step, or
    // a hold of the same input, lets it go.
    table["press"] = [](ScriptContext& c, const json& s) {
        JsonReader step = StepReader(c, s);
        SetInput(c.app, step, true);
        return std::string{};
    };
    table["release"] = [](ScriptContext& c, const json& s) {
        JsonReader step = StepReader(c, s);
        SetInput(c.app, step, false);
        return std::string{};
    };
    table["hold"] = [](ScriptContext& c, const json& s) {
        JsonReader step = StepReader(c, s);
        // Read before the input goes down, so a bad "seconds" fails the step without leaving a key
        // pressed.
        const double seconds = Seconds(step, "seconds");
        SetInput(c.app, step, true);
        // FramesFor gives at least one frame, so even a hold of 0 seconds has a frame between
        // press and release.
        c.driver.RunFrames(FramesFor(c.driver, seconds));
        SetInput(c.app, step, false);
        return std::string{};
    };
    table["axis"] = [](ScriptContext& c, const json& s) {
        JsonReader step = StepReader(c, s);
        const std::string name = step.RequireString("name");
        c.app.input().SetAxis(name, static_cast<float>(step.RequireNumber("value")));
        return std::string{};
    };
    table["wait"] = [](ScriptContext& c, const json& s) {
        JsonReader step = StepReader(c, s);
        c.driver.RunFrames(FramesFor(c.driver, Seconds(step, "seconds")));
        return std::string{};
    };
    table["frames"] = [](ScriptContext& c, const json& s) {
        JsonReader step = StepReader(c, s);
        const double count = step.RequireNumber("count");
        // The floor comparison refuses fractions: 2.5 differs from 2. Unlike wait, a count of 0 is
        // passed on as 0 and not raised to 1.
        if (count < 0.0 || count != std::floor(count)) {
            step.Fail("count", "must be a whole number of frames");
        }
        c.driver.RunFrames(static_cast<std::int64_t>(count));
        return std::string{};
    };
    table["waitUntil"] = WaitUntil;
    table["expect"] = Expect;
    table["loadScene"] = [](ScriptContext& c, const json& s) {
        const std::string name = StepReader(c, s).RequireString("name");
        // Success means the load was accepted, not finished. The scene is replaced at the end of a
        // frame, so a script should use waitUntil with "scene" before it checks the new scene.
        return c.app.scenes().LoadScene(name) ? std::string{} : fmt::format("no scene named \"{}\"", name);
    };
    table["timeScale"] = [](ScriptContext& c, const json& s) {
        JsonReader step = StepReader(c, s);
        const double scale = step.RequireNumber("value");
        if (scale < 0.0) {
            step.Fail("value", "must not be negative");
        }
        c.app.clock().SetTimeScale(static_cast<float>(scale));
        return std::string{};
    };
    return table;
}

struct Registry {
    std::mutex mutex;
    // Filled when the registry is constructed, so the built-in steps are present before
    // RegisterStep can add or replace one.
    StepTable steps = BuiltInSteps();
};

Registry& Steps() {
    // Constructed on first use, which C++ makes thread-safe. Code that registers steps during
    // static initialisation therefore finds it ready, whatever the order of the source files.
    static Registry registry;
    return registry;
}

// Gives the step as compact JSON, cut to 160 bytes plus "..." so that a large "equals" value does
// not swamp the failure reason.
std::string Describe(const json& step) {
    std::string text = step.dump();
    constexpr std::size_t kMax = 160;
    if (text.size() > kMax) {
        text.resize(kMax);
        text += "...";
    }
    return text;
}

}  // namespace

void ScriptRunner::RegisterStep(const std::string& op, ScriptStep step) {
    Registry& registry = Steps();
    const std::lock_guard lock(registry.mutex);
    // Replaces an existing entry of the same name, built-in ones included. Run looks a step up
    // just before running it, so the change also reaches later steps of a script already under
    // way.
    registry.steps[op] = std::move(step);
}

GameObject* ScriptRunner::FindObject(App& app, std::string_view path) {
    // An empty path returns nullptr without asking the world.
    return path.empty() ? nullptr : app.world().Find(path, true);
}

ScriptResult ScriptRunner::Run(App& app, HeadlessDriver& driver, const nlohmann::json& script) {
    return Run(app, driver, script, "script");
}

// Accepts both script forms, then runs the steps until one fails, the App asks to quit, or the
// list ends. A malformed script is reported with step 0 before anything has run.
ScriptResult ScriptRunner::Run(App& app, HeadlessDriver& driver, const nlohmann::json& script,
                               const std::string& source) {
    ScriptResult result;
    const json* steps = &script;
    std::string stepsPath;
    if (script.is_object()) {
        const auto it = script.find("steps");
        if (it == script.end()) {
            return {false, 0, "a script is an array of steps or an object with \"steps\"", 0};
        }
        // Points into the caller's document instead of copying it, so the script must stay alive
        // and unchanged during the run.
        steps = &*it;
        stepsPath = "steps";
    }
    if (!steps->is_array()) {
        return {false, 0, "\"steps\" must be an array", 0};
    }

    // Lives until Run returns, so every handler is called within it.
    const App::Scope scope(app);
    ScriptContext context{app, driver, source, {}};
    int index = 0;
    for (const json& step : *steps) {
        // The path counts from 0 and the result from 1, which is why index is raised between the
        // two uses. A failure in the first step reads "steps[0]" in the path and 1 in result.step;
        // a bare array gives "[0]".
        context.stepPath = fmt::format("{}[{}]", stepsPath, index);
        ++index;
        std::string reason;
        try {
            JsonReader reader = StepReader(context, step);
            if (!step.is_object()) {
                reader.Fail("must be an object");
            }
            const std::string op = reader.RequireString("do");
            ScriptStep handler;
            {
                Registry& registry = Steps();
                const std::lock_guard lock(registry.mutex);
                const auto it = registry.steps.find(op);
                if (it == registry.steps.end()) {
                    throw StepFailure{fmt::format("unknown step \"{}\"", op)};
                }
                // Copied out so that the lock is released before the handler runs. A handler may
                // then call RegisterStep without deadlocking on the mutex, and a long wait does
                // not block other threads.
                handler = it->second;
            }
            // Exceptions of the three types caught below become a failure reason; any other type
            // leaves Run and reaches its caller.
            reason = handler(context, step);
        } catch (const StepFailure& failure) {
            reason = failure.reason;
        } catch (const DataError& e) {
            reason = e.what();
        } catch (const json::exception& e) {
            reason = e.what();
        }
        if (!reason.empty()) {
            result.ok = false;
            result.step = index;
            result.reason = fmt::format("{} ({})", reason, Describe(step));
            return result;
        }
        // Counts only steps that succeeded: a failure in the third step returns step 3 with
        // stepsRun 2.
        ++result.stepsRun;
        // Quitting is not a failure. The remaining steps are skipped and ok stays true, so only
        // stepsRun shows that the script ended early.
        if (app.quitRequested()) {
            break;
        }
    }
    return result;
}

ScriptResult ScriptRunner::RunFile(App& app, HeadlessDriver& driver, const std::filesystem::path& file) {
    json script;
    try {
        script = JsonReader::ParseFile(file);
    } catch (const DataError& e) {
        // A file that cannot be read or parsed becomes a failed result with step 0, so callers
        // handle it like any other failure.
        return {false, 0, e.what(), 0};
    }
    return Run(app, driver, script, file.string());
}

}  // namespace sky
