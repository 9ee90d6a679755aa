#include "match/ReplayDirector.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/MatchRecord.h"
#include "match/MatchSummaryPanel.h"
#include "match/PanelWidgets.h"
#include "match/ReplayBar.h"
#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/RandomGen.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayReplayConnection.h"
#include "platform/relay/RelayRoom.h"

namespace {

constexpr double kMinSpeed = 0.25;
constexpr double kMaxSpeed = 8.0;
// A step of Page Up / Page Down.
constexpr double kSeekStep = 30.0;
// Above every match camera, so the watcher's view is the one shown whatever the scene turns on.
constexpr float kCameraDepth = 100.0f;
// Above the match's own interface.
constexpr int kBarSortingOrder = 200;

struct DirectorSlot {
    sky::Ref<ReplayDirector> director;
};

// The store as it was: what the match wrote since goes, what it changed comes back.
void RestoreStore(sky::PersistentStore& store, const std::vector<sky::PersistentStore::Entry>& then) {
    for (const sky::PersistentStore::Entry& now : store.Entries()) {
        const bool kept = std::any_of(then.begin(), then.end(), [&now](const sky::PersistentStore::Entry& e) {
            return e.key == now.key;
        });
        if (!kept) {
            store.DeleteKey(now.key);
        }
    }
    for (const sky::PersistentStore::Entry& entry : then) {
        if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
            store.SetInt(entry.key, *i);
        } else if (const auto* f = std::get_if<float>(&entry.value)) {
            store.SetFloat(entry.key, *f);
        } else {
            store.SetString(entry.key, std::get<std::string>(entry.value));
        }
    }
}

std::string Clock(double seconds) {
    const int s = std::max(0, static_cast<int>(seconds));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

ReplayDirector& ReplayDirector::Start(sky::App& app, std::unique_ptr<sky::RelayReplayConnection> replay) {
    const sky::App::Scope scope(app);
    sky::GameObject& object = sky::GameObject::Create("ReplayDirector");
    sky::Object::DontDestroyOnLoad(object);
    ReplayDirector& director = object.AddComponent<ReplayDirector>();
    director.m_replay = replay.get();
    director.m_owned = std::move(replay);
    director.m_storeAtStart = app.store().Entries();
    director.m_randomAtStart = app.random();
    app.Slot<DirectorSlot>().director = &director;
    return director;
}

ReplayDirector* ReplayDirector::Current() {
    return sky::App::Current().Slot<DirectorSlot>().director.get();
}

void ReplayDirector::Awake() {
    sky::GameObject& eye = sky::GameObject::Create("ReplayCamera");
    eye.transform().SetParent(&transform(), false);
    sky::Camera& camera = eye.AddComponent<sky::Camera>();
    camera.SetDepth(kCameraDepth);
    camera.SetFieldOfView(60.0f);
    m_camera = &camera;
    m_bar = &panel::Canvas(&gameObject(), "ReplayBar", kBarSortingOrder).AddComponent<ReplayBar>();
    // The match's summary so far, over everything, laid out on a 1280 × 720 screen.
    sky::GameObject& summary = panel::Canvas(&gameObject(), "ReplaySummary", kBarSortingOrder + 1);
    auto& scaler = summary.AddComponent<sky::CanvasScaler>();
    scaler.SetUiScaleMode(sky::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1280.0f, 720.0f});
    scaler.SetScreenMatchMode(sky::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler.SetMatchWidthOrHeight(1.0f);
    m_summary = &summary.AddComponent<MatchSummaryPanel>();
}

void ReplayDirector::ToggleSummary() {
    if (!m_summary) {
        return;
    }
    if (m_summary->isOpen()) {
        m_summary->Close();
    } else {
        m_summary->Open();
    }
}

// The client's feed reads the recording the director holds: it goes first.
void ReplayDirector::OnDestroy() {
    if (m_phase != Phase::Connect) {
        sky::App::Current().Service<sky::RelayClient>().Disconnect();
    }
}

void ReplayDirector::RunToEnd() {
    if (m_replay != nullptr) {
        m_replay->RunToEnd();
    }
}

bool ReplayDirector::finished() const {
    return m_replay == nullptr || m_replay->finished();
}

double ReplayDirector::elapsed() const {
    return m_replay == nullptr ? 0.0 : m_replay->elapsed();
}

double ReplayDirector::duration() const {
    return m_replay == nullptr ? 0.0 : m_replay->duration();
}

double ReplayDirector::speed() const {
    return m_speed;
}

bool ReplayDirector::paused() const {
    return m_paused;
}

const std::string& ReplayDirector::error() const {
    static const std::string none;
    return m_replay == nullptr ? none : m_replay->error();
}

void ReplayDirector::SetSpeed(double speed) {
    m_speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    ApplyClock();
}

void ReplayDirector::SetPaused(bool paused) {
    m_paused = paused;
    ApplyClock();
}

// The match runs at the recording's pace: as fast as it plays, and not at all while paused, so what
// the game computes between messages (falls, interpolation, timers) keeps step with what arrives.
void ReplayDirector::ApplyClock() {
    const double speed = m_seeking ? kSeekSpeed : m_speed;
    const bool paused = !m_seeking && m_paused;
    if (m_replay != nullptr) {
        m_replay->speed = speed;
        m_replay->paused = paused;
    }
    sky::Time::setTimeScale(paused ? 0.0f : static_cast<float>(speed));
}

void ReplayDirector::Seek(double seconds) {
    if (m_replay == nullptr) {
        return;
    }
    m_seekTarget = std::clamp(seconds, 0.0, duration());
    m_seeking = true;
    if (m_phase == Phase::Reset || m_rewindAsked) {
        return;  // a re-run from the start is under way: it plays on to the new time
    }
    if (m_phase != Phase::Watching || m_seekTarget >= elapsed()) {
        // Ahead of where the replay stands (or it has yet to begin): it plays on at the seek pace.
        m_seekFrom = m_phase == Phase::Watching ? elapsed() : 0.0;
        ApplyClock();
        return;
    }
    m_seekFrom = 0.0;
    m_rewindAsked = true;
}

bool ReplayDirector::seeking() const {
    if (!m_seeking) {
        return false;
    }
    if (m_phase != Phase::Watching || m_rewindAsked) {
        return true;
    }
    return elapsed() < m_seekTarget && !finished();
}

double ReplayDirector::seekProgress() const {
    if (!seeking()) {
        return 1.0;
    }
    if (m_phase != Phase::Watching || m_rewindAsked || m_seekTarget <= m_seekFrom) {
        return 0.0;
    }
    return std::clamp((elapsed() - m_seekFrom) / (m_seekTarget - m_seekFrom), 0.0, 1.0);
}

// First frame of a seek backward: everything the match made goes, the replay stops delivering, and
// the scene the replay began in comes back at the end of the frame. The network client is left
// connected for one more frame, so no callback of the old match reaches a live object.
void ReplayDirector::StartRewind() {
    sky::RelayClient& client = sky::App::Current().Service<sky::RelayClient>();
    if (!client.isMessageQueueRunning()) {
        return;  // a scene of the match is loading; what it waits for would outlive the rewind
    }
    m_rewindAsked = false;
    m_replay->paused = true;
    const std::vector<sky::GameObject*> roots = sky::App::Current().world().roots();
    for (sky::GameObject* root : roots) {
        if (root != &gameObject()) {
            sky::Object::Destroy(*root);
        }
    }
    sky::Scenes::LoadScene(m_startScene);
    m_phase = Phase::Reset;
}

// Second frame: the App holds only the director again. The client leaves the old recording, the game's
// per-device state of the match is cleared, the random generator starts over, and the recording
// reopens from its first frame, as when the replay began.
void ReplayDirector::ResetToStart() {
    sky::App& app = sky::App::Current();
    std::unique_ptr<sky::RelayReplayConnection> fresh = m_replay->Reopen();
    app.Service<sky::RelayClient>().Disconnect();
    m_replay = fresh.get();
    m_owned = std::move(fresh);
    app.random() = m_randomAtStart;
    app.clock().RestartAsFirstFrame();
    RestoreStore(app.store(), m_storeAtStart);
    MatchRecord::Current().Clear();
    if (!m_free) {
        // A followed character is found again; a free camera stays where the watcher put it.
        m_camera->transform().SetLocalPosition(sky::Vector3(0.0f));
        m_camera->transform().SetLocalRotation(sky::Quat::Identity());
    }
    m_followIndex = -1;
    m_announcedEnd = false;
    m_phase = Phase::Connect;
    ApplyClock();
}

void ReplayDirector::Update() {
    sky::RelayClient& client = sky::App::Current().Service<sky::RelayClient>();
    switch (m_phase) {
        case Phase::Reset:
            ResetToStart();
            [[fallthrough]];
        case Phase::Connect:
            if (m_startScene.empty()) {
                m_startScene = sky::Scenes::activeSceneName();
            }
            client.SetSpectator(true);
            if (!client.ConnectWith(m_replay->Feed(), sky::App::Current().settings().gameVersion())) {
                sky::Debug::LogError("The replay could not start its client");
            }
            m_phase = Phase::Connecting;
            return;
        case Phase::Connecting:
            if (client.isConnectedAndReady()) {
                client.JoinRoom(m_replay->header().roomName);
                m_phase = Phase::Joining;
            }
            return;
        case Phase::Joining:
            if (client.inRoom()) {
                // As the lobby does: the match scene resumes dispatch once it stands.
                client.SetMessageQueueRunning(false);
                const sky::Value* level = client.room()->Property("LevelName");
                zk_UtilityHelper::LoadLevel(level == nullptr ? std::string("GAME") : level->AsString());
                sky::Debug::Log(fmt::format("replay: watching room \"{}\", {} of play",
                                            m_replay->header().roomName, Clock(duration())));
                ApplyClock();
                m_phase = Phase::Watching;
            }
            return;
        case Phase::Watching:
            break;
    }
    if (m_rewindAsked) {
        StartRewind();
        return;
    }
    if (m_seeking) {
        if (!seeking()) {
            m_seeking = false;  // arrived: the watcher's pace again
            ApplyClock();
        }
        return;  // the controls wait for the seek
    }
    HandleKeys();
    HandleSeekBar();
    if (finished() && !m_announcedEnd) {
        m_announcedEnd = true;
        sky::Debug::Log(error().empty() ? std::string("replay: the recording has ended")
                                        : "replay: the recording stopped early: " + error());
    }
}

void ReplayDirector::HandleKeys() {
    if (sky::Input::GetKeyDown(sky::KeyCode::Space)) {
        SetPaused(!m_paused);
    }
    if (sky::Input::GetKeyDown(sky::KeyCode::RightArrow)) {
        SetSpeed(m_speed * 2.0);
    }
    if (sky::Input::GetKeyDown(sky::KeyCode::LeftArrow)) {
        SetSpeed(m_speed / 2.0);
    }
    if (sky::Input::GetKeyDown(sky::KeyCode::Tab)) {
        Follow(sky::Input::GetKey(sky::KeyCode::LeftShift) ? -1 : 1);
    }
    if (sky::Input::GetKeyDown(sky::KeyCode::F)) {
        SetFreeCamera(!m_free);
    }
    if (sky::Input::GetKeyDown(sky::KeyCode::R)) {
        ToggleSummary();
    }
    if (sky::Input::GetKeyDown(sky::KeyCode::Home)) {
        Seek(0.0);
    } else if (sky::Input::GetKeyDown(sky::KeyCode::End)) {
        Seek(duration());
    } else if (sky::Input::GetKeyDown(sky::KeyCode::PageUp)) {
        Seek(elapsed() - kSeekStep);
    } else if (sky::Input::GetKeyDown(sky::KeyCode::PageDown)) {
        Seek(elapsed() + kSeekStep);
    }
}

void ReplayDirector::Follow(int step) {
    const auto& characters = sky::CharacterRegistry::Current().characters();
    if (characters.empty()) {
        m_followIndex = -1;
        m_followName.clear();
        return;
    }
    const int count = static_cast<int>(characters.size());
    int index = m_followIndex < 0 ? (step > 0 ? -1 : 0) : m_followIndex;
    for (int tries = 0; tries < count; ++tries) {
        index = ((index + step) % count + count) % count;
        if (!characters[static_cast<std::size_t>(index)]->isDead()) {
            break;
        }
    }
    m_followIndex = index;
    m_followName = characters[static_cast<std::size_t>(index)]->gameObject().name();
    m_free = false;
}

void ReplayDirector::SetFreeCamera(bool free) {
    m_free = free;
    if (free && m_camera) {
        const sky::Vector3 euler = sky::Quat::EulerAngles(m_camera->transform().rotation());
        m_pitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
        m_yaw = euler.y;
    }
}

void ReplayDirector::LateUpdate() {
    ShowBar();
    if (m_phase == Phase::Watching) {
        // The match's scenes set their own time scale as they start (and slow down for effect); the
        // replay's pace is the watcher's. And they lock the pointer for aiming, which a watcher never
        // does: the pointer stays free for the seek bar.
        ApplyClock();
        sky::Input::SetCursorLockState(sky::CursorLockMode::None);
        sky::Input::SetCursorVisible(true);
    }
    if (m_phase != Phase::Watching || !m_camera) {
        return;
    }
    if (m_free) {
        FreeFly();
    } else {
        MoveCamera();
    }
}

void ReplayDirector::MoveCamera() {
    const auto& characters = sky::CharacterRegistry::Current().characters();
    const sky::CharacterMotor* target = nullptr;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (characters[i]->gameObject().name() == m_followName) {
            target = characters[i];
            m_followIndex = static_cast<int>(i);
        }
    }
    if (target == nullptr || target->isDead()) {
        Follow(1);  // leaves the index on the character it picked, or -1 when there is none
        target = m_followIndex >= 0 ? characters[static_cast<std::size_t>(m_followIndex)] : nullptr;
    }
    if (target == nullptr) {
        return;
    }
    sky::Transform& eye = m_camera->transform();
    const sky::Transform& body = target->transform();
    const sky::Vector3 back = body.rotation() * sky::Vector3(0.0f, 0.0f, -1.0f);
    const sky::Vector3 goal = body.position() + back * 6.0f + sky::Vector3(0.0f, 3.0f, 0.0f);
    const float blend = std::min(1.0f, sky::Time::unscaledDeltaTime() * 6.0f);
    eye.SetPosition(eye.position() + (goal - eye.position()) * blend);
    eye.LookAt(body.position() + sky::Vector3(0.0f, 1.5f, 0.0f));
}

void ReplayDirector::FreeFly() {
    sky::Transform& eye = m_camera->transform();
    const float dt = sky::Time::unscaledDeltaTime();
    if (sky::Input::GetKey(sky::KeyCode::Mouse1)) {
        m_yaw += sky::Input::GetAxis("Mouse X") * 3.0f;
        m_pitch = std::clamp(m_pitch - sky::Input::GetAxis("Mouse Y") * 3.0f, -89.0f, 89.0f);
    }
    eye.SetRotation(sky::Quat::Euler(m_pitch, m_yaw, 0.0f));
    const float pace = sky::Input::GetKey(sky::KeyCode::LeftShift) ? 120.0f : 30.0f;
    sky::Vector3 move(0.0f);
    move.z += sky::Input::GetKey(sky::KeyCode::W) ? 1.0f : 0.0f;
    move.z -= sky::Input::GetKey(sky::KeyCode::S) ? 1.0f : 0.0f;
    move.x += sky::Input::GetKey(sky::KeyCode::D) ? 1.0f : 0.0f;
    move.x -= sky::Input::GetKey(sky::KeyCode::A) ? 1.0f : 0.0f;
    move.y += sky::Input::GetKey(sky::KeyCode::E) ? 1.0f : 0.0f;
    move.y -= sky::Input::GetKey(sky::KeyCode::Q) ? 1.0f : 0.0f;
    eye.SetPosition(eye.position() + eye.rotation() * move * (pace * dt));
}

void ReplayDirector::ShowBar() {
    if (!m_bar) {
        return;
    }
    ReplayBar::State state;
    state.elapsed = m_phase == Phase::Watching ? elapsed() : 0.0;
    state.duration = duration();
    state.pace = m_paused ? std::string("paused") : fmt::format("{}×", m_speed);
    state.following = m_free ? std::string("free camera")
                             : (m_followName.empty() ? std::string() : "following " + m_followName);
    state.seeking = seeking();
    state.seekProgress = seekProgress();
    state.seekTarget = m_seekTarget;
    if (m_dragging) {
        state.pointing = m_dragTime;
    }
    m_bar->Show(state);
}

// A press on the seek bar starts a drag; the seek goes where the press is let go.
void ReplayDirector::HandleSeekBar() {
    if (!m_bar) {
        return;
    }
    const sky::Vector3 mouse = sky::Input::mousePosition();
    if (sky::Input::GetMouseButtonDown(0)) {
        if (const std::optional<double> at = m_bar->TimeAt({mouse.x, mouse.y})) {
            m_dragging = true;
            m_dragTime = *at;
        }
    }
    if (!m_dragging) {
        return;
    }
    m_dragTime = m_bar->TimeAlong(mouse.x);
    if (!sky::Input::GetMouseButton(0)) {
        m_dragging = false;
        Seek(m_dragTime);
    }
}
