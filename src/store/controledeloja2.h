#pragma once

#include <string>

#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"
#include "store/OutfitParts.h"
#include "store/OutfitValues.h"

// Dresses a match character: the local player's from the stored outfit and armour, a bot's from a
// random outfit drawn at its start, and every copy of another client's character from the 13 values
// that client streams.
class controledeloja2 : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    // Set on the model: 0 a player's character, 2 a bot's; any other value reads and draws nothing.
    int bot = 0;
    // Set on the model: 1 wears no helmet and leaves helmet, vest and backpack as placed.
    int espera = 0;

    // The own outfit (read from the store or drawn), then the owner's outfit as last received.
    int genero = 0, index = 0, index_F_calca = 0, index_M_camisa = 0, index_M_calca = 0, cabelo = 0,
        sapato = 0, mask = 0, escolhaF = 0, escolhaM = 0, hat_use = 0, colete_use = 0, mochila_use = 0;
    int genero2 = 0, index2 = 0, index_F_calca2 = 0, index_M_camisa2 = 0, index_M_calca2 = 0, cabelox2 = 0,
        sapatox2 = 0, maskx2 = 0, escolhaF2 = 0, escolhaM2 = 0, hat_use2 = 0, colete_use2 = 0,
        mochila_use2 = 0;
    int geradorsexo = 0;

    // Seconds after its start at which a bot draws its outfit.
    static constexpr float kBotDressDelay = 0.5f;

    controledeloja2();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    // The store's body buttons have nothing to do in a match.
    void boneco_F(int /*valor1*/) {}
    void boneco_M(int /*valor2*/) {}

    OutfitValues own() const;
    OutfitValues received() const;
    // What this copy shows: its own outfit on the copy this client owns, the received one elsewhere.
    OutfitValues shown() const;
    const OutfitParts& parts() const { return m_parts; }

    std::string TypeName() const override { return "controledeloja2"; }
    void WriteState(nlohmann::json& out) const override;

private:
    bool Owned() const;
    void ReadStored();
    sky::Routine DressBot();

    OutfitParts m_parts;
};
