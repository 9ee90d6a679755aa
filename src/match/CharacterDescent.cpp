#include "match/CharacterDescent.h"

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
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
    return StoreKeys::StepKey(std::stoi(nomeator.empty() ? std::string("0") : nomeator));
}

bool CharacterDescent::isLocalPlayer() const {
    const sky::RelayView* view = relayView();
    return tipobot == 0 && (view == nullptr || view->isMine());
}

int CharacterDescent::phase() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine() ? passo : passo2;
}

void CharacterDescent::Start() {
    if (!heroi) {
        heroi = &gameObject();
    }
    if (side < 0) {
        const sky::RelayView* view = relayView();
        side = view != nullptr ? view->viewID() : 0;
    }
    if (altura_slider) {
        altura_slider->SetMaxValue(180.0f);
    }
    altura1 = 180.0f;
    nomeator = std::to_string(side);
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

void CharacterDescent::chamarparachute() {
    sky::Store::SetInt(StepKey(), kParachute);
    podeabrir = 2;
}

void CharacterDescent::saltar() {
    sky::Store::SetInt(StepKey(), kParachute);
}

void CharacterDescent::Set(const sky::Ref<sky::GameObject>& object, const bool on) const {
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void CharacterDescent::ForLocal(const sky::Ref<sky::GameObject>& object, const bool on) const {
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
    const bool owned = relayView() == nullptr || relayView()->isMine();
    if (!owned && gameObject().GetComponent<sky::RelayTransformView>() != nullptr) {
        return;
    }
    sky::Transform& moved = isMine() || relayView() == nullptr ? transform() : heroi->transform();
    const sky::Vector3 step = moved.forward() * (speed * sky::Time::deltaTime());
    if (sky::CharacterController* controller = gameObject().GetComponent<sky::CharacterController>();
        controller != nullptr && &moved == &transform()) {
        controller->Move(step);
    } else {
        moved.SetPosition(moved.position() + step);
    }
}

void CharacterDescent::Fall() {
    const bool owned = relayView() == nullptr || relayView()->isMine();
    if (!owned) {
        return;
    }
    sky::CharacterController* controller = gameObject().GetComponent<sky::CharacterController>();
    if (controller != nullptr && controller->isGrounded() && m_fallSpeed < 0.0f) {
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
    const bool owned = relayView() == nullptr || relayView()->isMine();
    alturaatual = heroi->transform().localPosition().y;
    altura1 = kGroundHeight - alturaatual;
    if (altura1 < 20.0f) {
        Gravity = 18.0f;
    }
    nomeator = std::to_string(side);

    if (owned && !(parachute && parachute->activeSelf()) && podeabrir == 0 &&
        heroi->transform().localPosition().y < kAutoOpenHeight) {
        sky::Store::SetInt(StepKey(), kParachute);
        podeabrir = 2;
    }
    passo = sky::Store::GetInt(StepKey(), 0);
    const int now = phase();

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
    if (esperando == 1 && now == kFalling) {
        if (local) {
            SetCamera1(true);
        }
        Gravity = 18.0f;
    }
    if (now == kLanded) {
        Set(parachute, false);
        ForLocal(saltaUI, false);
        ForLocal(minipara, false);
        ForLocal(miniPulo, false);
        if (!owned && !m_landed) {
            m_landed = true;
            Gravity = 18.0f;
        }
    }
    PlaySounds(now);
    Fall();
}

void CharacterDescent::PlaySounds(const int now) {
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
    if (now == kParachute && parachuteSound) {
        parachuteSound->Play();
    }
}

void CharacterDescent::Land() {
    Gravity = 18.0f;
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
    if (IsGround(&other.gameObject()) && (relayView() == nullptr || relayView()->isMine())) {
        Land();
    }
}

void CharacterDescent::OnControllerColliderHit(const sky::ControllerColliderHit& hit) {
    if (!m_landed && IsGround(hit.gameObject) && (relayView() == nullptr || relayView()->isMine())) {
        Land();
    }
}

void CharacterDescent::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    if (stream.isWriting()) {
        stream.SendNext(passo);
    } else {
        passo2 = stream.ReceiveNext().AsInt();
    }
}
