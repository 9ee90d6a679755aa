/*
 * Runs the character's damage and death on top of the motor. Start hooks the motor's triggers: a
 * bullet lowers saude in OnBullet, and Update turns spent hit points into Die, which
 * CharacterHealing calls too. Die passes once behind m_died, updates the counters in StoreKeys,
 * starts the delayed removal and leads through DropCrate to MakeCrate, by way of an RPC when this
 * client is in a room but is not its master. Which of these steps a client performs hangs on
 * isOwner and isLocalHero.
 */
#include "inventory/character/CharacterCombat.h"

#include <cmath>

#include "charkit/CharacterAI.h"
#include "charkit/CharacterMotor.h"
#include "charkit/Projectile.h"
#include "core/StoreKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/Collider.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

namespace {

// 180 divided by pi: radians to degrees.
constexpr float kDegrees = 57.29578f;

// The shooter's own player, not a bot: the only killer whose client counts the kill.
bool IsLocalHumanPlayer(const sky::GameObject& who) {
    if (who.GetComponent<sky::CharacterAI>() != nullptr || who.CompareTag("Bot")) {
        return false;
    }
    if (const CharacterCombat* combat = who.GetComponent<CharacterCombat>();
        combat != nullptr && combat->tipobot == 1) {
        return false;
    }
    // A character without a view has no other owner, so it counts as local.
    const sky::RelayView* view = who.GetComponent<sky::RelayView>();
    return view == nullptr || view->isMine();
}

}  // namespace

CharacterCombat::CharacterCombat() {
    RegisterOperation("hitserver", &CharacterCombat::hitserver);
    RegisterRpc("DropDeathCrate", &CharacterCombat::DropDeathCrate);
}

bool CharacterCombat::isOwner() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

bool CharacterCombat::isLocalHero() const {
    return tipohero == 1 && tipobot == 0 && isOwner();
}

void CharacterCombat::Start() {
    if (!heroi) {
        heroi = &gameObject();
    }
    m_motor = gameObject().GetComponent<sky::CharacterMotor>();
    if (m_motor == nullptr) {
        return;
    }
    // The hooks capture a Ref and test it instead of using `this`, so a trigger that fires after
    // the component is gone does nothing.
    sky::Ref<CharacterCombat> self(this);
    m_hooks.Keep(m_motor->TriggerHook("bala").Subscribe([self](sky::Collider& bullet) {
        if (self) {
            self->OnBullet(bullet);
        }
    }));
    m_hooks.Keep(m_motor->TriggerHook("zonamorte").Subscribe([self](sky::Collider&) {
        if (self && self->tipobot == 1) {
            self->Die(false);
        }
    }));
    if (sistemabatalahabots == 1 && isOwner()) {
        m_motor->IsEquipped = false;
        StartRoutine(equipar());
    }
}

void CharacterCombat::OnDestroy() {
    m_hooks.Clear();
}

sky::Routine CharacterCombat::equipar() {
    co_await sky::Seconds(kEquipDelay);
    if (m_motor != nullptr) {
        m_motor->IsEquipped = true;
    }
}

void CharacterCombat::Update() {
    totalusers = StoreKeys::Read(StoreKeys::totalusers);
    // Spent hit points are noticed here, not in OnBullet: from 100, the twentieth bullet of 5
    // leaves 0 and the next Update runs the death. A nonzero podemorrer holds off this path, but
    // not a direct call of Die.
    if (podemorrer == 0 && saude <= 0.0f && !m_died) {
        Die(false);
    }
    hat_use = StoreKeys::Read(StoreKeys::hat_use);
    MirrorMotor();
}

void CharacterCombat::MirrorMotor() {
    if (m_motor == nullptr) {
        return;
    }
    vector = m_motor->AimVector();
    vector2 = m_motor->receivedAimVector();
    teste = m_motor->hitsTaken();
    teste2 = m_motor->receivedHits();
    // These two follow the motor for a character owned elsewhere; on the owner this method leaves
    // them as they were.
    if (!isOwner()) {
        IsEquipped2 = m_motor->IsEquipped;
        gunType2 = m_motor->gunType();
    }
}

// Headings run from +z towards +x. The 30 degrees added centre each 60-degree side on its
// direction, so front spans -30 to 30, and the 360 keeps fmod's argument positive, as the
// difference of two headings does not go below -360. Facing 90 and hit from 30 gives -60, then
// 330, and 330 / 60 = 5 makes side 6, front left.
int CharacterCombat::DamageSide(const sky::Vector3& forward, const sky::Vector3& from) {
    const float facing = std::atan2(forward.x, forward.z) * kDegrees;
    float angle = std::atan2(from.x, from.z) * kDegrees - facing;
    angle = std::fmod(angle + 360.0f + 30.0f, 360.0f);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    return 1 + static_cast<int>(angle / 60.0f) % 6;
}

void CharacterCombat::OnBullet(sky::Collider& bullet) {
    if (m_motor == nullptr || m_died) {
        return;
    }
    m_motor->SetAnimatorTrigger("GetHit");
    saude -= kBulletDamage;
    ++levouhit;
    const sky::Vector3 local = m_motor->localMovement();
    // A moving character not yet in a hit reaction gets type -1 and its own direction of movement
    // in degrees, so moving along local +x gives 90. Otherwise the type is the motor's body value.
    if (sky::Vec3::Magnitude(local) > 0.1f && !m_motor->inHitReaction()) {
        m_motor->SetAnimatorFloat("GetHitType", -1.0f);
        m_motor->SetAnimatorFloat("GetHitMove", std::atan2(local.x, local.z) * kDegrees);
    } else {
        m_motor->SetAnimatorFloat("GetHitType", static_cast<float>(m_motor->bodyValue()));
    }
    lastHitTime = sky::Time::timeSinceLevelLoad();
    if (!isLocalHero()) {
        return;
    }
    // The hit indicator shows the side the shot came from.
    sky::Vector3 travel = bullet.transform().forward();
    if (const sky::Projectile* projectile = bullet.gameObject().GetComponent<sky::Projectile>()) {
        travel = projectile->direction();
    }
    // The shot came from opposite to its flight, flattened to the ground: travel (0, -0.2, 1)
    // gives (0, 0, -1). A nearly vertical shot leaves no direction to measure, and the stored side
    // stays as it was.
    const sky::Vector3 from{-travel.x, 0.0f, -travel.z};
    if (sky::Vec3::SqrMagnitude(from) > 1e-6f) {
        StoreKeys::Write(StoreKeys::dano_direcao, DamageSide(transform().forward(), from));
    }
}

void CharacterCombat::hitserver() {
    if (m_motor != nullptr) {
        m_motor->SetAnimatorTrigger("GetHit");
        m_motor->SetAnimatorTrigger("isDead");
    }
}

void CharacterCombat::Die(const bool val) {
    if (m_died) {
        return;
    }
    // Set before the other steps, so that a call arriving during the sequence, such as one from
    // CharacterHealing::OnDied, ends at the test above. The first caller's `val` therefore decides
    // whether a kill can be counted.
    m_died = true;
    if (val && killer && IsLocalHumanPlayer(*killer)) {
        StoreKeys::Write(StoreKeys::matchplayerkill, StoreKeys::Read(StoreKeys::matchplayerkill) + 1);
    }
    const int side = m_motor != nullptr ? m_motor->sideNumber() : 0;
    StoreKeys::Write(StoreKeys::morreu, "Guest " + std::to_string(side));
    StoreKeys::Write(StoreKeys::alertamorreu, 1);
    if (isLocalHero()) {
        StartRoutine(morte());
        sky::Time::setTimeScale(0.5f);
    } else if (isOwner()) {
        StartRoutine(apagar());
    }
    // podemorreok guards the alive count, the place and the crate together: a character that has
    // it set beforehand dies without touching them.
    if (podemorreok == 0) {
        // Read afresh: two deaths in one frame each take one off.
        totalusers = StoreKeys::Read(StoreKeys::totalusers) - 1;
        StoreKeys::Write(StoreKeys::totalusers, totalusers);
        podemorreok = 1;
        if (isLocalHero()) {
            // The place is the count before this death: 12 alive become 11, and the hero is 12th.
            StoreKeys::Write(StoreKeys::meurank, totalusers + 1);
        }
        if (isOwner()) {
            DropCrate();
        }
    }
    // The bots' count is the master's, which owns them and creates their replacements.
    if (tipobot == 1 && isOwner()) {
        botslive = StoreKeys::Read(StoreKeys::botslive) - 1;
        StoreKeys::Write(StoreKeys::botslive, botslive);
    }
    if (m_motor != nullptr && !m_motor->isDead()) {
        m_motor->MarkDead();
    }
}

void CharacterCombat::DropCrate() {
    const sky::Vector3 at = transform().localPosition() + sky::Vector3(0.0f, 5.0f, 0.0f);
    sky::RelayClient* client = app().FindService<sky::RelayClient>();
    sky::RelayView* view = relayView();
    if (client != nullptr && client->inRoom() && !client->isMasterClient() && view != nullptr &&
        view->viewID() != 0) {
        // The room keeps the crate: it must outlive its dead owner, who soon leaves the match.
        view->RPC("DropDeathCrate", sky::RpcTarget::MasterClient, at);
        return;
    }
    MakeCrate(at);
}

void CharacterCombat::MakeCrate(const sky::Vector3& at) {
    // Set before the attempt, so a crate that could not be made also blocks later requests.
    m_crateMade = true;
    const sky::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    sky::RelayClient* client = app().FindService<sky::RelayClient>();
    sky::GameObject* crate = nullptr;
    if (client != nullptr && client->inRoom()) {
        crate = client->InstantiateRoomObject(crateTemplate, at, identity, 0);
    } else if (app().templates().Has(crateTemplate)) {
        crate = app().templates().Create(crateTemplate, at, identity);
    }
    if (crate == nullptr) {
        sky::Debug::LogWarning("No death crate \"" + crateTemplate + "\" could be made for " +
                               gameObject().name());
        return;
    }
    myRelayView = crate->GetComponent<sky::RelayView>();
}

void CharacterCombat::DropDeathCrate(const sky::Vector3 at, const sky::RelayMessageInfo& info) {
    const sky::RelayView* view = relayView();
    sky::RelayClient* client = app().FindService<sky::RelayClient>();
    const bool fromOwner =
        view != nullptr && info.sender != nullptr && info.sender->actorNumber() == view->ownerActorNr();
    const bool finite = std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
    // The owner asks for a point 5 above its own position, so with both copies in step the
    // distance is 5, and the rest of kCrateReach covers copies that have drifted apart. A NaN
    // distance would make `near > kCrateReach` false, which is why finiteness is tested
    // separately.
    const float near = sky::Vec3::Distance(at, transform().localPosition());
    if (client == nullptr || !client->isMasterClient() || !fromOwner || !finite || near > kCrateReach ||
        m_crateMade) {
        sky::Debug::LogWarning("A death crate request was refused for " + gameObject().name());
        return;
    }
    MakeCrate(at);
}

sky::Routine CharacterCombat::morte() {
    co_await sky::Seconds(kRemovalDelay);
    RemoveFromRoom();
    // The end screen runs at the normal pace the death's slow motion left.
    sky::Time::setTimeScale(1.0f);
    if (!endScene.empty()) {  // a training ground clears it: its players come back instead
        sky::Scenes::LoadScene(endScene);
    }
}

sky::Routine CharacterCombat::apagar() {
    co_await sky::Seconds(kRemovalDelay);
    RemoveFromRoom();
}

void CharacterCombat::RemoveFromRoom() {
    sky::GameObject* hero = heroi.get();
    if (hero == nullptr) {
        return;
    }
    sky::RelayClient* client = app().FindService<sky::RelayClient>();
    const sky::RelayView* view = hero->GetComponent<sky::RelayView>();
    // Outside a room, or without a view id, the hero is removed as a plain local object instead of
    // through the client.
    if (client != nullptr && client->inRoom() && view != nullptr && view->viewID() != 0) {
        client->Destroy(*hero);
    } else {
        sky::Object::Destroy(*hero);
    }
}
