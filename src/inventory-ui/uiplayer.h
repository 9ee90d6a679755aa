#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/StoreKeys.h"
#include "core/zk_RelayHelper.h"
#include "platform/engine/Ref.h"

namespace sky {
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace sky

// The character's inventory panel. Each frame it shows what the store's inventory keys hold: the four
// weapon slots with their icons and discard buttons, the highlight of the chosen slot, the rounds of
// each ammunition type, the healing items and grenades, the worn helmet and vest. Its buttons choose a
// slot ("basechoose", and "arma_use" for the pistol and melee slots), throw a weapon out and give its
// backpack space back, and start a heal ("curando"). Only the local player's own character touches the
// store; copies of other players' characters keep their panel hidden (their canvas is switched off).
class uiplayer : public zk_RelayHelper {
public:
    std::string TypeName() const override { return "uiplayer"; }

    uiplayer();

    // --- mirrors of the store ---
    int totalcura = 0;
    int totalgranada = 0;
    int balas1 = 0;
    int balas2 = 0;
    int balas3 = 0;
    int balas4 = 0;
    int balas5 = 0;
    float espacomochila = 0.0f;
    int mochila_use = 0;
    int colete_use = 0;
    int hat_use = 0;
    int base1 = 0;
    int base2 = 0;
    int base3 = 0;
    int base4 = 0;
    int base5 = 0;
    int base6 = 0;
    int slot1 = 0, slot2 = 0, slot3 = 0, slot4 = 0, slot5 = 0, slot6 = 0, slot7 = 0, slot8 = 0, slot9 = 0;
    int arma_use = 0;
    int basechoose = 0;

    // --- discard ---
    int podedropar = 0;
    float localx = 0.0f;
    float localz = 0.0f;
    // The template of the pickable object of each weapon identifier, 1 to 29 (entry 0 unused).
    std::vector<std::string> drops;
    sky::Ref<sky::GameObject> jogador;
    sky::Ref<sky::AudioSource> dropando;

    // The sprite of each weapon identifier; entry 0 is the empty slot's.
    std::vector<std::string> Ui_armas;
    sky::Ref<sky::Image> base_melee, base_melee2, base_melee3;
    sky::Ref<sky::Image> base_pistola, base_pistola1, base_pistola2;
    sky::Ref<sky::Image> base_base1a, base_base1b, base_base1c;
    sky::Ref<sky::Image> base_base2a, base_base2b, base_base2c;

    // Slot button groups, discard buttons and the highlight frames of slot buttons 1 to 8.
    sky::Ref<sky::GameObject> melee, pistola, base1_armas, base2_armas;
    sky::Ref<sky::GameObject> btnlixeira1, btnlixeira2, btnlixeira5, btnlixeira6;
    sky::Ref<sky::GameObject> alerta1, alerta2, alerta3, alerta4, alerta5, alerta6, alerta7, alerta8;

    // Ammunition of types 1 to 5: counter group, count text, coloured image.
    sky::Ref<sky::GameObject> bala1c, bala2c, bala3c, bala4c, bala5c;
    sky::Ref<sky::Text> bala1tx, bala2tx, bala3tx, bala4tx, bala5tx;
    sky::Ref<sky::Image> bala1cor, bala2cor, bala3cor, bala4cor, bala5cor;

    sky::Ref<sky::Text> curatx, granadatx;
    sky::Ref<sky::GameObject> usecura, nousecura;
    sky::Ref<sky::GameObject> energyc, granadac;
    sky::Ref<sky::Text> energytx, granadatx2;
    sky::Ref<sky::GameObject> minicapacete, minicolete;
    // Five pairs: each of arma_1a..arma_5a follows whether its arma_1..arma_5 is active.
    sky::Ref<sky::GameObject> arma_1, arma_2, arma_3, arma_4, arma_5;
    sky::Ref<sky::GameObject> arma_1a, arma_2a, arma_3a, arma_4a, arma_5a;
    // Names of the weapon in hand and of the weapon in each slot, where the panel shows them.
    sky::Ref<sky::Text> nomearma;
    sky::Ref<sky::Text> nomebase1, nomebase2, nomebase5, nomebase6;

    // Looked up by name at start and hidden.
    sky::Ref<sky::GameObject> SettingBtn, Voiceonbtn, Voicehearbtn, Chatbtn;

    void Start() override;
    void Update() override;

    // --- buttons ---
    void chamarslot1();
    void chamarslot2();
    void chamarslot3();
    void chamarslot4();
    void chamarslot5();
    void chamarslot6();
    void lixeira1();
    void lixeira2();
    void lixeira5();
    void lixeira6();
    void usarcura();

    // The panel belongs to the local player's own character (a panel on no networked object counts
    // as the local player's: nothing else would show it).
    bool IsLocalPlayer() const;

private:
    enum class Slot { Main1, Main2, Pistol, Melee };

    void Discard(Slot slot);
    sky::Routine zerarbase(Slot slot, int weapon);
    void ClearSlot(Slot slot, int weapon);
    void ClearClassFlags(int weaponId, int otherMainWeapon);
    static StoreKeys::IntKey KeyOf(Slot slot);
    int HeldIn(Slot slot) const;

    void RefreshCounters();
    void ShowAmmo();
    void ShowSlots();
    void ShowChoice();
    void ShowPairs();
    const std::string& SpriteOf(int weaponId) const;
};
