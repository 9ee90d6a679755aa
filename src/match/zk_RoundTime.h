#pragma once

#include <optional>
#include <string>

#include "core/GameEnums.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
class Text;
}  // namespace sky
class zk_GameManager;
class zk_RoomMenu;
class zk_RoomSettings;
class zk_UIReferences;

// The round clock on the match's game-manager object. Every client counts the same round down from
// the reference time the master client publishes in the room ("RoomTime"): the time label, the
// waiting countdown of the first 30 seconds, the start-of-match show, the safe-zone announcements,
// the room closed for the last 30 seconds, and at the end the final panel, a 10-second countdown and
// then either leaving the room or a new round.
//
// A client that is not the master and finds no reference in the room waits for it: it shows no time
// and never ends the round on a clock of its own. A room without a round length has no clock.
class zk_RoundTime : public zk_PulseBehaviour {
public:
    static constexpr const char* StartTimeKey = "RoomTime";
    // The announcements and waiting times are laid out for a round of this length.
    static constexpr int kScheduleSeconds = 1800;

    std::string TypeName() const override { return "zk_RoundTime"; }

    RoundStyle m_RoundStyle = RoundStyle::Rounds;
    int RoundDuration = 0;
    float CurrentTime = 0.0f;
    double m_Reference = 0.0;
    int m_countdown = 10;
    bool isFinish = false;
    sky::Ref<zk_RoomSettings> RoomSettings;
    sky::Ref<zk_RoomMenu> RoomMenu;
    sky::Ref<zk_GameManager> m_Manager;
    sky::Ref<sky::Text> TimeText;
    sky::Ref<zk_UIReferences> UIReferences;
    bool roomClose = false;
    sky::Ref<sky::GameObject> demohero;
    sky::Ref<sky::Text> aguardandotx;
    float tempoespera = 0.0f;
    float tempo2 = 0.0f;
    sky::Ref<sky::GameObject> zonadamorte;
    sky::Ref<sky::Text> info;
    sky::Ref<sky::Text> info2;
    std::string tempocerto;
    sky::Ref<sky::GameObject> alertafechando;
    sky::Ref<sky::GameObject> alertaaguardando;
    int pode = 0;
    sky::Ref<sky::GameObject> tempor;
    sky::Ref<sky::GameObject> somfinal;
    int treinando = 0;
    float temporizador = 0.0f;
    // The crosshair hidden when the round ends (scene value; may be absent).
    sky::Ref<sky::GameObject> Crosshair;

    zk_RoundTime();

    void Awake() override;
    void Start() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnRoomPropertiesUpdate(const sky::Table& changed) override;

    void GetTime();
    void Refresh();
    void FinishRound();
    void countdown();
    void FinishGame();
    // The scene has run long enough that a time of zero means the round really ended.
    bool GetTimeServed() const;
    // Whether this client holds a reference to count from.
    bool hasReference() const { return m_hasReference; }

    // "mm:ss" of ⌈seconds⌉.
    static std::string Clock(float seconds);

private:
    void TakeReference();
    void AcceptRoomReference();
    void StartShow(float remaining);
    void Announce(float remaining);
    void Announcement(float remaining, float low, const char* sentence, bool waiting);

    bool m_hasReference = false;
    // The reference of the round that ended, refused when the room still holds it.
    std::optional<double> m_spent;
    bool m_inMatch = false;
};
