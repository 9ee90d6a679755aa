#include "match/zk_RoundTime.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "core/PropertiesKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameTexts.h"
#include "core/zk_RoomSettings.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"

namespace {

void Show(const sky::Ref<sky::GameObject>& object, const bool on) {
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void Write(const sky::Ref<sky::Text>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

// The reference as the room holds it: decimal text (the wire's 32-bit floats lose whole seconds on a
// server clock that has run for weeks), or a float written by an older client.
std::optional<double> RoomReference() {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    const sky::Value* value = room != nullptr ? room->Property(zk_RoundTime::StartTimeKey) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const std::string* held = value->Get<std::string>()) {
        const std::string& text = *held;
        char* stop = nullptr;
        const double parsed = std::strtod(text.c_str(), &stop);
        if (stop == text.c_str() || *stop != '\0' || !std::isfinite(parsed)) {
            return std::nullopt;
        }
        return parsed;
    }
    const float number = value->AsFloat(std::nanf(""));
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

}  // namespace

zk_RoundTime::zk_RoundTime() {
    RegisterOperation("countdown", &zk_RoundTime::countdown);
}

std::string zk_RoundTime::Clock(const float seconds) {
    const int c = static_cast<int>(std::ceil(seconds));
    return sky::TextFormat::Format("{0:00}:{1:00}", (c / 60) % 60, c % 60);
}

void zk_RoundTime::Awake() {
    zk_PulseBehaviour::Awake();
    if (!RoomSettings) {
        RoomSettings = gameObject().GetComponent<zk_RoomSettings>();
    }
    if (!RoomMenu) {
        RoomMenu = gameObject().GetComponent<zk_RoomMenu>();
    }
    if (!m_Manager) {
        m_Manager = gameObject().GetComponent<zk_GameManager>();
    }
}

void zk_RoundTime::Start() {
    if (!UIReferences) {
        UIReferences = zk_UIReferences::Instance();
    }
    if (!TimeText && UIReferences) {
        TimeText = UIReferences->TimeText;
    }
    if (RoomSettings) {
        m_RoundStyle = RoomSettings->roundStyle;
        RoomSettings->links.SetRoundStyle = [this](const RoundStyle style) { m_RoundStyle = style; };
        RoomSettings->links.FinishRound = [this] { FinishRound(); };
    }
    // Out of a room (the map shown on its own, a benchmark) there is no round to time; the game
    // manager takes a player whose connection goes back home.
    m_inMatch = sky::RelayNetwork::IsConnected() && sky::RelayNetwork::InRoom();
    if (m_inMatch) {
        GetTime();
    }
}

bool zk_RoundTime::GetTimeServed() const {
    return sky::Time::timeSinceLevelLoad() > 7.0f;
}

void zk_RoundTime::GetTime() {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    const sky::Value* duration = room != nullptr ? room->Property(PropertiesKeys::TimeRoomKey) : nullptr;
    RoundDuration = duration != nullptr ? duration->AsInt() : 0;
    TakeReference();
}

void zk_RoundTime::Refresh() {
    if (sky::RelayNetwork::InRoom()) {
        TakeReference();
    }
}

void zk_RoundTime::TakeReference() {
    if (sky::RelayNetwork::IsMasterClient()) {
        m_Reference = sky::RelayNetwork::Time();
        m_hasReference = true;
        if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
            room->SetCustomProperties({{StartTimeKey, fmt::format("{:.3f}", m_Reference)}});
        }
        return;
    }
    // Without the master's reference the reference stays as it was; none yet means waiting for it.
    AcceptRoomReference();
}

void zk_RoundTime::AcceptRoomReference() {
    const std::optional<double> reference = RoomReference();
    // The round just ended still shows in the room until the master's next reference arrives.
    if (!reference || (m_spent && *reference == *m_spent)) {
        return;
    }
    m_Reference = *reference;
    m_hasReference = true;
    m_spent.reset();
}

void zk_RoundTime::OnRoomPropertiesUpdate(const sky::Table& changed) {
    if (changed.Contains(StartTimeKey) && !sky::RelayNetwork::IsMasterClient()) {
        AcceptRoomReference();
    }
}

void zk_RoundTime::OnUpdate() {
    if (!m_hasReference || RoundDuration <= 0) {
        return;
    }
    Write(TimeText, Clock(CurrentTime));
}

void zk_RoundTime::OnFixedUpdate() {
    // A room without a round length has no round to time.
    if (!m_inMatch || !m_hasReference || RoundDuration <= 0) {
        return;
    }
    const float remaining =
        static_cast<float>(m_Reference - sky::RelayNetwork::Time() + static_cast<double>(RoundDuration));
    if (remaining <= 0.0f) {
        if (GetTimeServed()) {
            CurrentTime = 0.0f;
            FinishRound();
        } else {
            // A reference left over from an earlier round: take a fresh one.
            Refresh();
        }
        return;
    }
    CurrentTime = remaining;
    temporizador = remaining;
    tempoespera = static_cast<float>(kScheduleSeconds) - remaining;
    if (remaining > 1771.0f) {
        tempo2 = remaining - 1770.0f;
        Write(aguardandotx, sky::TextFormat::ToString(tempo2, "##"));
        Write(info, {});
        Write(info2, {});
    }
    if (remaining <= 30.0f && !roomClose && sky::RelayNetwork::IsMasterClient()) {
        if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
            room->SetOpen(false);
            room->SetVisible(false);
        }
        roomClose = true;
        sky::Debug::Log("Close room to prevent player join");
    }
    if (treinando != 0) {
        return;
    }
    if (pode == 0) {
        StartShow(remaining);
    }
    Announce(remaining);
}

void zk_RoundTime::StartShow(const float remaining) {
    if (remaining < 1769.0f) {
        Show(tempor, false);
        if (sky::GameObject* hero = demohero.get()) {
            sky::Object::Destroy(*hero);
            demohero = nullptr;
        }
    }
    Show(somfinal, remaining > 1769.0f && remaining < 1780.0f);
}

void zk_RoundTime::Announcement(const float remaining, const float low, const char* sentence,
                                const bool waiting) {
    tempo2 = remaining - low;
    tempocerto = Clock(tempo2);
    Write(info, sentence);
    Write(info2, tempocerto);
    Show(alertaaguardando, waiting);
    Show(alertafechando, !waiting);
}

void zk_RoundTime::Announce(const float remaining) {
    struct Window {
        float low;
        float high;
        const char* sentence;
        bool waiting;
    };
    static constexpr Window kWindows[] = {
        {1530.0f, 1590.0f, "Safe Zone is closing ", false},
        {1230.0f, 1530.0f, "Limiting safe area in ", true},
        {1170.0f, 1230.0f, "Safe Zone is closing ", false},
        {870.0f, 1170.0f, "Limiting safe area in ", true},
        {810.0f, 870.0f, "Safe Zone is closing ", false},
        {510.0f, 810.0f, "Limiting safe area in ", true},
        {450.0f, 510.0f, "Safe Zone is closing ", false},
        {150.0f, 450.0f, "Limiting safe area in ", true},
        {0.0f, 150.0f, "Game ends in ", false},
    };
    if (remaining > 1590.0f && remaining < 1770.0f) {
        Announcement(remaining, 1590.0f, "The Safe Zone will appear in ", true);
    }
    if (remaining < 1590.0f) {
        Show(zonadamorte, true);
    }
    for (const Window& window : kWindows) {
        if (remaining > window.low && remaining < window.high) {
            Announcement(remaining, window.low, window.sentence, window.waiting);
        }
    }
}

void zk_RoundTime::FinishRound() {
    if (!sky::RelayNetwork::IsConnected()) {
        return;
    }
    zk_EventHandler::OnRoundEndEvent();
    if (isFinish) {
        return;
    }
    isFinish = true;
    if (RoomMenu) {
        RoomMenu->isFinish = true;
    }
    if (m_Manager) {
        m_Manager->GameFinish = true;
    }
    if (UIReferences) {
        UIReferences->SetCountDown(m_countdown);
    }
    InvokeRepeating("countdown", 1.0f, 1.0f);
    if (UIReferences) {
        const std::string winner = RoomSettings ? RoomSettings->GetWinnerName() : std::string();
        UIReferences->SetFinalText(m_RoundStyle, winner);
    }
    Show(Crosshair, false);
}

void zk_RoundTime::countdown() {
    m_countdown -= 1;
    if (UIReferences) {
        UIReferences->SetCountDown(m_countdown);
    }
    if (m_countdown < 1) {
        FinishGame();
        CancelInvoke("countdown");
        m_countdown = 10;
    }
}

void zk_RoundTime::FinishGame() {
    zk_UtilityHelper::SetCursorLocked(false);
    if (m_RoundStyle == RoundStyle::OneMacht) {
        if (sky::RelayNetwork::IsConnected()) {
            sky::RelayNetwork::LeaveRoom();
        } else {
            zk_UtilityHelper::LoadLevel(0);
        }
        return;
    }
    if (!sky::RelayNetwork::IsMasterClient()) {
        m_spent = m_Reference;
        m_hasReference = false;
    }
    GetTime();
    if (RoomSettings) {
        RoomSettings->ResetRoom();
    }
    isFinish = false;
    if (m_Manager) {
        m_Manager->GameFinish = false;
        m_Manager->DestroyPlayer(true);
    }
    if (RoomMenu) {
        RoomMenu->isFinish = false;
        RoomMenu->isPlaying = false;
    }
    zk_UtilityHelper::SetCursorLocked(false);
    if (UIReferences) {
        UIReferences->ResetRound();
        UIReferences->OnKillCam(false, "");
    }
    m_countdown = 10;
    roomClose = false;
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        room->SetOpen(true);
        room->SetVisible(true);
    }
}
