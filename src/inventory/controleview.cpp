/*
 * Handles what the local player's character picks up and keeps the inventory in the store. A
 * trigger leads to PickUp, where Check decides without changing anything and Take then writes the
 * store. Networked items stop at a request instead, and TakeGranted repeats the check before
 * taking. The store is the authority: the public fields are mirrors refreshed each Update and
 * after a take, so decisions read the store directly. Start registers the character for Local, and
 * OnDisable withdraws it.
 */
#include "inventory/controleview.h"

#include <array>

#include <nlohmann/json.hpp>

#include "charkit/CharacterMotor.h"
#include "core/StoreKeys.h"
#include "inventory/BackpackSpace.h"
#include "inventory/LootItem.h"
#include "inventory/NetworkedLoot.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

namespace {

namespace K = StoreKeys;

constexpr float kAlertSeconds = 3.0f;
// For this long after a worn piece is dropped, podepegar stays 1 and no further piece is dropped.
constexpr float kDropCooldown = 0.5f;
const sky::Vector3 kDropOffset{2.0f, 5.0f, 2.0f};
constexpr float kDropLookHeight = 1.2f;
// Ammunition of types 1 to 5: rounds a box holds, which is also the space it takes.
constexpr std::array<int, K::ammoTypeCount> kAmmoPerBox{10, 20, 10, 20, 30};

// These values choose the drop table in DropWorn; they are not item numbers.
enum Gear { Backpack = 0, Vest = 1, Helmet = 2 };

struct Classified {
    // The class flag's index: "slot1" melee ... "slot6" automatic.
    int classFlag = 0;
    // True for weapons that go into base1 or base2; melee and pistol have slots of their own.
    bool mainSlot = false;
};

// Expects 1 to 29 and does not check it. The flag counts from 1, unlike weapon_classes::ClassOf,
// which counts from 0: weapon 15 gives 5 here and 4 there.
Classified ClassOf(const int weapon) {
    if (weapon <= 5) {
        return {1, false};
    }
    if (weapon <= 9) {
        return {2, false};
    }
    if (weapon <= 11) {
        return {3, true};
    }
    if (weapon == 12) {
        return {4, true};
    }
    if (weapon <= 21) {
        return {5, true};
    }
    return {6, true};
}

bool IsRifle(const int weapon) {
    return weapon >= 13 && weapon <= 21;
}

// The first empty long-weapon slot's key, or empty when both hold a weapon.
std::string_view FreeMainSlot() {
    if (K::Read(K::base1) == 0) {
        return K::base1.name;
    }
    if (K::Read(K::base2) == 0) {
        return K::base2.name;
    }
    return {};
}

// Kept in a slot of the app, so there is one registration per app.
struct Registered {
    controleview* local = nullptr;
};

}  // namespace

// Ownership is tested again on every call, so a registered character that no longer belongs to
// this player gives null. Callers must expect null.
controleview* controleview::Local() {
    controleview* local = sky::App::Current().Slot<Registered>().local;
    return local != nullptr && local->IsLocalPlayerCharacter() ? local : nullptr;
}

bool controleview::IsLocalPlayerCharacter() const {
    if (gameObject().CompareTag("Bot")) {
        return false;
    }
    const sky::RelayView* view = relayView();
    if (view == nullptr) {
        return true;
    }
    const sky::RelayClient& client = app().Service<sky::RelayClient>();
    // Out of a room, an owner number of 0 also counts as the local player. Inside a room only an
    // exact match does.
    if (client.offlineMode() || !client.inRoom()) {
        return view->ownerActorNr() == 0 || view->ownerActorNr() == client.localPlayer().actorNumber();
    }
    return view->ownerActorNr() == client.localPlayer().actorNumber();
}

void controleview::Awake() {
    // The canvas is the screen's, not the body's: it must not move or turn with the character.
    if (mycanvas) {
        mycanvas->transform().SetParent(nullptr, true);
    }
}

// The used space and the BackpackSpace records are reset together so that they agree. This must
// not run for another player's copy, because the store it would empty is the local player's.
void controleview::Start() {
    if (!IsLocalPlayerCharacter()) {
        return;
    }
    app().Slot<Registered>().local = this;
    // The character starts with an empty backpack; only its owner's store holds the backpack.
    K::Write(K::espacomochila, 0.0f);
    BackpackSpace::Clear();
    // The local player's character is the one that supply kits answer to.
    if (gameObject().CompareTag("Untagged")) {
        gameObject().SetTag("Player");
    }
}

void controleview::OnDisable() {
    Registered& registered = app().Slot<Registered>();
    // A newer character may have registered already, and its entry must survive this one being
    // disabled.
    if (registered.local == this) {
        registered.local = nullptr;
    }
}

void controleview::OnDestroy() {
    // The canvas was let go of at creation; it goes with its character.
    if (mycanvas) {
        sky::Object::Destroy(*mycanvas);
    }
}

void controleview::Update() {
    if (totallimitetx) {
        totallimitetx->SetText(sky::FormatArg(espacomochila).ToString() + "/" +
                               sky::FormatArg(limitemochila).ToString());
    }
    RefreshMirrors();
    const bool own = IsLocalPlayerCharacter();
    if (camera1) {
        camera1->SetActive(own);
    }
    // The loot screen is for the ground: it waits until the character first stands on something.
    if (const sky::CharacterMotor* motor = gameObject().GetComponent<sky::CharacterMotor>();
        motor == nullptr || motor->isGrounded()) {
        // Set once and not cleared here, so a later jump or fall does not hide the canvas again. A
        // character without a motor counts as standing.
        m_onGround = true;
    }
    if (mycanvas) {
        mycanvas->SetActive(own && m_onGround);
    }
}

// Copies from the store to the fields only. A value written to a mirror is lost at the next
// refresh, so changes belong in the store.
void controleview::RefreshMirrors() {
    limitemochila = K::Read(K::limitemochila);
    espacomochila = K::Read(K::espacomochila);
    totalcura = K::Read(K::cura);
    totalgranada = K::Read(K::granada);
    base1 = K::Read(K::base1);
    base2 = K::Read(K::base2);
    base3 = K::Read(K::base3);
    base4 = K::Read(K::base4);
    base5 = K::Read(K::base5);
    base6 = K::Read(K::base6);
    const std::array<int*, K::ammoTypeCount> ammo{&balas1, &balas2, &balas3, &balas4, &balas5};
    for (int type = 1; type <= K::ammoTypeCount; ++type) {
        *ammo[static_cast<std::size_t>(type - 1)] = K::Read(K::IntKey{K::AmmoKey(type)});
    }
    curando = K::Read(K::curando);
    arma_use = K::Read(K::arma_use);
    basechoose = K::Read(K::basechoose);
    mochila_use = K::Read(K::mochila_use);
    colete_use = K::Read(K::colete_use);
    hat_use = K::Read(K::hat_use);
}

void controleview::OnTriggerEnter(sky::Collider& other) {
    PickUp(other.gameObject());
}

// Returns Taken when the item went in at once, Asked when a networked item was requested, and
// otherwise the reason it stays on the ground. The tests run from cheap to specific, and nothing
// is recorded for a character that is not the local player's.
controleview::Outcome controleview::PickUp(sky::GameObject& item) {
    const int number = LootItem::ItemNumber(item.tag());
    LootItem* loot = item.GetComponent<LootItem>();
    // The taken mark keeps a second trigger from counting the same item twice before it is gone.
    if (number == 0 || item.destroyed() || (loot != nullptr && loot->taken)) {
        return Outcome::NotAnItem;
    }
    if (!IsLocalPlayerCharacter()) {
        return Outcome::NotMine;
    }
    m_lastTag = item.tag();
    m_lastName = loot != nullptr && !loot->displayName.empty() ? loot->displayName : item.tag();
    m_lastOutcome = Check(number);
    if (m_lastOutcome == Outcome::Full) {
        ShowFull();
    }
    if (m_lastOutcome != Outcome::Taken) {
        return m_lastOutcome;
    }
    // Remembered now because a grant passes only a number to TakeGranted, and Feedback still needs
    // the item's sound.
    m_pickupSound = loot != nullptr ? loot->pickupSound : std::string();
    // This branch neither marks nor destroys the shared item, and it adds nothing to the inventory
    // itself.
    if (NetworkedLoot* shared = item.GetComponent<NetworkedLoot>()) {
        shared->Ask();
        m_lastOutcome = Outcome::Asked;
        return m_lastOutcome;
    }
    if (loot != nullptr) {
        loot->taken = true;
    }
    Take(number);
    sky::Object::Destroy(item);
    return m_lastOutcome;
}

// The inventory may have changed since the request, for example by another weapon filling the last
// slot, so Check runs again and a failure adds nothing.
void controleview::TakeGranted(const int number) {
    if (number == 0 || !IsLocalPlayerCharacter()) {
        return;
    }
    m_lastTag = LootItem::ItemTag(number);
    m_lastOutcome = Check(number);
    if (m_lastOutcome == Outcome::Taken) {
        Take(number);
    }
}

// Decides from the store without changing it. Gear passes at once, since it is worn and takes no
// backpack space. For weapons the slot rules come before the space test, so one that breaks them
// is Refused even when the backpack is full.
controleview::Outcome controleview::Check(const int number) const {
    const bool gear = number >= 32 && number <= 47;
    if (gear) {
        return Outcome::Taken;
    }
    if (number <= 29) {
        const Classified kind = ClassOf(number);
        const int main1 = K::Read(K::base1);
        const int main2 = K::Read(K::base2);
        bool fits = true;
        if (kind.classFlag == 1) {
            fits = K::Read(K::base6) == 0;
        } else if (kind.classFlag == 2) {
            fits = K::Read(K::base5) == 0;
        } else if (number == 10 || number == 11) {
            // The two snipers exclude each other: with 11 in either main slot, 10 is refused.
            const int other = number == 10 ? 11 : 10;
            fits = main1 != other && main2 != other;
        } else if (IsRifle(number)) {
            // Rifles exclude one another as a group, so holding 13 refuses 20 as well.
            fits = !IsRifle(main1) && !IsRifle(main2);
        } else {
            // The shotgun and the automatics: one of each at most.
            fits = main1 != number && main2 != number;
        }
        // A long weapon needs a free long-weapon slot; without one it stays where it lies.
        if (fits && kind.mainSlot && FreeMainSlot().empty()) {
            fits = false;
        }
        if (!fits) {
            return Outcome::Refused;
        }
    }
    // Only the space already used is compared, not the item's size. At 95 of 100, a box of 20
    // rounds is accepted and brings the total to 115.
    if (K::Read(K::espacomochila) >= K::Read(K::limitemochila)) {
        return Outcome::Full;
    }
    return Outcome::Taken;
}

// Expects a number that Check has accepted. The mirrors are refreshed at the end so that readers
// see the new totals without waiting for Update.
void controleview::Take(const int number) {
    ++m_takenCount;
    if (number <= 29) {
        TakeWeapon(number);
    } else if (number >= 32 && number <= 47) {
        TakeGear(number);
    } else {
        TakeConsumable(number);
    }
    RefreshMirrors();
}

void controleview::TakeWeapon(const int number) {
    Feedback(m_pickupSound);
    const Classified kind = ClassOf(number);
    K::Write(K::IntKey{K::SlotKey(kind.classFlag)}, 1);
    K::Write(K::IntKey{K::WeaponKey(number)}, 1);
    std::string_view slot = kind.classFlag == 1 ? K::base6.name : K::base5.name;
    if (kind.mainSlot) {
        // Must run before the weapon is written, because afterwards it would name the next slot.
        // Check has made sure that one is free.
        slot = FreeMainSlot();
    }
    const float space = BackpackSpace::PickupSpace(number);
    K::Write(K::IntKey{slot}, number);
    // Took is given the same space that is added to the total below, which keeps the two records
    // in step.
    BackpackSpace::Took(slot, number, space);
    K::Write(K::espacomochila, K::Read(K::espacomochila) + space);
}

void controleview::TakeConsumable(const int number) {
    Feedback(m_pickupSound);
    // Grenades and heals raise their counter and leave the used space alone; ammunition below adds
    // to both.
    if (number == 30) {
        K::Write(K::granada, K::Read(K::granada) + 1);
    } else if (number == 31) {
        K::Write(K::cura, K::Read(K::cura) + 1);
    } else {
        // Ammunition is numbered 51 to 55. Number 52 gives type 2, whose box adds 20 rounds and 20
        // space; a type outside 1 to 5 would index past the table.
        const int type = number - 50;
        const int rounds = kAmmoPerBox[static_cast<std::size_t>(type - 1)];
        const std::string name = K::AmmoKey(type);
        const K::IntKey key{name};
        K::Write(key, K::Read(key) + rounds);
        K::Write(K::espacomochila, K::Read(K::espacomochila) + static_cast<float>(rounds));
    }
}

void controleview::TakeGear(const int number) {
    int kind = Helmet;
    // Starts from the helmet case: 44 to 46 give levels 1 to 3, and 47 gives 4. Backpacks 32 to 37
    // and vests 38 to 43 then replace it with levels 1 to 6, so 40 is a vest of level 3.
    int level = number == 47 ? 4 : number - 43;
    K::IntKey key = K::hat_use;
    if (number <= 37) {
        kind = Backpack;
        level = number - 31;
        key = K::mochila_use;
    } else if (number <= 43) {
        kind = Vest;
        level = number - 37;
        key = K::colete_use;
    }
    const int worn = K::Read(key);
    // An empty place has nothing to drop. While podepegar is 1 the new piece is still put on, but
    // no worn piece is dropped.
    if (worn != 0 && podepegar == 0) {
        DropWorn(kind, worn);
        podepegar = 1;
        StartRoutine(zerarcoleta());
    }
    Feedback(m_pickupSound);
    K::Write(key, level);
}

void controleview::DropWorn(const int kind, const int level) {
    const sky::Vector3 anchor = jogador ? jogador->transform().position() : transform().position();
    // With the anchor at height 10, the piece appears at 15 and the search for the floor starts
    // from 11.2.
    const sky::Vector3 at = anchor + kDropOffset;
    // The piece falls from above the head to the character's own floor, not onto the roof above it.
    const float lookFrom = anchor.y + kDropLookHeight;
    const sky::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    // The level 4 helmet is created through the relay so that the room shares it. If that returns
    // null, the code goes on to the local table.
    if (kind == Helmet && level == 4 && !helmet4Drop.empty()) {
        // Out of a room there is no one to share it with: the local copy below stands in.
        if (app().Service<sky::RelayClient>().inRoom() &&
            sky::RelayNetwork::Instantiate(helmet4Drop, at, identity, 0, {sky::Value(lookFrom)}) != nullptr) {
            return;
        }
    }
    const std::vector<std::string>& table = kind == Backpack ? drops : kind == Vest ? drops2 : drops3;
    // The level is the index, so entry 0 is not used for a worn piece. A negative level becomes a
    // huge index and is caught by the size test.
    const auto index = static_cast<std::size_t>(level);
    if (index >= table.size() || table[index].empty()) {
        return;
    }
    if (sky::GameObject* dropped = sky::Templates::Instantiate(table[index], at, identity)) {
        if (LootItem* item = dropped->GetComponent<LootItem>()) {
            item->SettleFrom(sky::Vector3(at.x, lookFrom, at.z));
        }
    }
}

// Plays the item's own sound when the bank has it, and otherwise the clip already set on the audio
// source. The animator trigger fires even without an audio source.
void controleview::Feedback(const std::string_view sound) {
    if (sky::CharacterMotor* motor = gameObject().GetComponent<sky::CharacterMotor>()) {
        motor->SetAnimatorTrigger("IsInCover");
    }
    if (!coletando) {
        return;
    }
    if (!sound.empty()) {
        if (auto clip = sky::SoundBank::Current().Get(sound)) {
            coletando->PlayOneShot(clip);
            return;
        }
    }
    coletando->Play();
}

void controleview::ShowFull() {
    if (!alertacheio) {
        return;
    }
    alertacheio->SetActive(true);
    StartRoutine(fecharalerta1());
}

sky::Routine controleview::fecharalerta1() {
    co_await sky::Seconds(kAlertSeconds);
    // Tested again because the alert object can be destroyed during the wait.
    if (alertacheio) {
        alertacheio->SetActive(false);
    }
}

sky::Routine controleview::zerarcoleta() {
    co_await sky::Seconds(kDropCooldown);
    podepegar = 0;
}

// Writes the mirrors, not the store, so the output is as recent as the last RefreshMirrors;
// podepegar is the live value.
void controleview::WriteState(nlohmann::json& out) const {
    out["espacomochila"] = espacomochila;
    out["limitemochila"] = limitemochila;
    out["base1"] = base1;
    out["base2"] = base2;
    out["base5"] = base5;
    out["base6"] = base6;
    out["mochila_use"] = mochila_use;
    out["colete_use"] = colete_use;
    out["hat_use"] = hat_use;
    out["podepegar"] = podepegar;
}
