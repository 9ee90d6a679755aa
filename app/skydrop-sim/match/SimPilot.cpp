/*
 * Plays one App's player from outside: each frame Step looks at the active scene and does what a
 * person would do there. On the map InMatch jumps, steers, opens the parachute and, once landed,
 * hands the character to a CharacterAI; from then on it records pickups and takes guns in hand.
 * After a death or a win, or on an end screen, it waits a while and goes home by a button, with
 * Leave as the fallback. The pilot is done when "MainMenu" shows after the match was seen.
 */
#include "SimPilot.h"

#include <algorithm>
#include <cctype>

#include "charkit/CharacterAI.h"
#include "charkit/CharacterHealth.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "inventory/LootItem.h"
#include "inventory/controleview.h"
#include "match/CharacterDescent.h"
#include "match/MatchRecord.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/ui/Button.h"
#include "platform/relay/RelayClient.h"

namespace sky::sim {

namespace {

bool IsEndScreen(const std::string& scene) {
    return scene == "telafinaljogo" || scene == "telafinaldejogo";
}

std::string Lower(std::string text) {
    // The parameter is unsigned because std::tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

SimPilot::SimPilot(App& app, std::string name, const bool watching, const double readEndScreen)
    : m_app(app), m_name(std::move(name)), m_watching(watching), m_readEndScreen(readEndScreen) {}

GameObject* SimPilot::character() const {
    return m_character.get();
}

// True only when the object exists, is active, has a Button and that button takes the click. Leave
// depends on this to choose its fallback.
bool SimPilot::Press(const std::string& path) {
    GameObject* object = ScriptRunner::FindObject(m_app, path);
    if (object == nullptr || !object->activeInHierarchy()) {
        return false;
    }
    Button* button = object->GetComponent<Button>();
    return button != nullptr && button->Click();
}

void SimPilot::Step(const double seconds) {
    if (m_done) {
        return;
    }
    // Calls such as GameObject::Find name no App, so this one is made current for the whole step.
    const App::Scope scope(m_app);
    const std::string scene = m_app.scenes().activeSceneName();
    if (scene == "gameplay") {
        // Set for watchers too, since they also need it to be done later.
        m_seenMatch = true;
        if (!m_watching) {
            InMatch(seconds);
        }
    } else if (IsEndScreen(scene)) {
        m_leftMatch = true;
        // The menu counts as the end only after the map, so an App in the menu before the match is
        // not taken for finished.
        OnEndScreen(seconds);
    } else if (scene == "MainMenu" && m_seenMatch) {
        m_leftMatch = true;
        m_done = true;
    }
}

void SimPilot::InMatch(const double seconds) {
    if (!m_character) {
        GameObject* found = GameObject::Find(m_name);
        // The name alone is not enough: the object must also have the descent component of a
        // player's character.
        if (found != nullptr && found->GetComponent<CharacterDescent>() != nullptr) {
            m_character = found;
        }
        // Aboard the aircraft: jump a while after the button shows.
        GameObject* jump = ScriptRunner::FindObject(m_app, "HUD/JumpButton");
        if (jump != nullptr && jump->activeInHierarchy()) {
            // A negative delay means nothing has been drawn yet, so the three values are drawn
            // once, when the button first shows. A delay of 4 s is about 80 frames of 0.05 s;
            // after that the button is pressed each frame until the character is found.
            if (m_jumpDelay < 0.0) {
                m_jumpDelay = Random::Range(0.0f, 9.0f);
                m_steerFor = Random::Range(2.0f, 14.0f);
                m_steerX = Random::Range(-1.0f, 1.0f);
            }
            m_aboard += seconds;
            if (m_aboard >= m_jumpDelay) {
                Press("HUD/JumpButton");
            }
        }
        return;
    }
    const CharacterDescent* descent = m_character->GetComponent<CharacterDescent>();
    const CharacterHealth* health = m_character->GetComponent<CharacterHealth>();
    if (health != nullptr && health->isDead()) {
        m_dead = true;
    }
    if (m_dead || m_won) {
        // The end screen comes by itself; a match that shows none is left by the HUD's button.
        m_deadFor += seconds;
        if (m_deadFor > 6.0) {
            Leave();
        }
        return;
    }
    if (descent != nullptr && descent->passo == CharacterDescent::kFalling) {
        m_falling += seconds;
        // Steering as a person does in the fall: the stick forward and to one side, for a while.
        const bool steering = m_falling < m_steerFor;
        m_app.input().SetAxis("Vertical", steering ? 1.0f : 0.0f);
        m_app.input().SetAxis("Horizontal", steering ? m_steerX : 0.0f);
        // Tried in each frame from three seconds on while the character falls; Press returns false
        // as long as the button is not there.
        if (m_falling > 3.0) {
            Press(m_name + "/DescentUI/AbrirParaquedas");
        }
    }
    if (!m_landed && descent != nullptr && descent->passo == CharacterDescent::kLanded) {
        m_landed = true;
        // A short fall can end while the stick is still held, so both axes are let go before the
        // script takes over.
        m_app.input().SetAxis("Vertical", 0.0f);
        m_app.input().SetAxis("Horizontal", 0.0f);
        // From here the player's hands are a script's: the kit's bot mind works the same input.
        if (ThirdPersonInput* input = m_character->GetComponent<ThirdPersonInput>()) {
            input->Source = ThirdPersonInput::InputSource::Script;
        }
        CharacterAI* mind = m_character->GetComponent<CharacterAI>();
        // A mind the character already has is used again and only given the new loot search.
        if (mind == nullptr) {
            mind = &m_character->AddComponent<CharacterAI>();
        }
        // It goes for the loot it sees lying about, as a player would: a gun first, then anything.
        mind->FindLoot = [](const Vector3& from, const float range, Vector3& loot) {
            const LootItem* nearest = nullptr;
            float best = range;
            bool gun = false;
            for (const LootItem* item : LootItem::Live()) {
                if (item->taken || !item->isActiveAndEnabled()) {
                    continue;
                }
                const int number = LootItem::ItemNumber(item->gameObject().tag());
                const bool isGun = number >= 6 && number <= 29;
                const float distance = Vec3::Distance(item->transform().position(), from);
                // The first gun in range replaces other loot even when it is farther off; after
                // that only a nearer item of the same kind counts. With range 30, ammunition at 5
                // gives way to a gun at 20, that to a gun at 12, and an item at 2 changes nothing.
                if ((isGun && !gun && distance < range) || (isGun == gun && distance < best)) {
                    best = distance;
                    nearest = item;
                    gun = isGun;
                }
            }
            // The output position is written only when something was found.
            if (nearest != nullptr) {
                loot = nearest->transform().position();
            }
            return nearest != nullptr;
        };
    }
    RecordPickups();
    TakeWeaponInHand(seconds);
}

void SimPilot::TakeWeaponInHand(const double seconds) {
    // Counts down even while a gun is held, so a hand that becomes empty is usually seen to at
    // once; after a try the next one waits two seconds.
    m_armIn -= seconds;
    WeaponHolder* weapons = m_character->GetComponent<WeaponHolder>();
    if (m_armIn > 0.0 || weapons == nullptr || weapons->currentGun() != nullptr) {
        return;
    }
    m_armIn = 2.0;
    // Empty-handed with a gun in the backpack: the inventory's slot buttons, main slots first.
    for (const char* slot : {"Slot1Button", "Slot2Button", "Slot5Button"}) {
        for (Button* button : GameObject::FindObjectsOfType<Button>()) {
            // A click counts only if a gun is in hand afterwards; otherwise the search goes on to
            // the next button or slot in the same frame.
            if (button->gameObject().name() == slot && button->gameObject().activeInHierarchy() &&
                button->Click() && weapons->currentGun() != nullptr) {
                return;
            }
        }
    }
}

void SimPilot::RecordPickups() {
    const controleview* pickup = controleview::Local();
    if (pickup == nullptr || pickup->takenCount() <= m_taken) {
        return;
    }
    // Items come one touch at a time; the last one named stands for any taken in the same frame.
    for (; m_taken < pickup->takenCount(); ++m_taken) {
        MatchRecord::Current().Pickup(MatchRecord::Now(), m_name, pickup->lastName());
    }
}

void SimPilot::OnEndScreen(const double seconds) {
    m_onEnd += seconds;
    if (m_onEnd < m_readEndScreen) {
        return;
    }
    // The screen's way home: the button a person would press.
    for (Button* button : GameObject::FindObjectsOfType<Button>()) {
        const std::string name = Lower(button->gameObject().name());
        if (name.find("sair") != std::string::npos || name.find("leave") != std::string::npos ||
            name.find("home") != std::string::npos) {
            if (button->gameObject().activeInHierarchy() && button->Click()) {
                // With a reading time of 2 s the buttons are tried again only after 32 s, which
                // leaves the scene time to change.
                m_onEnd = -30.0;
                return;
            }
        }
    }
    // No button answered for eight seconds past the reading time, at 10 s for a reading time of 2.
    if (m_onEnd > m_readEndScreen + 8.0) {
        Leave();
    }
}

// The HUD's own button is tried first. Without it the room is left before the menu loads, and only
// if the client is still in one.
void SimPilot::Leave() {
    if (Press("HUD/Leave")) {
        // Far below zero, so a dead or winning player still on the map tries again only after
        // about 36 s.
        m_deadFor = -30.0;
        m_onEnd = -30.0;
        return;
    }
    RelayClient& client = m_app.Service<RelayClient>();
    if (client.inRoom()) {
        client.LeaveRoom();
    }
    m_app.scenes().LoadScene("MainMenu");
    m_deadFor = -30.0;
    m_onEnd = -30.0;
}

}  // namespace sky::sim
