#pragma once

#include <string>

#include "core/zk_RelayHelper.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/physics/Collider.h"
#include "platform/relay/RelayStream.h"

namespace sky {
class AudioSource;
class Camera;
class CharacterModel;
class CharacterMotor;
class Collider;
class GameObject;
class Slider;
class Text;
struct ControllerColliderHit;
}  // namespace sky

// The descent of one third-person character, from the jump to the landing: falling (phase 0),
// parachute open (3), landed (4), kept in the store under "passo" + the character's side number and
// streamed to the other clients. The phase sets the character's gravity, forward drift, cameras,
// accessories and descent controls. Cameras and controls belong to the local player's own character
// only: a bot (`tipobot` 1) or another player's copy never takes the view.
//
// On a character of the kit the motor falls under the gravity this sets, streams the phase and reports
// the landing contact; a character without a motor falls under this component's own integration of
// the gravity and streams the phase itself. While falling and under the parachute the model is posed
// for the descent: spread out face down, then hanging under the canopy.
class CharacterDescent : public zk_RelayHelper, public sky::RelayObservable {
public:
    std::string TypeName() const override { return "CharacterDescent"; }

    static constexpr int kFalling = 0;
    static constexpr int kParachute = 3;
    static constexpr int kLanded = 4;

    int tipobot = 0;
    int esperando = 0;
    int passo = 0;
    int passo2 = 0;
    int podeabrir = 0;
    float altura1 = 0.0f;
    float alturaatual = 0.0f;
    std::string nomeator;
    // The side number that keys the descent phase; -1 takes the character's view id, which no other
    // character shares.
    int side = -1;
    float Gravity = 10.0f;

    sky::Ref<sky::GameObject> heroi;
    sky::Ref<sky::GameObject> parachute;
    sky::Ref<sky::GameObject> esconde;
    sky::Ref<sky::GameObject> sapato1;
    sky::Ref<sky::GameObject> sapato2;
    sky::Ref<sky::GameObject> oculos;
    sky::Ref<sky::GameObject> mascaras;
    sky::Ref<sky::GameObject> cameraparachute;
    sky::Ref<sky::GameObject> cameraparachute2;
    sky::Ref<sky::Camera> camera1;
    sky::Ref<sky::GameObject> controlavoo;
    sky::Ref<sky::GameObject> botaoparaquedas;
    sky::Ref<sky::GameObject> minipara;
    sky::Ref<sky::GameObject> miniPulo;
    sky::Ref<sky::GameObject> saltaUI;
    sky::Ref<sky::GameObject> cameraminimap1;
    sky::Ref<sky::GameObject> minimap1;
    sky::Ref<sky::Slider> altura_slider;
    sky::Ref<sky::Text> alturatx;
    // The character's own interface (the descent panel's canvas) and its sounds: the wind of the free
    // fall and the parachute's opening.
    sky::Ref<sky::GameObject> ownUI;
    sky::Ref<sky::AudioSource> windSound;
    sky::Ref<sky::AudioSource> parachuteSound;

    CharacterDescent();

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnControllerColliderHit(const sky::ControllerColliderHit& hit) override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    // The open-parachute button: opens it and rules out the automatic opening.
    void chamarparachute();
    // Opens the parachute.
    void saltar();

    // The phase in effect: the store's on the owner, the streamed one on a copy.
    int phase() const;
    std::string StepKey() const;
    // Whether this is the local player's own character, the one whose cameras and controls show.
    bool isLocalPlayer() const;
    // The fall speed of the built-in integration (units per second, down is negative).
    float fallSpeed() const { return m_fallSpeed; }

private:
    void Land();
    void ShowHeight();
    void MoveForward(float speed);
    void Fall();
    void Set(const sky::Ref<sky::GameObject>& object, bool on) const;
    void SetCamera1(bool on) const;
    void ForLocal(const sky::Ref<sky::GameObject>& object, bool on) const;

    void PlaySounds(int now);
    void Pose(int now);
    bool owned() const;
    bool Standing() const;
    bool StoppedSinking();

    float m_fallSpeed = 0.0f;
    bool m_landed = false;
    // Held here as another client's copy until now (a new master takes over the room's bots).
    bool m_wasCopy = false;
    // Height and seconds since the canopy last sank (negative: not yet measured).
    float m_sinkFrom = 0.0f;
    float m_sinkAge = -1.0f;
    int m_lastPhase = -1;
    sky::CharacterMotor* m_motor = nullptr;
    sky::Ref<sky::CharacterModel> m_model;
    sky::Subscription m_groundHook;
};
