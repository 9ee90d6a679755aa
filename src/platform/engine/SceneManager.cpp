/*
 * Keeps the registered scenes and switches the world from one to another. LoadScene and
 * LoadSceneAsync only record a request in the single pending slot, which ProcessPendingLoad later
 * carries out, while LoadSceneNow builds at once. Both ways end in Build, which clears the world,
 * runs the scene's builder inside a batch and then invokes sceneLoaded. The Scenes functions
 * forward to the manager of the current App.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/engine/render/RenderSettings.h"

namespace sky {

SceneManager::SceneManager(App& app) : m_app(app) {}

void SceneManager::Register(std::string name, int buildIndex, std::function<void()> build) {
    // Registering a name again replaces its scene; an index another scene holds is most likely a
    // slip in the build list, which would leave that scene unreachable.
    if (const SceneInfo* holder = Find(buildIndex); holder != nullptr && holder->name != name) {
        m_app.log().Write(LogLevel::Warning, fmt::format("scene \"{}\" takes build index {} from \"{}\"",
                                                         name, buildIndex, holder->name));
    }
    // One pass drops both the earlier entry of this name and the holder of the index, so names and
    // non-negative indices stay unique. With "A" at 0 and "B" at 1, registering "A" at 1 leaves
    // only "A". Negative indices never clash, so several scenes may have one.
    std::erase_if(m_scenes, [&](const SceneInfo& s) {
        return s.name == name || (buildIndex >= 0 && s.buildIndex == buildIndex);
    });
    m_scenes.push_back({std::move(name), buildIndex, std::move(build)});
}

// The result points into m_scenes, so it must not be kept across a call to Register, which erases
// and appends entries.
const SceneInfo* SceneManager::Find(std::string_view name) const {
    const auto it =
        std::find_if(m_scenes.begin(), m_scenes.end(), [&](const SceneInfo& s) { return s.name == name; });
    return it == m_scenes.end() ? nullptr : &*it;
}

const SceneInfo* SceneManager::Find(int buildIndex) const {
    const auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const SceneInfo& s) {
        // A negative index finds nothing, even when scenes were registered with that value.
        return buildIndex >= 0 && s.buildIndex == buildIndex;
    });
    return it == m_scenes.end() ? nullptr : &*it;
}

int SceneManager::sceneCountInBuildSettings() const {
    return static_cast<int>(std::count_if(m_scenes.begin(), m_scenes.end(),
                                          [](const SceneInfo& s) { return s.buildIndex >= 0; }));
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(const SceneInfo* scene, bool async) {
    // An unknown scene returns before m_pending is touched, so a failed request does not cancel an
    // earlier one.
    if (scene == nullptr) {
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->m_requestedFrame = m_app.clock().frameCount();
    // A later request in the same frame wins, as the last call to load decides the next scene.
    if (m_pending && m_pending->operation) {
        m_pending->operation->m_progress = 0.0f;
    }
    // The name is stored rather than the pointer, since Register may change the list before the
    // load runs. Only asynchronous requests store their operation, and its absence lets a plain
    // load skip the waiting in ProcessPendingLoad.
    m_pending = Pending{scene->name, async ? operation : nullptr};
    return operation;
}

bool SceneManager::LoadScene(std::string_view name) {
    const SceneInfo* scene = Find(name);
    if (scene == nullptr) {
        m_app.log().Write(LogLevel::Error, fmt::format("scene \"{}\" is not registered", name));
        return false;
    }
    Queue(scene, false);
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    const SceneInfo* scene = Find(buildIndex);
    if (scene == nullptr) {
        m_app.log().Write(LogLevel::Error, fmt::format("no scene has build index {}", buildIndex));
        return false;
    }
    Queue(scene, false);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const SceneInfo* scene = Find(name);
    if (scene == nullptr) {
        m_app.log().Write(LogLevel::Error, fmt::format("scene \"{}\" is not registered", name));
    }
    return Queue(scene, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    const SceneInfo* scene = Find(buildIndex);
    if (scene == nullptr) {
        m_app.log().Write(LogLevel::Error, fmt::format("no scene has build index {}", buildIndex));
    }
    return Queue(scene, true);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    const SceneInfo* scene = Find(name);
    if (scene == nullptr) {
        m_app.log().Write(LogLevel::Error, fmt::format("scene \"{}\" is not registered", name));
        return false;
    }
    // Drops a request still queued, which would otherwise replace this scene at the next
    // ProcessPendingLoad.
    m_pending.reset();
    Build(*scene);
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (!m_pending) {
        return;
    }
    // An asynchronous request made in frame 7 reports 0.5 while the count is still 7. From frame 8
    // it builds, or stays pending at 0.9 for as long as activation is not allowed.
    if (const auto& operation = m_pending->operation) {
        // Background loads finish at the earliest one frame after the request.
        if (operation->m_requestedFrame >= m_app.clock().frameCount()) {
            operation->m_progress = 0.5f;
            return;
        }
        if (!operation->m_allowActivation) {
            operation->m_progress = 0.9f;
            return;
        }
    }
    // The slot is emptied before building because the builder may itself request a scene; clearing
    // it afterwards would lose that request.
    const Pending pending = *m_pending;
    m_pending.reset();
    const SceneInfo* scene = Find(pending.name);
    // The scene may have been dropped since the request, when another one took its build index.
    if (scene == nullptr) {
        return;
    }
    Build(*scene);
    if (pending.operation) {
        // Completion is reported only after Build returns, which includes a builder that threw a
        // std::exception, as Build catches and logs it.
        pending.operation->m_progress = 1.0f;
        pending.operation->m_done = true;
    }
}

void SceneManager::Build(const SceneInfo& scene) {
    const SceneInfo copy = scene;  // the builder may register scenes
    World& world = m_app.world();
    // Each build takes a new id, even when the same scene is loaded again.
    world.ClearScene(m_nextSceneId++);
    // The active name and index are set before the builder runs, so code it calls already sees the
    // new scene as the active one.
    m_activeName = copy.name;
    m_activeIndex = copy.buildIndex;
    m_app.clock().MarkLevelLoaded();
    // Sky, fog and shadows belong to the scene that set them.
    m_app.Slot<RenderSettings>() = RenderSettings{};
    m_app.log().Write(LogLevel::Message, fmt::format("scene \"{}\" loaded", copy.name));
    world.BeginBatch();
    try {
        if (copy.build) {
            copy.build();
        }
    } catch (const std::exception& e) {
        m_app.log().Write(LogLevel::Error,
                          fmt::format("building scene \"{}\" failed: {}", copy.name, e.what()));
    }
    // A std::exception from the builder is caught above, so the batch is still closed and
    // sceneLoaded still invoked after a failed build.
    world.EndBatch();
    sceneLoaded.Invoke(copy.name);
}

bool Scenes::LoadScene(std::string_view name) {
    return App::Current().scenes().LoadScene(name);
}
bool Scenes::LoadScene(int buildIndex) {
    return App::Current().scenes().LoadScene(buildIndex);
}
std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(std::string_view name) {
    return App::Current().scenes().LoadSceneAsync(name);
}
std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(int buildIndex) {
    return App::Current().scenes().LoadSceneAsync(buildIndex);
}
const std::string& Scenes::activeSceneName() {
    return App::Current().scenes().activeSceneName();
}
int Scenes::activeSceneBuildIndex() {
    return App::Current().scenes().activeSceneBuildIndex();
}

}  // namespace sky
