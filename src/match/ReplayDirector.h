#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class App;
class Camera;
class GameObject;
class RelayReplayConnection;
}  // namespace sky

// Watches a recorded match: the client connects to the recording instead of a server, joins the
// recorded room as a spectator (no character of its own) and goes through the match's scenes as any
// player would, while the recording plays every character, bot, shot, pickup and zone phase as they
// happened. The director outlives the scene changes and holds the watcher's controls:
//   Space pause · [ and ] slower and faster (0.25× to 8×) · Tab / Shift+Tab the next and previous
//   character to follow · F the free camera (W A S D, Q and E, right mouse to turn) · Escape: leave.
class ReplayDirector : public sky::Behaviour {
public:
    std::string TypeName() const override { return "ReplayDirector"; }

    // Puts a director for `replay` into the App (an object that survives scene loads).
    static ReplayDirector& Start(sky::App& app, std::unique_ptr<sky::RelayReplayConnection> replay);
    // The App's director, if it plays a replay.
    static ReplayDirector* Current();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;

    // Plays what is left as fast as frames come (a replay run to its end, headless).
    void RunToEnd();
    bool finished() const;
    double elapsed() const;
    double duration() const;
    double speed() const;
    bool paused() const;
    const std::string& error() const;
    const std::string& following() const { return m_followName; }

    void SetSpeed(double speed);
    void SetPaused(bool paused);
    // The next (+1) or previous (-1) living character to follow.
    void Follow(int step);
    void SetFreeCamera(bool free);

private:
    enum class Phase { Connect, Connecting, Joining, Watching };

    void ApplyClock();
    void MoveCamera();
    void FreeFly();

    std::unique_ptr<sky::RelayReplayConnection> m_owned;  // until the client takes it
    sky::RelayReplayConnection* m_replay = nullptr;
    Phase m_phase = Phase::Connect;
    sky::Ref<sky::Camera> m_camera;
    int m_followIndex = -1;
    std::string m_followName;
    bool m_free = false;
    double m_speed = 1.0;
    bool m_paused = false;
    bool m_announcedEnd = false;
    float m_yaw = 0.0f;
    float m_pitch = 20.0f;
};
