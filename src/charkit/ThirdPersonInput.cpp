/*
 * Drives a character from the player's input or from script-set buttons and axes, and keeps its
 * copies on other clients in step. On the owner, Update runs a fixed series of steps that pass the
 * frame's input to the motor, weapons, grenades and camera. On a copy it only applies the last
 * state accepted from the relay stream. Shots and throws travel separately as RPCs, sent from the
 * subscriptions that TellShots makes.
 */
#include "charkit/ThirdPersonInput.h"

#include <algorithm>
#include <cmath>

#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "charkit/Grenade.h"
#include "charkit/GrenadeThrower.h"
#include "charkit/Gun.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/WeaponHolder.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"

namespace sky {

namespace {

// The state flags a copy follows, one bit each.
enum Flag : int {
    kCrouching = 1 << 0,
    kRolling = 1 << 1,
    kInCover = 1 << 2,
    kClimbing = 1 << 3,
    kGrounded = 1 << 4,
    kRunning = 1 << 5,
    kAiming = 1 << 6,
};
// Seven flags give 127. ReadStream refuses any bit outside this mask, so a new flag must widen it
// too, and sender and receiver must agree on the bits.
constexpr int kAllFlags = (1 << 7) - 1;

constexpr KeyCode kWeaponKeyCodes[ThirdPersonInput::kWeaponKeys] = {
    KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
    KeyCode::Alpha5, KeyCode::Alpha6, KeyCode::Alpha7,
};

}  // namespace

ThirdPersonInput::ThirdPersonInput() {
    // These names must match the strings that TellShots passes to RPC.
    RegisterRpc("KitShot", &ThirdPersonInput::KitShot);
    RegisterRpc("KitGrenade", &ThirdPersonInput::KitGrenade);
}

void ThirdPersonInput::BindDefaults(InputState& input) {
    struct Default {
        const char* button;
        std::vector<KeyCode> keys;
    };
    const Default defaults[] = {
        {"Fire", {KeyCode::Mouse0}}, {"Melee", {KeyCode::F}},       {"Zoom", {KeyCode::Mouse1}},
        {"Block", {KeyCode::B}},     {"Scope", {KeyCode::Z}},       {"Reload", {KeyCode::R}},
        {"Grenade", {KeyCode::G}},   {"Cancel", {KeyCode::Escape}}, {"Run", {KeyCode::LeftShift}},
        {"Jump", {KeyCode::Space}},  {"Crouch", {KeyCode::C}},      {"Cover", {KeyCode::Q}},
    };
    for (const Default& d : defaults) {
        // A button that already has a binding is left alone, so custom keys survive, and the Awake
        // of a second character adds nothing twice.
        if (input.Bindings(d.button).empty()) {
            for (const KeyCode key : d.keys) {
                input.Bind(d.button, key);
            }
        }
    }
}

void ThirdPersonInput::Awake() {
    FindParts();
    BindDefaults(app().input());
}

void ThirdPersonInput::Start() {
    // Parts added after this one on a live object were not there at Awake.
    FindParts();
    TellShots();
}

// Rebuilds the subscriptions from the parts present now. The old ones are cleared first so that a
// repeated call does not send each shot twice, and emptying the aim cache makes AimGuns search for
// the guns again. Guns added to the weapons afterwards are not heard until this runs again.
void ThirdPersonInput::TellShots() {
    m_shots.Clear();
    m_aimedWeapons.clear();
    m_aimedGuns.clear();
    if (m_grenades != nullptr) {
        m_shots.Keep(m_grenades->Thrown.Subscribe([this](GameObject& grenade) {
            RelayView* view = relayView();
            RelayClient* client = app().FindService<RelayClient>();
            const Rigidbody* body = grenade.GetComponent<Rigidbody>();
            // The view, room and ownership are checked at each throw rather than when subscribing,
            // since they can change in between. Without the owner check, a copy's throw would be
            // sent out as well.
            if (view != nullptr && view->viewID() != 0 && client != nullptr && client->inRoom() &&
                IsOwner() && body != nullptr) {
                view->RPC("KitGrenade", RpcTarget::Others, grenade.transform().position(), body->velocity());
            }
        }));
    }
    if (m_weapons == nullptr) {
        return;
    }
    for (int i = 0; i < m_weapons->count(); ++i) {
        GameObject* weapon = m_weapons->Weapons[static_cast<std::size_t>(i)].get();
        if (weapon == nullptr) {
            continue;
        }
        for (Gun* gun : weapon->GetComponentsInChildren<Gun>(true)) {
            // The captured i is the weapon's place in Weapons, counted from 0, and all guns of one
            // weapon send the same number. KitShot checks it against the same list.
            m_shots.Keep(gun->Fired.Subscribe([this, i] {
                RelayView* view = relayView();
                RelayClient* client = app().FindService<RelayClient>();
                if (view != nullptr && view->viewID() != 0 && client != nullptr && client->inRoom() &&
                    IsOwner()) {
                    view->RPC("KitShot", RpcTarget::Others, i);
                }
            }));
        }
    }
}

// Runs on the other clients when the owner throws.
void ThirdPersonInput::KitGrenade(const Vector3 position, const Vector3 velocity) {
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
                        std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z);
    // The finite test is needed beside the two limits, because a comparison with NaN is false and
    // would let it through. A speed of exactly 100 and a distance of exactly 10 still pass.
    if (IsOwner() || m_grenades == nullptr || !finite || Vec3::Magnitude(velocity) > 100.0f ||
        Vec3::Distance(position, transform().position()) > 10.0f) {
        return;
    }
    // The thrower's client deals the blast; this copy shows the throw.
    Grenade& grenade = Grenade::Create(position, velocity);
    // Fuse and radius come from this client's own thrower, as the message carries only position
    // and velocity.
    grenade.Fuse = m_grenades->Fuse;
    grenade.Radius = m_grenades->BlastRadius;
    grenade.Thrower = &gameObject();
    grenade.DealsDamage = false;
    m_motor->SetAnimatorTrigger("Grenade");
}

void ThirdPersonInput::KitShot(const int weapon) {
    // The number comes from another client, so it is checked against this client's list before
    // listeners receive it: with three weapons, 0 to 2 pass.
    if (IsOwner() || m_weapons == nullptr || weapon < 0 || weapon >= m_weapons->count()) {
        return;
    }
    RemoteShot.Invoke(weapon);
    m_motor->SetAnimatorTrigger("Fire");
    // The report gives the shot's origin as 1.4 above the character's position, so the registry
    // learns of a shot that was fired on another client.
    CharacterRegistry::Of(app()).ReportShot(
        {m_motor, transform().position() + Vector3(0.0f, 1.4f, 0.0f), 45.0f});
}

void ThirdPersonInput::FindParts() {
    m_motor = gameObject().GetComponent<CharacterMotor>();
    m_weapons = gameObject().GetComponent<WeaponHolder>();
    m_grenades = gameObject().GetComponent<GrenadeThrower>();
}

bool ThirdPersonInput::IsOwner() const {
    const RelayView* view = relayView();
    // Without a view the character is purely local and counts as owned, so it can be driven with
    // no network at all.
    return view == nullptr || view->isMine();
}

void ThirdPersonInput::SetScriptButton(const std::string_view name, const bool held) {
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) {
        it = m_buttons.emplace(std::string(name), ScriptButton{}).first;
    }
    // Only held changes here; wasHeld follows at the end of the owner's Update. A button set and
    // cleared again before that Update therefore shows neither a press nor a release.
    it->second.held = held;
}

void ThirdPersonInput::SetScriptAxis(const std::string_view name, const float value) {
    // The value stays until it is set again or ClearScript drops it.
    m_axes[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void ThirdPersonInput::ClearScript() {
    for (auto& [name, button] : m_buttons) {
        // The entries are kept rather than erased, so a button that was held still reports its
        // release in the next Update. Axes have no such edge and fall straight to 0.
        button.held = false;
    }
    m_axes.clear();
}

bool ThirdPersonInput::Held(const std::string_view button) const {
    if (Source == InputSource::Player) {
        return Input::GetButton(button);
    }
    const auto it = m_buttons.find(button);
    return it != m_buttons.end() && it->second.held;
}

bool ThirdPersonInput::Pressed(const std::string_view button) const {
    if (Source == InputSource::Player) {
        return Input::GetButtonDown(button);
    }
    const auto it = m_buttons.find(button);
    // A press is held now but not at the end of the last frame. The answer does not get used up by
    // reading, which the steps rely on: Crouch is read by both StepRoll and StepCrouch, and Jump
    // by both StepClimb and StepJump.
    return it != m_buttons.end() && it->second.held && !it->second.wasHeld;
}

bool ThirdPersonInput::Released(const std::string_view button) const {
    if (Source == InputSource::Player) {
        return Input::GetButtonUp(button);
    }
    const auto it = m_buttons.find(button);
    return it != m_buttons.end() && !it->second.held && it->second.wasHeld;
}

float ThirdPersonInput::Axis(const std::string_view axis) const {
    if (Source == InputSource::Player) {
        return Input::GetAxis(axis);
    }
    const auto it = m_axes.find(axis);
    return it == m_axes.end() ? 0.0f : it->second;
}

void ThirdPersonInput::inputWeapon(const int index) {
    // The count itself is accepted, unlike in KitShot: with three weapons, 0 to 3 pass and 4 is
    // ignored. ReadStream allows the same range.
    if (m_weapons == nullptr || index < 0 || index > m_weapons->count()) {
        return;
    }
    // An aimed grenade is put away first, so the aim does not carry on under the newly selected
    // weapon.
    CancelGrenade();
    m_weapons->Select(index);
}

void ThirdPersonInput::TakeGrenade() {
    if (m_grenades != nullptr && m_motor != nullptr && m_motor->IsEquipped && !m_motor->isDead()) {
        m_grenades->BeginAim();
    }
}

void ThirdPersonInput::CancelGrenade() {
    if (m_grenades != nullptr) {
        m_grenades->Cancel();
    }
}

// The order matters. StepTarget aims the guns before StepAttack fires them, and StepMovement sets
// the direction that StepRoll and StepCrouch test. StepClimb must come before StepJump, which
// needs its result. EndScriptFrame comes last because it ends every script press and release of
// this frame. BeforeSteps lets listeners set script input in time for this frame, while
// CustomActions runs once the target is known.
void ThirdPersonInput::Update() {
    if (m_motor == nullptr) {
        return;
    }
    if (!IsOwner()) {
        FollowOwner();
        return;
    }
    BeforeSteps.Invoke();
    StepCamera();
    StepTarget();
    CustomActions.Invoke();
    StepMovement();
    StepWeapons();
    StepReload();
    StepRoll();
    StepAttack();
    StepGrenade();
    StepCrouch();
    const bool climbed = StepClimb();
    StepCover();
    StepJump(climbed);
    EndScriptFrame();
}

void ThirdPersonInput::EndScriptFrame() {
    for (auto& [name, button] : m_buttons) {
        button.wasHeld = button.held;
    }
    // Injected movement lasts for one Update and must be given again for the next.
    m_injected.reset();
}

void ThirdPersonInput::StepCamera() {
    if (ThirdPersonCamera* camera = Camera.get()) {
        camera->SetZoom(Held("Zoom"));
        camera->SetScope(Held("Scope"));
    }
}

void ThirdPersonInput::StepTarget() {
    if (ThirdPersonCamera* camera = Camera.get()) {
        // The camera's aim point comes first, then a script's target. With neither, the character
        // aims 20 units straight ahead of its head, so BodyTarget is set every frame.
        m_motor->BodyTarget = camera->AimPoint();
    } else if (m_scriptTarget) {
        m_motor->BodyTarget = *m_scriptTarget;
    } else {
        m_motor->BodyTarget = m_motor->VirtualHead() + transform().forward() * 20.0f;
    }
    AimGuns(m_motor->BodyTarget);
    const bool aiming =
        Held("Zoom") || Held("Scope") || Held("Fire") || (m_grenades != nullptr && m_grenades->isAiming());
    // Holding Fire is enough to turn the character to its target, so shooting from the hip also
    // faces the aim.
    m_motor->SetFaceAim(aiming);
}

void ThirdPersonInput::AimGuns(const Vector3& target) {
    if (m_weapons == nullptr) {
        return;
    }
    const std::vector<Ref<GameObject>>& weapons = m_weapons->Weapons;
    // A weapon model holds many parts; its guns are searched for again only when an entry's object
    // changes.
    if (m_aimedWeapons.size() != weapons.size()) {
        // A change in the list's length throws away the whole cache; the empty entries then differ
        // from any real weapon and are filled below.
        m_aimedWeapons.assign(weapons.size(), Ref<GameObject>());
        m_aimedGuns.assign(weapons.size(), {});
    }
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        GameObject* weapon = weapons[i].get();
        // Only a change of the weapon object triggers a search, so a gun added to the same weapon
        // later is missed until TellShots empties the cache.
        if (weapon != m_aimedWeapons[i].get()) {
            m_aimedWeapons[i] = weapon;
            m_aimedGuns[i].clear();
            if (weapon != nullptr) {
                for (Gun* gun : weapon->GetComponentsInChildren<Gun>(true)) {
                    m_aimedGuns[i].emplace_back(gun);
                }
            }
        }
        for (const Ref<Gun>& aimed : m_aimedGuns[i]) {
            // A cached reference may have lost its gun, so it is tested on each use.
            if (Gun* gun = aimed.get()) {
                gun->AimPoint = target;
            }
        }
    }
}

// Works out the wanted direction in world axes. Injected movement replaces the axes entirely, and
// with a camera the axes are relative to its view rather than to the body.
void ThirdPersonInput::StepMovement() {
    Vector3 move{0.0f};
    if (m_injected) {
        move = *m_injected;
    } else {
        const float h = Axis("Horizontal");
        const float v = Axis("Vertical");
        Vector3 forward = transform().forward();
        Vector3 right = transform().right();
        if (const ThirdPersonCamera* camera = Camera.get()) {
            forward = camera->heading();
            // This is the forward direction turned a quarter to the right on the ground: (0, 0, 1)
            // gives (1, 0, 0).
            right = Vector3(forward.z, 0.0f, -forward.x);
        }
        move = right * h + forward * v;
    }
    move.y = 0.0f;
    // Both axes at 1 give a length of about 1.41, which is cut to 1 so that diagonals are no
    // faster. Shorter input, such as half a stick, keeps its length.
    m_local = Vec3::ClampMagnitude(move, 1.0f);
    m_motor->SetMovement(m_local, Held("Run"));
}

void ThirdPersonInput::StepWeapons() {
    if (!WeaponKeys || Source != InputSource::Player) {
        return;
    }
    for (int i = 0; i < kWeaponKeys; ++i) {
        // Key 1 gives index 0 and key 7 gives index 6; inputWeapon ignores those beyond the list.
        if (Input::GetKeyDown(kWeaponKeyCodes[i])) {
            inputWeapon(i);
        }
    }
}

void ThirdPersonInput::StepReload() {
    if (Pressed("Reload") && m_weapons != nullptr) {
        m_weapons->Reload();
    }
}

void ThirdPersonInput::StepRoll() {
    // Crouch pressed on the run is a roll.
    if (Pressed("Crouch") && Held("Run") && Vec3::SqrMagnitude(m_local) > 0.04f) {
        if (m_motor->Roll()) {
            // Cleared so that StepCrouch, later in this frame, does not ask for a crouch during
            // the roll.
            m_crouchToggle = false;
        }
    }
}

void ThirdPersonInput::StepAttack() {
    // While a grenade is aimed, Fire belongs to StepGrenade, which throws with it.
    if (m_weapons == nullptr || (m_grenades != nullptr && m_grenades->isAiming())) {
        return;
    }
    // Guarding needs a melee weapon or bare hands, and leaves no hand free to fire.
    m_motor->SetBlocking(Held("Block") && m_weapons->currentGun() == nullptr);
    if (m_motor->isBlocking()) {
        return;
    }
    // Fire is asked for on every frame the button is held, whereas a melee attack needs a new
    // press each time.
    if (Held("Fire")) {
        m_weapons->Fire();
    }
    if (Pressed("Melee")) {
        m_weapons->Attack();
    }
}

void ThirdPersonInput::StepGrenade() {
    if (m_grenades == nullptr) {
        return;
    }
    if (Pressed("Grenade")) {
        TakeGrenade();
    }
    if (Pressed("Cancel")) {
        CancelGrenade();
    }
    if (m_grenades->isAiming()) {
        m_grenades->SetTarget(m_motor->BodyTarget);
        // A throw comes either from letting go of the grenade button or from Fire. StepAttack has
        // already stood aside in this frame, so the press that throws does not shoot as well;
        // swapping the two steps would put that at risk.
        if (Released("Grenade") || Pressed("Fire")) {
            m_grenades->Throw();
        }
    }
}

void ThirdPersonInput::StepCrouch() {
    if (Pressed("Crouch") && !m_motor->isRolling() && !(Held("Run") && Vec3::SqrMagnitude(m_local) > 0.04f)) {
        m_crouchToggle = !m_crouchToggle;
    }
    // The toggle is sent every frame, not only when it changes, so anything that should make the
    // character stand for good must clear m_crouchToggle too.
    m_motor->SetCrouching(m_crouchToggle);
}

bool ThirdPersonInput::StepClimb() {
    // TryClimb is only attempted on a fresh press, and its result keeps StepJump from spending the
    // same press on a jump.
    return Pressed("Jump") && m_motor->TryClimb();
}

void ThirdPersonInput::StepCover() {
    if (Pressed("Cover")) {
        m_motor->ToggleCover();
    }
}

void ThirdPersonInput::StepJump(const bool climbed) {
    if (!climbed && Pressed("Jump")) {
        if (m_crouchToggle) {
            // Without clearing the toggle, StepCrouch would put the character back into a crouch
            // on the next frame.
            m_crouchToggle = false;
            m_motor->SetCrouching(false);
        }
        m_motor->Jump();
    }
}

void ThirdPersonInput::FollowOwner() {
    // Until a first valid update arrives, the copy is left as it is instead of being given empty
    // state.
    if (!m_received.any) {
        return;
    }
    const int f = m_received.flags;
    m_motor->ApplyRemoteState(m_received.move, (f & kCrouching) != 0, (f & kRolling) != 0,
                              (f & kInCover) != 0, (f & kClimbing) != 0, (f & kGrounded) != 0,
                              (f & kRunning) != 0);
    // Selecting only on a difference avoids a new Select call every frame, since the same received
    // state is applied again until another update replaces it.
    if (m_weapons != nullptr && m_weapons->current() != m_received.weapon) {
        m_weapons->Select(m_received.weapon);
    }
}

// The owner writes three values: movement, flags, weapon. ReadStream takes them in the same order
// and with the same types, so both sides must change together. Missing parts are written as zeros
// rather than left out, which keeps the count at three.
void ThirdPersonInput::OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo&) {
    if (stream.isWriting()) {
        int flags = 0;
        if (m_motor != nullptr) {
            flags |= m_motor->isCrouching() ? kCrouching : 0;
            flags |= m_motor->isRolling() ? kRolling : 0;
            flags |= m_motor->isInCover() ? kInCover : 0;
            flags |= m_motor->isClimbing() ? kClimbing : 0;
            flags |= m_motor->isGrounded() ? kGrounded : 0;
            flags |= m_motor->isRunning() ? kRunning : 0;
            flags |= m_motor->isAiming() ? kAiming : 0;
        }
        const Vector3 move = m_motor != nullptr ? m_motor->localMovement() : Vector3(0.0f);
        stream.SendNext(Value(move));
        stream.SendNext(Value(static_cast<std::int32_t>(flags)));
        stream.SendNext(Value(static_cast<std::int32_t>(m_weapons != nullptr ? m_weapons->current() : 0)));
        return;
    }
    if (!ReadStream(stream)) {
        Debug::LogWarning("An input update that was short or out of range was refused on " +
                          gameObject().name());
    }
}

// Accepts an update whole or not at all: on any refusal m_received keeps the last good state and
// the copy goes on following that.
bool ThirdPersonInput::ReadStream(RelayStream& stream) {
    // With 5 values and the position at 3, only two remain, so they are read off and the update is
    // refused.
    if (stream.Count() < stream.readPosition() + 3) {
        while (stream.readPosition() < stream.Count()) {
            stream.ReceiveNext();
        }
        return false;
    }
    // All three are taken before any is checked, so a refused update still moves the position past
    // its own values.
    const Value move = stream.ReceiveNext();
    const Value flags = stream.ReceiveNext();
    const Value weapon = stream.ReceiveNext();
    const Vector3* moveValue = move.Get<Vector3>();
    const std::int32_t* flagsValue = flags.Get<std::int32_t>();
    const std::int32_t* weaponValue = weapon.Get<std::int32_t>();
    if (moveValue == nullptr || flagsValue == nullptr || weaponValue == nullptr) {
        return false;
    }
    // Without a weapon holder the limit is 0, so only weapon 0 is accepted, which is what an owner
    // without one sends.
    const int weapons = m_weapons != nullptr ? m_weapons->count() : 0;
    if (!std::isfinite(moveValue->x) || !std::isfinite(moveValue->y) || !std::isfinite(moveValue->z) ||
        (*flagsValue & ~kAllFlags) != 0 || *weaponValue < 0 || *weaponValue > weapons ||
        *weaponValue > kMaxWeaponIndex) {
        return false;
    }
    m_received = {*moveValue, *flagsValue, *weaponValue, true};
    return true;
}

}  // namespace sky
