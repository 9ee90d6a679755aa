#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/MatchSummaryPanel.h"
#include "match/ReplayBar.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/RandomGen.h"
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
//   Space pause · Left and Right slower and faster (0.25× to 8×) · Tab / Shift+Tab the next and
//   previous character to follow · F the free camera (W A S D, Q and E, right mouse to turn) · the
//   seek bar at the bottom (click or drag), Home / End the start and the end, Page Up / Page Down
//   back and ahead by half a minute · R the match's summary so far.
//
// A seek plays the recording at the seek pace up to the chosen time, without waiting for the wall
// clock; a seek backward first takes the App back to where the replay began (every object gone, the
// recording reopened) and re-runs it from the start, so the state reached is the one a straight play
// reaches. The window draws only now and then while a seek catches up (see seeking()).
class ReplayDirector : public sky::Behaviour {
public:
    std::string TypeName() const override { return "ReplayDirector"; }

    // Puts a director for `replay` into the App (an object that survives scene loads).
    static ReplayDirector& Start(sky::App& app, std::unique_ptr<sky::RelayReplayConnection> replay);
    // The App's director, if it plays a replay.
    static ReplayDirector* Current();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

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

    // Goes to `seconds` from the recording's start (clamped to the recording).
    void Seek(double seconds);
    // True until a seek has reached its time; the watcher's speed and pause then apply again.
    bool seeking() const;
    double seekTarget() const { return m_seekTarget; }
    // How much of the seek is done, 0 to 1.
    double seekProgress() const;
    // The recording's pace while a seek catches up: drivers step frames as fast as they go.
    static constexpr double kSeekSpeed = 8.0;
    // The next (+1) or previous (-1) living character to follow.
    void Follow(int step);
    void SetFreeCamera(bool free);
    // Opens or closes the match's summary so far (the record this client has kept while watching).
    void ToggleSummary();
    const MatchSummaryPanel* summary() const { return m_summary.get(); }

private:
    enum class Phase { Connect, Connecting, Joining, Watching, Reset };

    void ApplyClock();
    void HandleKeys();
    void HandleSeekBar();
    void ShowBar();
    void StartRewind();
    void ResetToStart();
    void MoveCamera();
    void FreeFly();

    // The recording played; the client holds only a feed of it, so it stays readable whatever the
    // client does with its connection.
    std::unique_ptr<sky::RelayReplayConnection> m_owned;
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
    bool m_seeking = false;
    bool m_rewindAsked = false;
    double m_seekTarget = 0.0;
    double m_seekFrom = 0.0;
    bool m_dragging = false;
    double m_dragTime = 0.0;
    sky::Ref<ReplayBar> m_bar;
    sky::Ref<MatchSummaryPanel> m_summary;
    // The scene the replay began in, where a seek backward starts over, and the store's values then
    // (the match writes some of its own).
    std::string m_startScene;
    std::vector<sky::PersistentStore::Entry> m_storeAtStart;
    sky::RandomGen m_randomAtStart;
};
