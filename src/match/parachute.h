#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace sky {
class AudioClip;
class GameObject;
class Rigidbody;
}  // namespace sky

// The skydiving rig: a jumper that flies forward at 16 units a second from its jump to its switch-off,
// shows its altitude (its local height) in a bar and a read-out, offers the open button below 200,
// opens the parachute by itself below 130 and lands when its ground detector (checar_solo) touches
// the ground; 3 seconds after the landing the jumper and its follower are switched off. Space dives
// and S glides (the jumper's clips "queda_mergulho" and "queda_flyn").
class parachute : public sky::Behaviour {
public:
    std::string TypeName() const override { return "parachute"; }

    static constexpr float kForward = 16.0f;
    static constexpr float kButtonHeight = 200.0f;
    static constexpr float kAutoOpenHeight = 130.0f;
    static constexpr float kOpenDrag = 6.0f;

    sky::Rigidbody* rb = nullptr;
    sky::Ref<sky::GameObject> controlador;
    sky::Ref<sky::GameObject> boneco1;
    sky::Ref<sky::GameObject> boneco2;
    sky::Ref<sky::GameObject> cameravoo;
    sky::Ref<sky::GameObject> cameraparachute;
    sky::Ref<sky::GameObject> cameramestre;
    sky::Ref<sky::GameObject> iconpular;
    sky::Ref<sky::GameObject> iconparachute;
    sky::Ref<sky::GameObject> botaoabrirparachute;
    sky::Ref<sky::Slider> barrasalto;
    sky::Ref<sky::Text> kmtx;
    sky::Ref<sky::GameObject> seguidor;
    sky::Ref<sky::AudioSource> somaviao;
    sky::Ref<sky::GameObject> saltadoranima;
    sky::Ref<sky::GameObject> pacoteSalto;
    sky::Ref<sky::GameObject> pacotegameplay;
    // Played where the canopy opens.
    std::shared_ptr<const sky::AudioClip> somabertura;
    int aberto1 = 0;
    int pode = 0;
    int pode1 = 0;

    parachute();

    void Start() override;
    void Update() override;

    // The open button: opens and pushes the jumper forward for one frame.
    void abrir_paraquedas();
    void abrir();
    void OpenParachute();
    // The landing, reported by the ground detector.
    void solo1();

private:
    sky::Routine desligar();
    void Open();
    void Push(float speed);
    float Height() const;
    void Set(const sky::Ref<sky::GameObject>& object, bool on) const;
};
