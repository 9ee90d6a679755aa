#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/MathTypes.h"

// What happened in one match, as a list of events with the match's own times: the seconds since the
// match began by the room's network clock, so the records of several devices of one room share a time
// line and can be merged. Everything a summary, a replay or a report tells of a match is read from
// here; nothing else keeps the match's results.
//
// A device records what it decides: the deaths, hits and pickups of the characters it owns, the zone
// phases and the alive count as it sees them. A simulator that holds every device of a room merges
// their records (each death once, by its owner) into the match's one record.
struct MatchEvent {
    enum class Kind : std::uint8_t {
        // A participant enters the match (`who`, `bot`).
        Join,
        // `who` took `amount` damage from `other` (empty: the zone or a fall) by `cause`.
        Damage,
        // `who` killed `other` (`cause`: the weapon).
        Kill,
        // `who` died at `position`, killed by `other` (empty: no one) by `cause`; `place` is filled when
        // the record is finished, from the order of the deaths.
        Death,
        // `who` picked up the item `other`.
        Pickup,
        // The safe zone: shrink `place` closes on centre `position` to radius `amount` (`cause` "closing")
        // or has ended there (`cause` "waiting", until the next).
        Zone,
        // `place` participants were alive.
        Alive,
        // The match ended; `who` won.
        End,
    };

    Kind kind = Kind::Join;
    // Seconds since the match began.
    double time = 0.0;
    std::string who;
    std::string other;
    std::string cause;
    int place = 0;
    float amount = 0.0f;
    bool bot = false;
    sky::Vector3 position{0.0f};
};

const char* MatchEventKindName(MatchEvent::Kind kind);

// One participant's line of the final table, as the record tells it.
struct MatchStanding {
    int place = 0;
    std::string name;
    bool bot = false;
    int kills = 0;
    float damageDealt = 0.0f;
    int pickups = 0;
    // Seconds since the match began; negative for the winner (alive at the end).
    double deathTime = -1.0;
    std::string cause;
    std::string killer;
};

class MatchRecord {
public:
    // Causes of death and damage the match itself deals (a weapon's cause is its kind, e.g. "rifle").
    static constexpr std::string_view kZone = "zone";
    static constexpr std::string_view kLeft = "left";
    static constexpr std::string_view kFall = "fall";

    // The record of the current App's match.
    static MatchRecord& Current();
    // The current App's match time: seconds since the waiting room ended by the room's network clock
    // (the same on every client of the room), or since the scene loaded outside a room.
    static double Now();

    void Add(MatchEvent event);
    void Join(double time, const std::string& who, bool bot);
    void Damage(double time, const std::string& who, const std::string& attacker, const std::string& cause,
                float amount);
    // A death and, when someone else dealt it, that one's kill.
    void Death(double time, const std::string& who, const std::string& killer, const std::string& cause,
               const sky::Vector3& position);
    void Pickup(double time, const std::string& who, const std::string& item);
    void Zone(double time, int phase, bool closing, const sky::Vector3& centre, float radius);
    void Alive(double time, int alive);
    void End(double time, const std::string& winner);

    const std::vector<MatchEvent>& events() const { return m_events; }
    bool empty() const { return m_events.empty(); }
    void Clear() { m_events.clear(); }
    // Whether `who` has died in this record.
    bool Dead(const std::string& who) const;
    // Participants who joined and have not died, in the order they joined.
    std::vector<std::string> Living() const;

    // The events of several devices' records of one room as one, in time order: each death of a
    // participant once (the earliest), and every other event as recorded.
    static MatchRecord Merge(const std::vector<const MatchRecord*>& records);

    // Fills the places of the deaths from their order (the first to die takes the last place) and ranks
    // the living by kills, then damage dealt, then name; ends the record with the winner when it has none.
    // With `participants` above the number who joined, the rest join as bots that never came down
    // (kNotDropped): the match counts them among the living, as its places out of all participants do.
    void Finish(double time, int participants = 0);
    static constexpr std::string_view kNotDropped = "Bot (not dropped)";
    // Every participant, by place (1 first).
    std::vector<MatchStanding> Standings() const;
    // The standings and the winner as JSON: {"winner", "duration", "players": [...]} .
    void WriteSummary(nlohmann::json& out) const;
    // The events as JSON lines' objects, for replays and reports.
    void WriteEvents(nlohmann::json& out) const;

private:
    std::vector<MatchEvent> m_events;
};
