#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/Collider.h"

namespace sky {
class App;
class GameObject;
}  // namespace sky

namespace sky::sim {

// A scripted player on one App: it presses what a person would press, on the screens a person would
// see. Aboard it jumps when the jump button shows, opens the parachute a few seconds into the fall,
// and once landed hands its character's input to the kit's bot mind, which moves, loots and fights
// through that input as a bot does. Dead, or the last one standing, it leaves by the end screen's
// button or the match HUD's leave button, and it is done once back in "MainMenu".
class SimPilot {
public:
    // A watching pilot plays no one: it waits on the map for the match to end and leaves by the end
    // screen as a player does. On the end screen it reads its place for `readEndScreen` seconds before
    // it presses the way home (all that time it stays in the room).
    SimPilot(App& app, std::string name, bool watching = false, double readEndScreen = 2.0);

    // One look at the screen, after the App's frame.
    void Step(double seconds);
    // Told by the runner when no one else is left: the player has won.
    void Win() { m_won = true; }

    const std::string& name() const { return m_name; }
    bool watching() const { return m_watching; }
    bool landed() const { return m_landed; }
    bool dead() const { return m_dead; }
    bool done() const { return m_done; }
    bool leftMatch() const { return m_leftMatch; }
    GameObject* character() const;

private:
    bool Press(const std::string& path);
    void InMatch(double seconds);
    void OnEndScreen(double seconds);
    void Leave();
    // What the player's pickup took since the last look goes into the App's match record.
    void RecordPickups();
    // Empty-handed, it takes a gun from the backpack by the inventory's slot buttons.
    void TakeWeaponInHand(double seconds);

    App& m_app;
    std::string m_name;
    bool m_watching = false;
    double m_readEndScreen = 2.0;
    Ref<GameObject> m_character;
    double m_falling = 0.0;
    // Aboard: how long after the jump button shows this player jumps; falling: how long and which way
    // it steers, so that the players come down apart as people do.
    double m_jumpDelay = -1.0;
    double m_aboard = 0.0;
    double m_steerFor = 0.0;
    float m_steerX = 0.0f;
    double m_deadFor = 0.0;
    double m_onEnd = 0.0;
    bool m_seenMatch = false;
    bool m_landed = false;
    bool m_dead = false;
    bool m_won = false;
    bool m_leftMatch = false;
    bool m_done = false;
    int m_taken = 0;
    double m_armIn = 0.0;
};

}  // namespace sky::sim
