#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class AudioSource;
class Collider;
class GameObject;
class Text;
}  // namespace sky

// The pickup of a character: when an item's trigger touches the character, the item's tag ("arma1" to
// "arma47", "arma51" to "arma55") says what it is, and the local player's own character records it in
// the store's inventory keys, within the backpack's capacity, and removes the item. Weapons go into
// their class slots, grenades, healing items and ammunition into counters, and worn gear (backpack,
// vest, helmet) replaces what is worn, dropping the old piece beside the player.
//
// Every rule reads the store, the one source of truth, and writes it at once, so two pickups in one
// frame see each other. A pickup that does not fit (slot taken, duplicate, both long-weapon slots full,
// backpack full) leaves the item where it lies and changes nothing. Copies of other players'
// characters, and bots, never touch the store.
class controleview : public sky::RelayBehaviour {
public:
    enum class Outcome {
        // Not an item's tag, or an item already taken.
        NotAnItem,
        // A copy or a bot: only the local player's own character picks up.
        NotMine,
        // The slot or class rule refuses it (slot taken, duplicate, no free long-weapon slot).
        Refused,
        // The backpack is full.
        Full,
        Taken,
        // A networked item: its owner was asked for it and hands it over (or not) in a moment.
        Asked,
    };

    // Mirrors of the store, refreshed every frame.
    float espacomochila = 0.0f;
    float limitemochila = 0.0f;
    int base1 = 0;
    int base2 = 0;
    int base3 = 0;
    int base4 = 0;
    int base5 = 0;
    int base6 = 0;
    int totalcura = 0;
    int totalgranada = 0;
    int balas1 = 0;
    int balas2 = 0;
    int balas3 = 0;
    int balas4 = 0;
    int balas5 = 0;
    int mochila_use = 0;
    int colete_use = 0;
    int hat_use = 0;
    int curando = 0;
    int arma_use = 0;
    int basechoose = 0;
    // 1 while the drop cooldown runs.
    int podepegar = 0;

    // Templates of the backpack, vest and helmet dropped when a worn piece is replaced, by level (entry
    // 0 unused). A level-4 helmet drops as the networked `helmet4Drop` instead, so every client sees the
    // one helmet.
    std::vector<std::string> drops;
    std::vector<std::string> drops2;
    std::vector<std::string> drops3;
    std::string helmet4Drop = "drop_47";

    // Where dropped gear appears: this object's position + (2, 5, 2); the character's own when unset.
    sky::Ref<sky::GameObject> jogador;
    // The backpack-full notice, shown for 3 seconds per refused pickup.
    sky::Ref<sky::GameObject> alertacheio;
    sky::Ref<sky::AudioSource> coletando;
    sky::Ref<sky::Text> totallimitetx;
    // The character's own canvas (detached at creation) and camera: shown on the local player's own
    // character only, the canvas from its first step on the ground.
    sky::Ref<sky::GameObject> mycanvas;
    sky::Ref<sky::GameObject> camera1;

    // Takes `item` if it fits. The tag decides; without a tag of an item nothing happens.
    Outcome PickUp(sky::GameObject& item);
    // What the last item touched came to, and its tag, for the pickup prompt.
    Outcome lastOutcome() const { return m_lastOutcome; }
    const std::string& lastTag() const { return m_lastTag; }
    const std::string& lastName() const { return m_lastName; }
    // Items taken so far by this character.
    int takenCount() const { return m_takenCount; }

    // Only the local player's own character picks up: not a copy of another player's, not a bot.
    bool IsLocalPlayerCharacter() const;
    // The current App's local player's own character's pickup, if there is one.
    static controleview* Local();

    // A networked item's owner handed item `number` over: it is taken as if touched.
    void TakeGranted(int number);

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(sky::Collider& other) override;

    std::string TypeName() const override { return "controleview"; }
    void WriteState(nlohmann::json& out) const override;

private:
    Outcome Check(int number) const;
    void Take(int number);
    void TakeWeapon(int number);
    void TakeConsumable(int number);
    void TakeGear(int number);
    void DropWorn(int kind, int level);
    void Feedback(std::string_view sound);
    void ShowFull();
    void RefreshMirrors();
    sky::Routine fecharalerta1();
    sky::Routine zerarcoleta();

    Outcome m_lastOutcome = Outcome::NotAnItem;
    std::string m_lastTag;
    std::string m_lastName;
    int m_takenCount = 0;
    bool m_onGround = false;
    std::string m_pickupSound;
};
