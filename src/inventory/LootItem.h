#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"

// A pickable thing lying in the world. Its object's tag names the item ("arma12": weapon 12, "arma53":
// ammunition of type 3) and its trigger is what a character walks into; the pickup itself is the
// character's (controleview). The item settles on the ground below the spot it was made at, so loot
// dropped from a height or placed a little above a floor lies on it, and it tells the pickup prompt
// its name and the pickup its sound.
class LootItem : public sky::Behaviour {
public:
    // What the pickup prompt calls it ("AK-47", "Backpack Lv.2").
    std::string displayName;
    // The sound bank's name of the sound its pickup makes (empty: the character's own pickup sound).
    std::string pickupSound;
    // Drops onto the first solid surface below, up to `settleDepth` down, when it starts.
    bool settleOnGround = true;
    float settleDepth = 60.0f;
    // Height of its origin above the surface it settles on.
    float hover = 0.02f;
    // Where the look for the ground starts, when not at the item itself: a piece dropped from above
    // a character's head looks from the character's height, so indoors it falls to the character's
    // floor, not onto the roof. A networked item takes the height from its first instantiation value.
    std::optional<sky::Vector3> settleFrom;
    // Sets `settleFrom` and settles from there at once if the item has already started.
    void SettleFrom(const sky::Vector3& from);
    // Set once a pickup took it: it is on its way out and can be taken no more.
    bool taken = false;

    // The number in an item tag: 12 for "arma12"; 0 for a tag that names no item ("arma48" to "arma50"
    // and anything not of the form "arma" followed by a number without leading zero).
    static int ItemNumber(std::string_view tag);
    // The tag of item `number` ("arma" + number).
    static std::string ItemTag(int number);

    // The first solid surface (not a character, not a trigger) straight below `from` within `depth`.
    static bool GroundBelow(const sky::Vector3& from, float depth, sky::Vector3& point);

    // The current App's live items, for the prompt's look around.
    static const std::vector<LootItem*>& Live();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Settle();
    bool m_started = false;

public:
    std::string TypeName() const override { return "LootItem"; }
    void WriteState(nlohmann::json& out) const override;
};
