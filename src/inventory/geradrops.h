#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"

// A loot spawner: after a delay it makes five random items at one spot beside itself, then removes
// itself. Tier 0 (houses) waits 2 to 15 seconds and draws from `items[1]` to `items[159]`, tier 1
// (compounds, crates) waits 0.1 seconds and draws from `items[1]` to `items[202]`; repeating a template
// in the list weights the draw. The items are local: each client draws its own.
//
// A list shorter than the tier's range is drawn within its own length, so a short list never reaches
// past its end; a list without a drawable entry makes nothing.
class geradrops : public sky::Behaviour {
public:
    static constexpr int kItemsPerDrop = 5;
    static constexpr int kTier0Entries = 160;
    static constexpr int kTier1Entries = 203;

    // The last index drawn.
    int drops = 0;
    // Item templates by index; index 0 is never drawn, an empty name makes nothing.
    std::vector<std::string> items;
    // The spot's offsets on x and z from the spawner.
    float distance1 = 0.0f;
    float distance2 = 0.0f;
    // 0 or 1; any other tier spawns nothing and stays.
    int tipo = 0;
    // The tier-0 delay, drawn at start.
    float temporizador = 0.0f;
    // Radius of a small ring the five items are laid out on around the spot, so each reads on its
    // own; 0 puts all five on the spot itself.
    float spread = 0.0f;

    // Items made so far.
    int spawned() const { return m_spawned; }
    // Where the items go: the spawner's position moved by the two offsets.
    sky::Vector3 Spot() const;

    void Start() override;

    std::string TypeName() const override { return "geradrops"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::Routine Tier0();
    sky::Routine Tier1();
    void SpawnFive(int entries);
    // An index from 1 up to (not including) `entries`, within the list; 0 when nothing can be drawn.
    int Draw(int entries) const;

    int m_spawned = 0;
};
