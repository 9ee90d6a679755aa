/*
 * Runs a character's descent from free fall through the open parachute to the landing. The owner
 * keeps the phase in the store under a key made from side; button operations and Land only write
 * it there, and Update reads it back and applies cameras, controls, gravity and drift. Other
 * clients follow the phase they receive, through the motor if there is one or else through the
 * serialized view. Start must run first, because it fills heroi and side and resets the stored
 * phase. LateUpdate then poses the bones for the phase.
 */
#include "match/CharacterDescent.h"

#include "charkit/CharacterModel.h"
#include "charkit/CharacterMotor.h"
#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Store.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/HumanoidRig.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayTransformView.h"
#include "platform/relay/RelayView.h"

namespace {

constexpr float kGroundHeight = 390.0f;
// In local height. ShowHeight adds 390, so the canopy opens by itself just below a displayed 90,
// half of the slider's 180.
constexpr float kAutoOpenHeight = -300.0f;
constexpr float kDrift = 3.0f;

bool IsGround(const sky::GameObject* object) {
    return object != nullptr && object->CompareTag("Ground");
}

}  // namespace

CharacterDescent::CharacterDescent() {
    RegisterOperation("chamarparachute", &CharacterDescent::chamarparachute);
    RegisterOperation("saltar", &CharacterDescent::saltar);
}

std::string CharacterDescent::StepKey() const {
    // Start and Update write nomeator from side, so it parses as a number. The empty case gives
    // key 0, since std::stoi would throw on an empty string.
    return StoreKeys::StepKey(std::stoi(nomeator.empty() ? std::string("0") : nomeator));
}

bool CharacterDescent::isLocalPlayer() const {
    const sky::RelayView* view = relayView();
    // Narrower than owned(): a bot run by this client is owned but not the local player, so it
    // gets movement and landing but no cameras or controls. Without a network view the character
    // counts as this client's own.
    return tipobot == 0 && (view == nullptr || view->isMine());
}

bool CharacterDescent::owned() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

int CharacterDescent::phase() const {
    // The owner's phase comes from the store, a copy's from the network. Code that acts on the
    // phase should ask here and not read either field directly.
    return owned() ? passo : passo2;
}

void CharacterDescent::Start() {
    if (!heroi) {
        heroi = &gameObject();
    }
    m_motor = gameObject().GetComponent<sky::CharacterMotor>();
    // A negative side means none was assigned. The motor's side number comes first, then the view
    // ID, then 0; the result also selects the store key, so characters that share a side share a
    // phase.
    if (side < 0) {
        const sky::RelayView* view = relayView();
        side = m_motor != nullptr ? m_motor->sideNumber() : (view != nullptr ? view->viewID() : 0);
    }
    if (m_motor != nullptr) {
        // The callback captures a Ref and tests it before use, in case the hook fires when the
        // character is gone. The m_landed test keeps a second ground contact from landing it
        // again.
        sky::Ref<CharacterDescent> self(this);
        m_groundHook = m_motor->TriggerHook("Ground").Subscribe([self](sky::Collider& /*ground*/) {
            if (self && self->owned() && !self->m_landed) {
                self->Land();
            }
        });
    }
    if (altura_slider) {
        altura_slider->SetMaxValue(180.0f);
    }
    altura1 = 180.0f;
    nomeator = std::to_string(side);
    // Overwrites any phase already stored under this key; otherwise Update would read that one
    // back and could skip the fall.
    sky::Store::SetInt(StepKey(), kFalling);
    if (!isLocalPlayer()) {
        // Another player's copy or a bot: its cameras and descent controls never show here.
        for (const auto* object : {&cameraparachute, &cameraparachute2, &controlavoo, &botaoparaquedas,
                                   &minipara, &miniPulo, &saltaUI, &cameraminimap1, &minimap1, &ownUI}) {
            Set(*object, false);
        }
        SetCamera1(false);
        if (camera1) {
            camera1->gameObject().SetActive(false);
        }
    }
}

void CharacterDescent::OnDestroy() {
    m_groundHook = {};
}

void CharacterDescent::chamarparachute() {
    // Only the request is written here; the canopy appears when Update next reads the store.
    sky::Store::SetInt(StepKey(), kParachute);
    // The automatic opening requires podeabrir to be 0, so 2 keeps it from firing again once
    // landing has hidden the canopy.
    podeabrir = 2;
}

void CharacterDescent::saltar() {
    sky::Store::SetInt(StepKey(), kParachute);
}

void CharacterDescent::Set(const sky::Ref<sky::GameObject>& object, const bool on) const {
    // Update repeats these calls every frame, so an object is touched only when its state really
    // differs. An unset reference is skipped.
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void CharacterDescent::ForLocal(const sky::Ref<sky::GameObject>& object, const bool on) const {
    // For screen controls. Things that other players must see on the character, such as the canopy
    // and accessories, go through Set instead.
    if (isLocalPlayer()) {
        Set(object, on);
    }
}

void CharacterDescent::SetCamera1(const bool on) const {
    if (camera1 && camera1->enabled() != on) {
        camera1->SetEnabled(on);
    }
}

void CharacterDescent::ShowHeight() {
    if (altura1 > 0.0f) {
        alturaatual = heroi->transform().localPosition().y;
        // A local height of -300 shows as 90, and -390 shows as 0.
        altura1 = alturaatual + kGroundHeight;
    }
    if (altura_slider) {
        altura_slider->SetValue(altura1);
    }
    if (alturatx) {
        alturatx->SetText(sky::FormatArg(altura1).ToString() + " m");
    }
}

void CharacterDescent::MoveForward(const float speed) {
    // A copy whose transform is synchronised already follows its owner's drift.
    if (!owned() && gameObject().GetComponent<sky::RelayTransformView>() != nullptr) {
        return;
    }
    // The owner moves the character itself, while a copy without a synchronised transform moves
    // heroi, which may be a separate object.
    sky::Transform& moved = owned() ? transform() : heroi->transform();
    const sky::Vector3 step = moved.forward() * (speed * sky::Time::deltaTime());
    sky::CharacterController* controller = gameObject().GetComponent<sky::CharacterController>();
    // The controller can only move its own object, so it is used when that is the one being moved;
    // a separate heroi is placed directly.
    if (controller != nullptr && &moved == &transform()) {
        controller->Move(step);
    } else {
        moved.SetPosition(moved.position() + step);
    }
}

void CharacterDescent::Fall() {
    if (m_motor != nullptr) {
        // The kit's motor falls under the gravity set here.
        m_motor->Gravity = Gravity;
        return;
    }
    // Without a motor only the owner integrates the fall; copies get their height from elsewhere
    // or stay put.
    if (!owned()) {
        return;
    }
    sky::CharacterController* controller = gameObject().GetComponent<sky::CharacterController>();
    if (controller != nullptr && controller->isGrounded() && m_fallSpeed < 0.0f) {
        // Stops the speed from building up while the character stands, yet keeps a slight downward
        // push so the controller stays in contact. With Gravity 18 and a 0.02 second frame the
        // speed becomes -1.36, a step of about -0.027.
        m_fallSpeed = -1.0f;
    }
    m_fallSpeed -= Gravity * sky::Time::deltaTime();
    const sky::Vector3 step(0.0f, m_fallSpeed * sky::Time::deltaTime(), 0.0f);
    if (controller != nullptr) {
        controller->Move(step);
    } else {
        transform().SetPosition(transform().position() + step);
    }
}

void CharacterDescent::Update() {
    const bool local = isLocalPlayer();
    const bool mine = owned();
    alturaatual = heroi->transform().localPosition().y;
    altura1 = kGroundHeight - alturaatual;
    if (altura1 < 20.0f) {
        Gravity = 18.0f;
    }
    nomeator = std::to_string(side);

    // Opens the canopy for an owner who has not asked for it. This comes before the store is read
    // below, so the new phase already counts in this frame.
    if (mine && !(parachute && parachute->activeSelf()) && podeabrir == 0 &&
        heroi->transform().localPosition().y < kAutoOpenHeight) {
        sky::Store::SetInt(StepKey(), kParachute);
        podeabrir = 2;
    }
    // A copy that becomes ours (the room's bots when the master changes) carries on from the phase its
    // last owner streamed: this client's own step for it never saw the fall go on.
    if (mine && m_wasCopy && passo2 > sky::Store::GetInt(StepKey(), 0)) {
        // Only a higher phase is taken over, so a handover cannot set the descent back.
        sky::Store::SetInt(StepKey(), passo2);
    }
    // Updated after the test above, so a change of owner is noticed in exactly one frame.
    m_wasCopy = !mine;
    passo = sky::Store::GetInt(StepKey(), 0);
    // With a motor, the phase travels through it: the owner publishes passo, and a copy's passo2
    // is replaced by what the motor received.
    if (m_motor != nullptr) {
        if (mine) {
            m_motor->Phase = passo;
        } else {
            passo2 = m_motor->receivedPhase();
        }
    }
    // Fixed for the rest of this Update. A key press or a landing below changes the store, and the
    // matching phase block runs in the next frame.
    const int now = phase();

    // With the cursor locked for the look, the open button is also on the keyboard.
    if (now == kFalling && esperando == 0 && local && mine && sky::Input::GetKeyDown(sky::KeyCode::Space)) {
        chamarparachute();
    }
    // Free fall. The controls are for the local player, but the accessories are hidden on every
    // copy.
    if (now == kFalling && esperando == 0) {
        ForLocal(botaoparaquedas, true);
        ForLocal(miniPulo, true);
        ForLocal(controlavoo, true);
        ForLocal(saltaUI, true);
        ForLocal(minipara, false);
        for (const auto* accessory : {&esconde, &sapato1, &sapato2, &oculos, &mascaras}) {
            Set(*accessory, false);
        }
        if (local) {
            Set(cameraparachute, true);
            SetCamera1(false);
        }
        // Set again each frame, replacing the value chosen at the top of Update; Fall uses
        // whatever Gravity holds at the end.
        Gravity = 0.1f;
        MoveForward(kDrift);
        ShowHeight();
    }
    if (now == kParachute) {
        ForLocal(controlavoo, false);
        for (const auto* accessory : {&esconde, &sapato1, &sapato2, &oculos, &mascaras}) {
            Set(*accessory, true);
        }
        if (local) {
            Set(cameraparachute, false);
            Set(cameraparachute2, true);
            SetCamera1(false);
        }
        // Not limited to the local player, so everyone sees the open canopy.
        Set(parachute, true);
        Gravity = 0.2f;
        ShowHeight();
        ForLocal(botaoparaquedas, false);
        ForLocal(miniPulo, false);
        ForLocal(minipara, true);
        ForLocal(saltaUI, true);
        MoveForward(kDrift);
    }
    if (local) {
        Set(cameraminimap1, true);
        Set(minimap1, true);
    }
    // With esperando at 1 the falling phase is on hold: the blocks above are skipped, the main
    // camera shows and the full gravity applies.
    if (esperando == 1 && now == kFalling) {
        if (local) {
            SetCamera1(true);
        }
        Gravity = 18.0f;
    }
    // Standing on something that is not the ground (a roof, another character) ends the descent too:
    // nobody hangs under an open parachute on a roof.
    if (mine && now == kParachute && (m_landed || Standing() || StoppedSinking())) {
        // Must come after the canopy block, which sets Gravity to 0.2; Land's 18 then holds for
        // this frame's Fall.
        Land();
    }
    if (now == kLanded) {
        Set(parachute, false);
        // Also after a landing straight from the free fall, which never showed the canopy's phase.
        ForLocal(controlavoo, false);
        ForLocal(botaoparaquedas, false);
        ForLocal(saltaUI, false);
        ForLocal(minipara, false);
        ForLocal(miniPulo, false);
        // Landed straight from the free fall (on a roof, or where nobody jumps): its controls go too.
        ForLocal(botaoparaquedas, false);
        ForLocal(controlavoo, false);
        // Land runs only for the owner, so a copy records its landing here, once. If this client
        // later takes the character over, it is already marked as landed.
        if (!mine && !m_landed) {
            m_landed = true;
            Gravity = 18.0f;
        }
    }
    PlaySounds(now);
    Fall();
}

void CharacterDescent::LateUpdate() {
    // Runs after Update, so the phase and the animation's bone rotations for the frame are already
    // in place.
    Pose(phase());
}

void CharacterDescent::Pose(const int now) {
    const bool falling = now == kFalling && esperando == 0;
    if (!falling && now != kParachute) {
        return;
    }
    // Looked for below the character only while the descent poses it, and again only when gone.
    if (!m_model || !m_model->transform().IsChildOf(transform())) {
        m_model = gameObject().GetComponentInChildren<sky::CharacterModel>(true);
    }
    sky::CharacterModel* model = m_model.get();
    if (model == nullptr) {
        return;
    }
    // After the kit's poser: the descent's pose wins while it lasts.
    const auto set = [model](sky::HumanBodyBones bone, const sky::Vector3& euler) {
        // A bone the model lacks is skipped, so a partial rig still takes the rest of the pose.
        if (sky::Transform* t = model->bone(bone)) {
            t->SetLocalRotation(sky::Quat::Euler(euler.x, euler.y, euler.z));
        }
    };
    // Both branches set the same nine bones, so nothing from the fall pose remains under the
    // canopy: the hips go from 80 degrees back to 0 and the upper arms from 30 to 150, mirrored by
    // sign. A bone added to one branch needs a value in the other.
    if (falling) {
        set(sky::HumanBodyBones::Hips, {80.0f, 0.0f, 0.0f});
        set(sky::HumanBodyBones::LeftUpperArm, {0.0f, 0.0f, 30.0f});
        set(sky::HumanBodyBones::RightUpperArm, {0.0f, 0.0f, -30.0f});
        set(sky::HumanBodyBones::LeftLowerArm, {0.0f, 0.0f, 25.0f});
        set(sky::HumanBodyBones::RightLowerArm, {0.0f, 0.0f, -25.0f});
        set(sky::HumanBodyBones::LeftUpperLeg, {15.0f, 0.0f, -12.0f});
        set(sky::HumanBodyBones::RightUpperLeg, {15.0f, 0.0f, 12.0f});
        set(sky::HumanBodyBones::LeftLowerLeg, {35.0f, 0.0f, 0.0f});
        set(sky::HumanBodyBones::RightLowerLeg, {35.0f, 0.0f, 0.0f});
    } else {
        set(sky::HumanBodyBones::Hips, {0.0f, 0.0f, 0.0f});
        set(sky::HumanBodyBones::LeftUpperArm, {0.0f, 0.0f, 150.0f});
        set(sky::HumanBodyBones::RightUpperArm, {0.0f, 0.0f, -150.0f});
        set(sky::HumanBodyBones::LeftLowerArm, {0.0f, 0.0f, 10.0f});
        set(sky::HumanBodyBones::RightLowerArm, {0.0f, 0.0f, -10.0f});
        set(sky::HumanBodyBones::LeftUpperLeg, {-10.0f, 0.0f, 0.0f});
        set(sky::HumanBodyBones::RightUpperLeg, {5.0f, 0.0f, 0.0f});
        set(sky::HumanBodyBones::LeftLowerLeg, {15.0f, 0.0f, 0.0f});
        set(sky::HumanBodyBones::RightLowerLeg, {10.0f, 0.0f, 0.0f});
    }
}

void CharacterDescent::PlaySounds(const int now) {
    // Sounds react to a change of phase only; without this the canopy sound would restart every
    // frame.
    if (now == m_lastPhase) {
        return;
    }
    m_lastPhase = now;
    if (sky::AudioSource* wind = windSound.get()) {
        const bool falling = now == kFalling && esperando == 0 && isLocalPlayer();
        if (falling && !wind->isPlaying()) {
            wind->Play();
        } else if (!falling && wind->isPlaying()) {
            wind->Stop();
        }
    }
    // Has no local check, so other players' canopies are heard opening too.
    if (now == kParachute && parachuteSound) {
        parachuteSound->Play();
    }
}

bool CharacterDescent::StoppedSinking() {
    // Under an open canopy a character always sinks; one that has held its height for a second stands
    // on something the ground test missed (a copy taken over in the air, a ledge), and has landed.
    constexpr float kWindow = 1.0f;
    constexpr float kSink = 0.05f;
    const float y = transform().position().y;
    // A negative age means no height has been noted yet. Otherwise the second restarts whenever
    // the character has sunk more than 0.05 below the noted height: from -320, reaching -320.06
    // restarts it, while staying at -320.03 for a second counts as landed.
    if (m_sinkAge < 0.0f || y < m_sinkFrom - kSink) {
        m_sinkFrom = y;
        m_sinkAge = 0.0f;
        return false;
    }
    m_sinkAge += sky::Time::deltaTime();
    return m_sinkAge >= kWindow;
}

bool CharacterDescent::Standing() const {
    // The motor's answer is final when there is one; with neither motor nor controller the
    // character never counts as standing.
    if (m_motor != nullptr) {
        return m_motor->isGrounded();
    }
    const sky::CharacterController* controller = gameObject().GetComponent<sky::CharacterController>();
    return controller != nullptr && controller->isGrounded();
}

void CharacterDescent::Land() {
    Gravity = 18.0f;
    // Callers must check ownership first, since this writes the stored phase. The flag makes later
    // ground contacts do nothing.
    m_landed = true;
    sky::Store::SetInt(StepKey(), kLanded);
    Set(parachute, false);
    if (isLocalPlayer()) {
        Set(cameraparachute, false);
        Set(cameraparachute2, false);
        SetCamera1(true);
    }
}

void CharacterDescent::OnTriggerEnter(sky::Collider& other) {
    // Ground can be met as a trigger or as a controller hit, so both callbacks apply the same
    // test. Surfaces without the "Ground" tag are left to the standing checks in Update.
    if (!m_landed && IsGround(&other.gameObject()) && owned()) {
        Land();
    }
}

void CharacterDescent::OnControllerColliderHit(const sky::ControllerColliderHit& hit) {
    if (!m_landed && IsGround(hit.gameObject) && owned()) {
        Land();
    }
}

void CharacterDescent::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    if (stream.isWriting()) {
        // One integer is written and one read. Any value added must be sent and received in the
        // same order.
        stream.SendNext(passo);
    } else {
        passo2 = stream.ReceiveNext().AsInt();
    }
}
