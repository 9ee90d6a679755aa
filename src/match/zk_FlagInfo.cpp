/*
 * Runs one team's flag through its states: home, carried, or dropped and waiting to return. A
 * touch or a decision does not change the state itself but goes through Send, and the Rpc handlers
 * apply it, so that the clients follow the same steps. The client whose character is concerned
 * announces pickups and captures, while the master announces drops and returns. OnLateUpdate moves
 * the flag with its carrier and notices deaths, captures and an expired return timer. Offline the
 * same handlers are called directly.
 */
#include "match/zk_FlagInfo.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameTexts.h"
#include "match/zk_CTFPlayerLogic.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayView.h"

namespace {

// The two flags of the current App's scene, one slot per team.
struct FlagSlots {
    sky::Ref<zk_FlagInfo> delta;
    sky::Ref<zk_FlagInfo> recon;
};

FlagSlots& Slots() {
    // The slots belong to the App and not to the process, so two Apps do not share flags.
    return sky::App::Current().Slot<FlagSlots>();
}

constexpr int kFeedGunId = 777;
constexpr int kFeedHeadshot = 15;

// A position from the network may hold NaN or infinity, which would spoil the transform and the
// distance tests that use it.
bool Finite(const sky::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsLocalPlayer(const sky::PlayerRef player) {
    const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    return local != nullptr && local->actorNumber() == player.actor;
}

// The player a call credits: its sender. A call naming someone else is a forgery; offline and local
// calls carry no sender, so the named player stands.
bool NamesItsSender(const sky::PlayerRef player, const sky::RelayMessageInfo& info) {
    return info.sender == nullptr || info.sender->actorNumber() == player.actor;
}

bool FromMaster(const sky::RelayMessageInfo& info) {
    // A sender who has left is accepted because a buffered call can be delivered after the master
    // who made it is gone. Calls without a sender are local ones.
    return info.sender == nullptr || info.sender->isLocal() || info.sender->isMasterClient() ||
           info.sender->hasLeft();
}

bool Online() {
    return sky::RelayNetwork::InRoom() && !sky::RelayNetwork::OfflineMode();
}

}  // namespace

zk_FlagInfo::zk_FlagInfo() {
    // These names are the ones Send is given; a name changed on one side alone would no longer
    // reach its handler.
    RegisterRpc("OnPickup", &zk_FlagInfo::RpcOnPickup);
    RegisterRpc("OnDrop", &zk_FlagInfo::RpcOnDrop);
    RegisterRpc("OnReturn", &zk_FlagInfo::RpcOnReturn);
    RegisterRpc("OnCapture", &zk_FlagInfo::RpcOnCapture);
}

// Records the home position before anything can carry the flag away, and enters the flag in its
// team's slot so that GetFlag can find it.
void zk_FlagInfo::Start() {
    // On the first frame rather than at creation, so that a flag built in code has its team by then.
    m_HomePosition = transform().position();
    (Team == ::Team::Recon ? Slots().recon : Slots().delta) = this;
    IconColor = PlayerProperties::GetTeamColor(Team);
}

void zk_FlagInfo::OnDestroy() {
    FlagSlots& slots = Slots();
    for (sky::Ref<zk_FlagInfo>* slot : {&slots.delta, &slots.recon}) {
        // Clears a slot only if it still holds this flag, so that a successor already registered
        // for the team stays.
        if (slot->get() == this) {
            *slot = nullptr;
        }
    }
    zk_PulseBehaviour::OnDestroy();
}

// Returns the flag of the opposing team: asking with Delta yields the recon slot. OnLateUpdate
// relies on this, since the carrier of a flag belongs to the other side and so gets its own flag
// back.
zk_FlagInfo* zk_FlagInfo::GetFlag(const ::Team team) {
    FlagSlots& slots = Slots();
    return team == ::Team::Delta ? slots.recon.get() : slots.delta.get();
}

::Team zk_FlagInfo::GetOtherTeam(const ::Team team) {
    return team == ::Team::Delta ? ::Team::Recon : ::Team::Delta;
}

bool zk_FlagInfo::IsHome() const {
    // Exact comparison works because returns and captures set precisely this stored position. A
    // flag dropped even slightly beside its stand is not home.
    return transform().position() == m_HomePosition;
}

bool zk_FlagInfo::CanBePickedUpBy(const zk_CTFPlayerLogic& logic) const {
    // At home the flag is open to opponents only. Away from home either team may touch it as long
    // as nobody carries it: opponents take it, team-mates send it back.
    if (IsHome()) {
        return logic.m_PlayerTeam != Team;
    }
    return !m_carried;
}

void zk_FlagInfo::OnPickup(zk_CTFPlayerLogic& logic) {
    if (logic.m_PlayerTeam == Team) {
        if (!IsHome()) {
            // This runs on each client that handles the pickup, but ReturnFlag sends from the
            // master alone, so one return goes out.
            ReturnFlag();
        }
        return;
    }
    SetCarrier(&logic);
}

void zk_FlagInfo::SetCarrier(zk_CTFPlayerLogic* logic) {
    m_CarryingPlayer = logic;
    // Kept apart from the reference, which becomes empty when the character is destroyed. The pair
    // "carried, but no carrier" is how OnLateUpdate recognises a carrier who is gone.
    m_carried = logic != nullptr;
    // Both marks belong to one carry, so each change of carrier lowers them for the next.
    m_dropSent = false;
    m_captureSent = false;
    if (logic != nullptr) {
        // A carried flag is not waiting to go home.
        m_ReturnTimer = -1.0f;
    }
}

// Online the call is sent to everyone and buffered for players who join later. Otherwise the
// handler is invoked here with an empty message info, which the checks accept as a local call.
void zk_FlagInfo::Send(const std::string_view method, std::vector<sky::Value> args) {
    sky::RelayView* view = View();
    if (view != nullptr && Online()) {
        view->RpcWithValues(method, sky::RpcTarget::AllBuffered, std::move(args));
        return;
    }
    InvokeRpc(method, args, sky::RelayMessageInfo{});
}

void zk_FlagInfo::OnTriggerEnter(sky::Collider& other) {
    // Only the local player's own character takes a flag on this client; the copies of the other
    // players' characters touch it here too, and their own clients speak for them.
    if (zk_CTFPlayerLogic* logic = other.gameObject().GetComponentInParent<zk_CTFPlayerLogic>()) {
        Touch(*logic);
    }
}

void zk_FlagInfo::Touch(zk_CTFPlayerLogic& logic) {
    // A flag someone carries is nobody else's to take, even in the frame it is still at home.
    if (!logic.isLocal || m_carried || !CanBePickedUpBy(logic)) {
        return;
    }
    const sky::RelayView* character = logic.relayView();
    const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    // Only announces the touch; the carrier is set in RpcOnPickup. A view ID of 0 stands for a
    // character without a view and makes the handler search for the local one.
    Send("OnPickup", {sky::Value(sky::PlayerRef{local != nullptr ? local->actorNumber() : 0}),
                      sky::Value(character != nullptr ? character->viewID() : 0)});
}

void zk_FlagInfo::TouchByLocalCharacter() {
    // Characters move by sweeps that may step over the touch volume's edge between physics steps;
    // the local character's own overlap with it is checked here too, once per entry.
    zk_CTFPlayerLogic* local = m_localCharacter.get();
    if (local == nullptr) {
        for (zk_CTFPlayerLogic* candidate : sky::GameObject::FindObjectsOfType<zk_CTFPlayerLogic>()) {
            if (candidate->isLocal) {
                local = candidate;
                m_localCharacter = candidate;
            }
        }
    }
    const sky::BoxCollider* box = gameObject().GetComponent<sky::BoxCollider>();
    if (local == nullptr || box == nullptr || !box->enabled()) {
        // Forgetting the overlap lets a character that is found later, or a box that is enabled
        // again, count as a new entry.
        m_localInside = false;
        return;
    }
    // Measured in the flag's own space, so the box test holds when the flag is turned. The tested
    // point lies half a unit above the character's position.
    const sky::Vector3 offset =
        transform().InverseTransformPoint(local->transform().position() + sky::Vector3(0.0f, 0.5f, 0.0f)) -
        box->center();
    // The box is widened by the character's radius at the sides and by 0.5 in height. At unit
    // scale, a box 2 high centred at 1 reaches 1.5 each way, so it accepts character positions
    // from -1 to 2.
    const sky::Vector3 reach = box->size() * 0.5f + sky::Vector3(kCharacterRadius, 0.5f, kCharacterRadius);
    const bool inside =
        std::abs(offset.x) <= reach.x && std::abs(offset.y) <= reach.y && std::abs(offset.z) <= reach.z;
    // Fires on the change from outside to inside; standing in the box does not send a pickup every
    // frame.
    if (inside && !m_localInside) {
        Touch(*local);
    }
    m_localInside = inside;
}

void zk_FlagInfo::RpcOnPickup(const sky::PlayerRef player, const int viewId,
                              const sky::RelayMessageInfo& info) {
    if (!NamesItsSender(player, info)) {
        sky::Debug::LogWarning("A flag pickup naming another player than its sender was refused");
        return;
    }
    sky::RelayView* view = viewId > 0 ? sky::RelayNetwork::GetRelayView(viewId) : nullptr;
    zk_CTFPlayerLogic* logic =
        view != nullptr ? view->gameObject().GetComponentInChildren<zk_CTFPlayerLogic>(true) : nullptr;
    if (logic == nullptr && viewId <= 0) {
        // Offline the local character may have no view at all.
        for (zk_CTFPlayerLogic* candidate : sky::GameObject::FindObjectsOfType<zk_CTFPlayerLogic>()) {
            if (candidate->isLocal) {
                logic = candidate;
            }
        }
    }
    // A player takes a flag with its own character only.
    if (logic != nullptr && info.sender != nullptr && logic->OwnerActor() != info.sender->actorNumber()) {
        sky::Debug::LogWarning("A flag pickup with another player's character was refused");
        return;
    }
    bool taken = false;
    // Asked again on arrival, because the flag may have changed state since the sender touched it.
    if (logic != nullptr && CanBePickedUpBy(*logic)) {
        OnPickup(*logic);
        // OnPickup also serves team-mates, who do not become carriers, so the carrier is compared
        // to learn whether the flag was really taken.
        taken = m_CarryingPlayer.get() == logic;
    }
    // The notice tells of a flag taken: a team-mate who sends his own flag home has taken nothing.
    if (taken && IsLocalPlayer(player)) {
        const std::string myTeam = this->myTeam();
        const std::string other = myTeam == "Delta" ? "Recon" : "Delta";
        zk_EventHandler::KillEvent(LocalName(), "",
                                   fmt::format(fmt::runtime(zk_GameTexts::ObtainedFlag), other), myTeam,
                                   kFeedGunId, kFeedHeadshot);
    }
}

void zk_FlagInfo::DropFlag() {
    // Each client notices the same event, so the sending is left to the master; otherwise the
    // handler would run once per client.
    if (!Online() || sky::RelayNetwork::IsMasterClient()) {
        Send("OnDrop", {sky::Value(transform().position())});
    }
}

void zk_FlagInfo::ReturnFlag() {
    if (!Online() || sky::RelayNetwork::IsMasterClient()) {
        Send("OnReturn", {});
    }
}

// Not limited to the master, unlike drops and returns, because OnLateUpdate calls it on the
// carrier's own client.
void zk_FlagInfo::CaptureFlag() {
    const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    Send("OnCapture", {sky::Value(sky::PlayerRef{local != nullptr ? local->actorNumber() : 0})});
}

void zk_FlagInfo::RpcOnDrop(const sky::Vector3 position, const sky::RelayMessageInfo& info) {
    if (!FromMaster(info) || !Finite(position)) {
        sky::Debug::LogWarning(
            "A flag drop from another client than the master, or off the map, was refused");
        return;
    }
    OnDrop(position);
}

void zk_FlagInfo::RpcOnReturn(const sky::RelayMessageInfo& info) {
    if (FromMaster(info)) {
        OnReturn();
    }
}

void zk_FlagInfo::RpcOnCapture(const sky::PlayerRef player, const sky::RelayMessageInfo& info) {
    if (!NamesItsSender(player, info)) {
        sky::Debug::LogWarning("A flag capture naming another player than its sender was refused");
        return;
    }
    // Only the carrier's own client captures.
    const zk_CTFPlayerLogic* carrier = m_CarryingPlayer.get();
    // Skipped when no carrier is known here, for instance because the character is already gone
    // from this client; the capture then still sends the flag home.
    if (info.sender != nullptr && carrier != nullptr && carrier->OwnerActor() != info.sender->actorNumber()) {
        sky::Debug::LogWarning("A flag capture by another client than the carrier's was refused");
        return;
    }
    // The carrier is released before the flag moves, otherwise OnLateUpdate would pull it back to
    // the character.
    SetCarrier(nullptr);
    transform().SetPosition(m_HomePosition);
    m_ReturnTimer = -1.0f;
    // Every client resets the flag, but the notice and the score belong to the capturing player's
    // client alone; without this return each client would add a point. A call without a sender is
    // local and scores here.
    if (!IsLocalPlayer(player) && info.sender != nullptr) {
        return;
    }
    zk_EventHandler::KillEvent(
        LocalName(), "", std::string(zk_GameTexts::CaptureTheFlag),
        PlayerProperties::GetTeamName(PlayerProperties::GetPlayerTeam(sky::RelayNetwork::LocalPlayer())),
        kFeedGunId, kFeedHeadshot);
    IncreaseScore();
}

void zk_FlagInfo::OnDrop(const sky::Vector3& position) {
    ++m_drops;
    // Ends the carry before placing the flag, so that it stays at the given position while the
    // return timer runs.
    SetCarrier(nullptr);
    transform().SetPosition(position);
    m_ReturnTimer = ReturnTime;
}

void zk_FlagInfo::OnReturn() {
    transform().SetPosition(m_HomePosition);
    m_ReturnTimer = -1.0f;
}

void zk_FlagInfo::OnCapture(const sky::RelayPlayer* player) {
    // Calls the handler directly instead of going through Send, so the capture is applied on this
    // client only.
    RpcOnCapture(sky::PlayerRef{player != nullptr ? player->actorNumber() : 0}, sky::RelayMessageInfo{});
}

void zk_FlagInfo::IncreaseScore() {
    const std::string key = myTeam() == "Recon" ? PropertiesKeys::Team2Score : PropertiesKeys::Team1Score;
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        // The team score is read, raised by one and written back, for example from 2 to 3. When
        // the room has no such property it stays untouched, but the player's own points are still
        // posted.
        if (const sky::Value* value = room->Property(key)) {
            room->SetCustomProperties({{key, value->AsInt() + 1}});
        }
    }
    PlayerProperties::PostScore(sky::RelayNetwork::LocalPlayer(), sky::Random::Range(150, 200));
}

void zk_FlagInfo::OnLateUpdate() {
    TouchByLocalCharacter();
    zk_CTFPlayerLogic* carrier = m_CarryingPlayer.get();
    // A carrier who died, or whose character is gone (it left the room), drops the flag where it is.
    if (m_carried && (carrier == nullptr || carrier->Health() <= 0.0f) && !m_dropSent) {
        if (!Online() || sky::RelayNetwork::IsMasterClient()) {
            // Keeps the drop from being sent again each frame until the call comes back. It is set
            // before DropFlag because offline the drop happens inside that call and lowers the
            // mark again.
            m_dropSent = true;
            DropFlag();
        }
        // Read again because an immediate drop has just cleared the carrier; the old pointer would
        // drag the flag back to the character.
        carrier = m_CarryingPlayer.get();
    }
    if (carrier != nullptr && m_carried) {
        transform().SetPosition(carrier->CarryPosition());
        const zk_FlagInfo* own = GetFlag(Team);
        // A capture needs the carrier's own flag to be standing at home, with the carried flag
        // brought close to it. Only the carrier's client sends it, and once per carry.
        if (own != nullptr && own->IsHome() && carrier->isLocal && !m_captureSent &&
            carrier->Health() > 0.0f &&
            glm::distance(own->transform().position(), transform().position()) < kCaptureDistance) {
            m_captureSent = true;
            CaptureFlag();
        }
    }
    // -1 means no countdown is running. The timer is set back to it as soon as it reaches zero or
    // less, so 0.01 less a frame of 0.02 fires once. Each client counts, but ReturnFlag sends from
    // the master alone.
    if (m_ReturnTimer != -1.0f) {
        m_ReturnTimer -= sky::Time::deltaTime();
        if (m_ReturnTimer <= 0.0f) {
            m_ReturnTimer = -1.0f;
            ReturnFlag();
        }
    }
}

void zk_FlagInfo::OnGUI() {
    const sky::Camera* camera = sky::Camera::main();
    const sky::Transform* target = IconTarget.get();
    if (camera == nullptr || target == nullptr || !FlagIcon) {
        return;
    }
    const sky::Vector3 screen = camera->WorldToScreenPoint(target->position());
    // A depth of zero or less lies behind the camera, where the projected point would still give
    // an icon position.
    if (screen.z <= 0.0f) {
        return;
    }
    sky::GUI::SetColor(IconColor);
    // Screen points count upwards from the bottom and the GUI downwards from the top, so y is
    // flipped: at a height of 1080, a point at 800 is drawn at 1080 - 800 - 7 = 273.
    sky::GUI::DrawTexture({screen.x - 5.0f, static_cast<float>(sky::Screen::height()) - screen.y - 7.0f,
                           IconSize.x + 13.0f, IconSize.y + 13.0f},
                          FlagIcon);
    // The colour is shared by later GUI drawing, so white is restored to keep the team's tint off
    // it.
    sky::GUI::SetColor({1.0f, 1.0f, 1.0f, 1.0f});
}

void zk_FlagInfo::WriteState(nlohmann::json& out) const {
    out["team"] = ToText(Team);
    out["home"] = IsHome();
    out["carried"] = m_carried;
    out["returnTimer"] = m_ReturnTimer;
    out["drops"] = m_drops;
}
