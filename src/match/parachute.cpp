/*
 * Runs a jump from free fall to landing as a small state machine kept in aberto1: 0 while falling,
 * 1 once Open has run, 2 after solo1. Update reads the jumper's height each frame, refreshes the
 * displays, moves the jumper and opens the canopy if nobody has. Open and solo1 swap the figures
 * and cameras, and solo1 also exchanges the jump package for the gameplay package. The field pode
 * follows the same stages, while pode1 remembers that the open button was offered.
 */
#include "match/parachute.h"

#include "lobby/zk_UtilityHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

parachute::parachute() {
    RegisterOperation("abrir_paraquedas", &parachute::abrir_paraquedas);
    RegisterOperation("abrir", &parachute::abrir);
    RegisterOperation("OpenParachute", &parachute::OpenParachute);
    RegisterOperation("solo1", &parachute::solo1);
}

void parachute::Start() {
    rb = gameObject().GetComponent<sky::Rigidbody>();
    if (barrasalto) {
        // The height at the start becomes the full end of the bar, so the bar empties as the
        // jumper descends.
        barrasalto->SetMaxValue(Height());
    }
}

float parachute::Height() const {
    // Without a controlador the height reads as 0, which Update treats like any other height below
    // the limits.
    return controlador ? controlador->transform().localPosition().y : 0.0f;
}

void parachute::Set(const sky::Ref<sky::GameObject>& object, const bool on) const {
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void parachute::Push(const float speed) {
    if (controlador) {
        sky::Transform& jumper = controlador->transform();
        // Scaling by the frame time keeps the speed independent of the frame rate: 16 units a
        // second over a 0.02 second frame is a step of 0.32.
        jumper.SetPosition(jumper.position() + jumper.forward() * (speed * sky::Time::deltaTime()));
    }
}

void parachute::Update() {
    if (saltadoranima) {
        if (sky::Animation* clips = saltadoranima->GetComponent<sky::Animation>()) {
            if (sky::Input::GetKeyDown(sky::KeyCode::Space)) {
                clips->Play("queda_mergulho");
            }
            if (sky::Input::GetKeyDown(sky::KeyCode::S)) {
                clips->Play("queda_flyn");
            }
        }
    }
    const float y = Height();
    if (kmtx) {
        kmtx->SetText(sky::FormatArg(y).ToString("#.#") + " km");
    }
    if (barrasalto) {
        barrasalto->SetValue(y);
    }
    // Exactly one of the two icons shows. At 200 sharp the parachute icon is already on, but the
    // button below waits until the height is under 200.
    const bool high = y > kButtonHeight;
    Set(iconparachute, !high);
    Set(iconpular, high);
    Push(kForward);
    // The landed view is applied again every frame, so a camera switched elsewhere is put back.
    if (aberto1 == 2) {
        Set(boneco2, false);
        Set(cameramestre, true);
        Set(cameravoo, false);
        Set(cameraparachute, false);
        if (pode == 1) {
            pode = 2;
        }
    }
    // pode1 makes this offer once; without it the button would be switched on again in every frame
    // below the limit.
    if (pode1 == 0 && y < kButtonHeight) {
        Set(botaoabrirparachute, true);
        pode1 = 1;
    }
    // Tested after the offer, so a canopy opened above 200 hides the button in the same frame. At
    // 150 the jumper may still choose; at 129 with aberto1 at 0 the canopy opens by itself.
    if (aberto1 != 0) {
        Set(botaoabrirparachute, false);
    } else if (y < kAutoOpenHeight) {
        Open();
    }
}

void parachute::Open() {
    // Leaving state 0 is what stops Update from opening again in the next frame.
    aberto1 = 1;
    Set(boneco1, false);
    Set(boneco2, true);
    Set(cameravoo, false);
    Set(cameraparachute, true);
    if (pode == 0) {
        pode = 1;
    }
    OpenParachute();
    if (somaviao) {
        somaviao->SetEnabled(false);
    }
    if (controlador) {
        zk_UtilityHelper::PlayOneShot(somabertura, controlador->transform().position());
    }
}

void parachute::abrir_paraquedas() {
    Open();
    Push(2.0f);
}

// Changes the drag and the figures but leaves aberto1 alone, so Update still regards the canopy as
// closed.
void parachute::abrir() {
    OpenParachute();
    Set(boneco1, false);
    Set(boneco2, true);
}

void parachute::OpenParachute() {
    // rb is looked up in Start and stays null when this object has no Rigidbody; the drag is then
    // left out and the rest of the opening goes on.
    if (rb != nullptr) {
        rb->SetDrag(kOpenDrag);
    }
}

void parachute::solo1() {
    Set(pacoteSalto, false);
    // State 2 rules out the automatic opening and makes Update hold the landed cameras.
    aberto1 = 2;
    if (pode == 1) {
        pode = 2;
    }
    Set(boneco1, false);
    Set(boneco2, false);
    Set(cameramestre, true);
    Set(cameravoo, false);
    Set(cameraparachute, false);
    StartRoutine(desligar());
    Push(5.0f);
    Set(pacotegameplay, true);
}

sky::Routine parachute::desligar() {
    co_await sky::Seconds(3.0f);
    Set(seguidor, false);
    Set(controlador, false);
}
