#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

// What the first-person player's health, death and pickups show on the heads-up display. The HUD
// fills the parts it has when it wakes (each may stay empty: the player then skips it) and listens
// to the events; the player writes the parts and raises the events, so neither holds the other.
struct zk_PlayerHudLinks {
    // floor(health) + "<size=12>/" + max + "</size>" of the local player.
    sky::Ref<sky::Text> HealthText;
    // The hit indicator: the arrow image (its alpha fades) on a pivot the player turns.
    sky::Ref<sky::Image> DamageIndicatorImage;
    sky::Ref<sky::Transform> DamageIndicatorPivot;
    // The prohibited zone's warning panel and its text.
    sky::Ref<sky::GameObject> DeathZonePanel;
    sky::Ref<sky::Text> DeathZoneText;
    // "Spectating: <name>" of the kill camera.
    sky::Ref<sky::Text> KillCamSpectatingText;
    // The weapon pickup's panel and label.
    sky::Ref<sky::GameObject> PickUpPanel;
    sky::Ref<sky::Text> PickUpText;

    // The local player's health changed: health, max health.
    sky::Event<float, float> OnLocalHealth;
    // The local player was hit from this world position (damage, attacker position).
    sky::Event<float, sky::Vector3> OnLocalHit;
    // A hit of the local player landed on someone else (the crosshair's hit marker).
    sky::Event<> OnHitConfirmed;
    // The kill camera starts (true, the killer's name) or ends (false, "").
    sky::Event<bool, std::string> OnKillCam;
    // The pickup label is shown for a weapon id, or hidden (false, -1).
    sky::Event<bool, int> OnPickUpLabel;

    // The current App's links.
    static zk_PlayerHudLinks& Current();
};
