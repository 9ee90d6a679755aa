#pragma once

#include <string>

#include "core/zk_RelayHelper.h"
#include "platform/engine/Ref.h"
#include "platform/relay/RelayStream.h"

namespace sky {
class Behaviour;
class GameObject;
class Text;
}  // namespace sky

// The arrival sequencer: the countdown everyone sees (kept by the master client, which owns this
// scene object, and streamed to the others), the aircraft stage, the jump button 20 seconds into it
// and the forced jump 30 seconds after that. The arrival phase ("passo") is each client's own.
class ger_chegada : public zk_RelayHelper, public sky::RelayObservable {
public:
    std::string TypeName() const override { return "ger_chegada"; }

    float contador_number = 30.0f;
    float contador_number2 = 0.0f;
    float contador_number3 = 30.0f;
    int passo = 0;
    sky::Ref<sky::GameObject> estagioespera;
    sky::Ref<sky::GameObject> aviao;
    sky::Ref<sky::GameObject> estagio_salto;
    sky::Ref<sky::GameObject> cameraaviao;
    sky::Ref<sky::GameObject> controle_mao;
    sky::Ref<sky::GameObject> controle_armas;
    sky::Ref<sky::GameObject> controle_para;
    sky::Ref<sky::GameObject> botaosaltar;
    sky::Ref<sky::GameObject> minimap2;
    sky::Ref<sky::GameObject> cameraminimap2;
    sky::Ref<sky::GameObject> fadeok;
    sky::Ref<sky::GameObject> somfinal;
    int arma_use = 0;
    sky::Ref<sky::Text> apartidatx;
    sky::Ref<sky::Behaviour> cortexto;

    ger_chegada();

    void Start() override;
    void Update() override;
    void OnMasterClientSwitched(sky::RelayPlayer& newMaster) override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    // The jump button.
    void saltar();

    // The status line for `seconds` left.
    static std::string StatusText(float seconds);

private:
    sky::Routine contador();
    sky::Routine contador2();
    sky::Routine contador3();
    void Set(const sky::Ref<sky::GameObject>& object, bool on) const;
    void SetCortexto(bool on) const;
    void ShowStatus(bool on) const;
};
