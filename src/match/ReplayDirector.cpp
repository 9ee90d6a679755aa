#include "match/ReplayDirector.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "lobby/zk_UtilityHelper.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayReplayConnection.h"
#include "platform/relay/RelayRoom.h"

namespace {

constexpr double kMinSpeed = 0.25;
constexpr double kMaxSpeed = 8.0;
// Above every match camera, so the watcher's view is the one shown whatever the scene turns on.
constexpr float kCameraDepth = 100.0f;

struct DirectorSlot {
    sky::Ref<ReplayDirector> director;
};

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
    if (m_replay != nullptr) {
        m_replay->speed = m_speed;
        m_replay->paused = m_paused;
    }
    sky::Time::setTimeScale(m_paused ? 0.0f : static_cast<float>(m_speed));
}

void ReplayDirector::Update() {
    sky::RelayClient& client = sky::App::Current().Service<sky::RelayClient>();
    switch (m_phase) {
        case Phase::Connect:
            client.SetSpectator(true);
            if (!client.ConnectWith(std::move(m_owned), sky::App::Current().settings().gameVersion())) {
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
    if (finished() && !m_announcedEnd) {
        m_announcedEnd = true;
        sky::Debug::Log(error().empty() ? std::string("replay: the recording has ended")
                                        : "replay: the recording stopped early: " + error());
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

void ReplayDirector::OnGUI() {
    if (m_phase != Phase::Watching) {
        return;
    }
    const std::string state = m_paused ? "paused" : fmt::format("{}×", m_speed);
    const std::string view = m_free ? "free camera" : (m_followName.empty() ? "—" : m_followName);
    // Along the bottom, between the match HUD's corners.
    const float width = 560.0f;
    const float left = (static_cast<float>(sky::Screen::width()) - width) / 2.0f;
    const float top = static_cast<float>(sky::Screen::height()) - 66.0f;
    sky::GUI::Box({left, top, width, 56.0f}, fmt::format("REPLAY  {} / {}   {}   following: {}",
                                                         Clock(elapsed()), Clock(duration()), state, view));
    sky::GUI::Label({left + 12.0f, top + 30.0f, width - 24.0f, 24.0f},
                    "Space pause   Left/Right slower/faster   Tab next   Shift+Tab previous   F free camera");
}
