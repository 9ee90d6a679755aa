#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"

namespace sky {

class App;

// A scene is built by code: its builder creates the scene's objects and sets their fields.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void()> build;
};

// The progress of a background scene load. The scene is built at the end of a later frame; with
// activation held back, the load waits at 0.9 until it is allowed.
class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowSceneActivation() const { return m_allowActivation; }
    void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }

private:
    friend class SceneManager;
    float m_progress = 0.0f;
    bool m_done = false;
    bool m_allowActivation = true;
    std::int64_t m_requestedFrame = 0;
};

// The scenes of one App: registered by name and build index; a load replaces the scene at the end of
// the frame, keeping the objects marked to survive scene loads.
class SceneManager {
public:
    explicit SceneManager(App& app);

    // A second registration under a name or build index replaces the first.
    void Register(std::string name, int buildIndex, std::function<void()> build);
    const SceneInfo* Find(std::string_view name) const;
    const SceneInfo* Find(int buildIndex) const;
    int sceneCountInBuildSettings() const;

    // Returns false (and logs an error) when no such scene is registered.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Builds a scene at once, outside the frame (start-up and tests).
    bool LoadSceneNow(std::string_view name);

    const std::string& activeSceneName() const { return m_activeName; }
    int activeSceneBuildIndex() const { return m_activeIndex; }
    bool loadPending() const { return m_pending.has_value(); }

    // Raised after a scene has been built, with its name.
    Event<const std::string&> sceneLoaded;

private:
    friend class App;

    // Called by the App at the end of each frame.
    void ProcessPendingLoad();

    void Build(const SceneInfo& scene);
    std::shared_ptr<AsyncOperation> Queue(const SceneInfo* scene, bool async);

    App& m_app;
    std::vector<SceneInfo> m_scenes;
    std::string m_activeName;
    int m_activeIndex = -1;
    int m_nextSceneId = 2;
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
    };
    std::optional<Pending> m_pending;
};

// The game's scene calls, on the current App.
class Scenes {
public:
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static const std::string& activeSceneName();
    static int activeSceneBuildIndex();
};

}  // namespace sky
