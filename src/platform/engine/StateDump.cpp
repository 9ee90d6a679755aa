/*
 * Builds a JSON snapshot of an App and saves it as text. Capture walks the world's root objects,
 * and DumpObject recurses through their transforms, so the nesting of the JSON mirrors the
 * hierarchy. The store's entries, the log lines and then the registered sections follow. Sections
 * live in one table shared by the whole process and guarded by a mutex; AddSection fills it and
 * Capture runs what it finds there.
 */
#include "platform/engine/StateDump.h"

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <variant>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace sky {
namespace {

using json = nlohmann::json;

struct Sections {
    // Held while sections run as well as while they are added. It is not recursive, so a section
    // must not call AddSection or Capture itself.
    std::mutex mutex;
    std::map<std::string, StateDump::Section> byName;
};

// A function-local static is built on first use, so AddSection also works from another file's
// static initialisers.
Sections& Registered() {
    static Sections sections;
    return sections;
}

json DumpObject(const GameObject& object) {
    json out = json::object();
    out["name"] = object.name();
    // Tag, layer and persistence are written only when they differ from the default, so a missing
    // key means the default value.
    if (object.tag() != "Untagged") {
        out["tag"] = object.tag();
    }
    if (object.layer() != 0) {
        out["layer"] = object.layer();
    }
    if (object.persistent()) {
        out["persistent"] = true;
    }
    json components = json::array();
    for (const auto& component : object.components()) {
        if (component->destroyed()) {
            continue;
        }
        json state = json::object();
        // Set before WriteState, which receives the same object and could therefore replace it.
        state["type"] = component->TypeName();
        component->WriteState(state);
        components.push_back(std::move(state));
    }
    out["components"] = std::move(components);
    json children = json::array();
    for (const Transform* child : object.transform().children()) {
        const GameObject& childObject = child->gameObject();
        // Skipping a child skips its whole subtree, active descendants included.
        if (!childObject.destroyed() && childObject.activeSelf()) {
            children.push_back(DumpObject(childObject));
        }
    }
    if (!children.empty()) {
        out["children"] = std::move(children);
    }
    return out;
}

json DumpStore(const PersistentStore& store) {
    json out = json::object();
    for (const PersistentStore::Entry& entry : store.Entries()) {
        std::visit([&](const auto& value) { out[entry.key] = value; }, entry.value);
    }
    return out;
}

}  // namespace

json StateDump::Capture(App& app) {
    const App::Scope scope(app);
    json dump = json::object();
    dump["scene"] = app.scenes().activeSceneName();
    dump["frame"] = app.clock().frameCount();
    dump["time"] = app.clock().time();
    dump["timeScale"] = app.clock().timeScale();

    json objects = json::array();
    for (const GameObject* root : app.world().roots()) {
        if (!root->destroyed() && root->activeSelf()) {
            objects.push_back(DumpObject(*root));
        }
    }
    dump["objects"] = std::move(objects);
    dump["store"] = DumpStore(app.store());

    json log = json::array();
    for (const LogLine& line : app.log().Lines()) {
        log.push_back(fmt::format("{}: {}", LogLevelName(line.level), line.text));
    }
    dump["log"] = std::move(log);

    Sections& sections = Registered();
    const std::lock_guard lock(sections.mutex);
    // Runs in name order after the built-in parts, so a section named like one of them, "log" for
    // instance, replaces it.
    for (const auto& [name, section] : sections.byName) {
        json part = json::object();
        section(app, part);
        dump[name] = std::move(part);
    }
    return dump;
}

void StateDump::WriteFile(App& app, const std::filesystem::path& file) {
    // The text is complete before the file is opened, so an exception from Capture or the
    // serialiser leaves an existing file untouched.
    const std::string text = Capture(app).dump(2) + "\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Flushing here brings out errors on buffered data, which the stream's destructor would
    // swallow.
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
        throw std::runtime_error(fmt::format("cannot write the state dump to {}", file.string()));
    }
}

void StateDump::AddSection(const std::string& name, Section section) {
    Sections& sections = Registered();
    const std::lock_guard lock(sections.mutex);
    sections.byName[name] = std::move(section);
}

}  // namespace sky
