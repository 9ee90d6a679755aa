/*
 * Collects one match's events and works out its results from them. The recording methods append in
 * call order, and Merge joins several lists by time and drops repeats. Finish then walks the list
 * in order to number the deaths, rebuild the alive counts and add a missing end. Standings replays
 * the events into a table, which WriteSummary puts into JSON. Until Finish has run, the dead in a
 * freshly recorded list still have place 0.
 */
#include "match/MatchRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "match/MatchRoomKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/Time.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"

const char* MatchEventKindName(const MatchEvent::Kind kind) {
    switch (kind) {
        case MatchEvent::Kind::Join:
            return "join";
        case MatchEvent::Kind::Damage:
            return "damage";
        case MatchEvent::Kind::Kill:
            return "kill";
        case MatchEvent::Kind::Death:
            return "death";
        case MatchEvent::Kind::Pickup:
            return "pickup";
        case MatchEvent::Kind::Zone:
            return "zone";
        case MatchEvent::Kind::Alive:
            return "alive";
        case MatchEvent::Kind::End:
            return "end";
    }
    // Reached only by a value with no case above; a new kind needs its own case, or WriteEvents
    // writes it as "?".
    return "?";
}

MatchRecord& MatchRecord::Current() {
    return sky::App::Current().Slot<MatchRecord>();
}

// With a start of 100 and a network time of 130.5 the result is 30.5; a network time of 99 gives
// 0, not a negative time.
double MatchRecord::Now() {
    if (const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        if (const sky::Value* end = room->Property(MatchRoomKeys::WaitEnd)) {
            const std::string text = end->AsString();
            char* stop = nullptr;
            const double start = std::strtod(text.c_str(), &stop);
            // strtod leaves stop at the start of the text when it reads no number, and isfinite
            // refuses "inf" and "nan". In both cases the time since the level loaded is used
            // instead.
            if (stop != text.c_str() && std::isfinite(start)) {
                return std::max(sky::RelayNetwork::Time() - start, 0.0);
            }
        }
    }
    return static_cast<double>(sky::Time::timeSinceLevelLoad());
}

void MatchRecord::Add(MatchEvent event) {
    m_events.push_back(std::move(event));
}

void MatchRecord::Join(const double time, const std::string& who, const bool bot) {
    MatchEvent event;
    event.kind = MatchEvent::Kind::Join;
    event.time = time;
    event.who = who;
    event.bot = bot;
    Add(std::move(event));
}

void MatchRecord::Damage(const double time, const std::string& who, const std::string& attacker,
                         const std::string& cause, const float amount) {
    MatchEvent event;
    event.kind = MatchEvent::Kind::Damage;
    event.time = time;
    event.who = who;
    event.other = attacker;
    event.cause = cause;
    event.amount = amount;
    Add(std::move(event));
}

void MatchRecord::Death(const double time, const std::string& who, const std::string& killer,
                        const std::string& cause, const sky::Vector3& position) {
    MatchEvent event;
    event.kind = MatchEvent::Kind::Death;
    event.time = time;
    event.who = who;
    event.other = killer;
    event.cause = cause;
    event.position = position;
    // Added as a copy, since the same event is turned into the kill below, which so shares the
    // death's time, cause and position.
    Add(event);
    // A death by no one, or by the participant's own hand, leaves no kill, so it cannot raise
    // anyone's kill count.
    if (!killer.empty() && killer != who) {
        event.kind = MatchEvent::Kind::Kill;
        event.who = killer;
        event.other = who;
        Add(std::move(event));
    }
}

void MatchRecord::Pickup(const double time, const std::string& who, const std::string& item) {
    MatchEvent event;
    event.kind = MatchEvent::Kind::Pickup;
    event.time = time;
    event.who = who;
    event.other = item;
    Add(std::move(event));
}

void MatchRecord::Zone(const double time, const int phase, const bool closing, const sky::Vector3& centre,
                       const float radius) {
    MatchEvent event;
    event.kind = MatchEvent::Kind::Zone;
    event.time = time;
    event.place = phase;
    event.cause = closing ? "closing" : "waiting";
    event.position = centre;
    event.amount = radius;
    Add(std::move(event));
}

void MatchRecord::Alive(const double time, const int alive) {
    MatchEvent event;
    event.kind = MatchEvent::Kind::Alive;
    event.time = time;
    event.place = alive;
    Add(std::move(event));
}

void MatchRecord::End(const double time, const std::string& winner) {
    MatchEvent event;
    event.kind = MatchEvent::Kind::End;
    event.time = time;
    event.who = winner;
    Add(std::move(event));
}

bool MatchRecord::Dead(const std::string& who) const {
    return std::any_of(m_events.begin(), m_events.end(), [&](const MatchEvent& e) {
        return e.kind == MatchEvent::Kind::Death && e.who == who;
    });
}

std::vector<std::string> MatchRecord::Living() const {
    std::vector<std::string> living;
    for (const MatchEvent& e : m_events) {
        if (e.kind == MatchEvent::Kind::Join &&
            std::find(living.begin(), living.end(), e.who) == living.end()) {
            living.push_back(e.who);
        }
    }
    // Deaths are looked up after all joins are gathered, so the order of the two in the list does
    // not matter. Each name costs a scan of the events.
    std::erase_if(living, [this](const std::string& name) { return Dead(name); });
    return living;
}

MatchRecord MatchRecord::Merge(const std::vector<const MatchRecord*>& records) {
    std::vector<MatchEvent> all;
    // Null records are skipped. The events are copied, so the records passed in stay as they were.
    for (const MatchRecord* record : records) {
        if (record != nullptr) {
            all.insert(all.end(), record->m_events.begin(), record->m_events.end());
        }
    }
    // Stable: events of one time keep the order of the records given.
    std::stable_sort(all.begin(), all.end(),
                     [](const MatchEvent& a, const MatchEvent& b) { return a.time < b.time; });
    MatchRecord merged;
    std::set<std::string> joined;
    std::set<std::string> dead;
    std::set<std::pair<std::string, std::string>> kills;
    std::set<std::pair<int, std::string>> phases;
    bool ended = false;
    for (MatchEvent& e : all) {
        switch (e.kind) {
            case MatchEvent::Kind::Join:
                // insert gives false for a name already seen, and continue then leaves the switch
                // and goes on to the next event, past the push_back below. As the list is sorted,
                // the earliest entry is the one kept: of two deaths of one participant at 40.0 and
                // 40.2, the first stays.
                if (!joined.insert(e.who).second) {
                    continue;
                }
                break;
            case MatchEvent::Kind::Death:
                if (!dead.insert(e.who).second) {
                    continue;
                }
                break;
            case MatchEvent::Kind::Kill:
                // A kill goes with its victim's one death.
                if (!kills.insert({e.who, e.other}).second) {
                    continue;
                }
                break;
            case MatchEvent::Kind::End:
                if (ended) {
                    continue;
                }
                ended = true;
                break;
            case MatchEvent::Kind::Zone:
                // Every device runs the same zone: its first report of a phase stands for all.
                if (!phases.insert({e.place, e.cause}).second) {
                    continue;
                }
                break;
            case MatchEvent::Kind::Alive:
                // Each device counts on its own; Finish counts again from the one list of deaths.
                continue;
            // Damage and pickups have no key to compare, so each one is kept; two equal hits count
            // as two.
            default:
                break;
        }
        // Moving is possible only here, after the sets above have taken their own copies of the
        // names.
        merged.m_events.push_back(std::move(e));
    }
    return merged;
}

// Places count down from the number of participants. With four joined, the first death gets place
// 4 and is followed by an alive count of 3, the second gets place 3 and a count of 2, and
// Standings gives the two left places 1 and 2. The events must already be in time order. A second
// call with the same participants changes nothing: the extra bots are there, the counts are
// rebuilt alike and the end is kept.
void MatchRecord::Finish(const double time, const int participants) {
    std::vector<std::string> joined;
    for (const MatchEvent& e : m_events) {
        if (e.kind == MatchEvent::Kind::Join &&
            std::find(joined.begin(), joined.end(), e.who) == joined.end()) {
            joined.push_back(e.who);
        }
    }
    // With three joined and five participants this adds numbers 4 and 5. The default of 0 adds
    // none.
    for (int i = static_cast<int>(joined.size()); i < participants; ++i) {
        const std::string name = std::string(kNotDropped) + " " + std::to_string(i + 1);
        MatchEvent never;
        never.kind = MatchEvent::Kind::Join;
        never.time = 0.0;
        never.who = name;
        never.bot = true;
        // Time 0 belongs at the front, which keeps the list in time order.
        m_events.insert(m_events.begin(), never);
        joined.push_back(name);
    }
    int place = static_cast<int>(joined.size());
    std::vector<MatchEvent> events;
    events.reserve(m_events.size());
    for (MatchEvent& e : m_events) {
        if (e.kind == MatchEvent::Kind::Alive) {
            continue;
        }
        const bool death = e.kind == MatchEvent::Kind::Death;
        if (death) {
            // The lower bounds here and on the alive count matter when the list has more deaths
            // than participants: the place stays at 1 or above and the count at 0 or above.
            e.place = std::max(place, 1);
            --place;
        }
        // The time is read before the event is moved away, for the alive count that follows the
        // death.
        const double at = e.time;
        events.push_back(std::move(e));
        if (death) {
            MatchEvent alive;
            alive.kind = MatchEvent::Kind::Alive;
            alive.time = at;
            alive.place = std::max(place, 0);
            events.push_back(std::move(alive));
        }
    }
    m_events = std::move(events);
    // The new list must be in m_events by now, since Standings reads the places just filled in. An
    // end recorded earlier is kept with its winner.
    if (std::none_of(m_events.begin(), m_events.end(),
                     [](const MatchEvent& e) { return e.kind == MatchEvent::Kind::End; })) {
        const std::vector<MatchStanding> standings = Standings();
        // The winner is left empty when nobody joined or when even the first in the table has
        // died.
        End(time,
            standings.empty() || standings.front().deathTime >= 0.0 ? std::string() : standings.front().name);
    }
}

std::vector<MatchStanding> MatchRecord::Standings() const {
    std::vector<MatchStanding> lines;
    // Holds positions rather than pointers, because lines may move its elements while it grows.
    std::map<std::string, std::size_t> index;
    for (const MatchEvent& e : m_events) {
        // The joins get a pass of their own, so an event listed before its participant's join
        // still counts. A repeated join keeps the first line.
        if (e.kind == MatchEvent::Kind::Join && index.find(e.who) == index.end()) {
            index[e.who] = lines.size();
            MatchStanding line;
            line.name = e.who;
            line.bot = e.bot;
            lines.push_back(line);
        }
    }
    const auto at = [&](const std::string& name) -> MatchStanding* {
        const auto it = index.find(name);
        return it == index.end() ? nullptr : &lines[it->second];
    };
    for (const MatchEvent& e : m_events) {
        MatchStanding* line = at(e.who);
        // Skips events whose name never joined, as well as zone and alive events, which are
        // recorded without a name.
        if (line == nullptr) {
            continue;
        }
        switch (e.kind) {
            case MatchEvent::Kind::Kill:
                ++line->kills;
                break;
            case MatchEvent::Kind::Pickup:
                ++line->pickups;
                break;
            case MatchEvent::Kind::Damage:
                // Damage is credited to the attacker's line, not the victim's, and only if the
                // attacker joined too. Harm done to oneself and damage from the zone or a fall are
                // credited to no one.
                if (MatchStanding* attacker = at(e.other); attacker != nullptr && attacker != line) {
                    attacker->damageDealt += e.amount;
                }
                break;
            case MatchEvent::Kind::Death:
                line->place = e.place;
                line->deathTime = e.time;
                line->cause = e.cause;
                line->killer = e.other;
                break;
            default:
                break;
        }
    }
    // The living after the dead's places are taken, best first: more kills, more damage, then by name.
    std::vector<MatchStanding*> living;
    for (MatchStanding& line : lines) {
        if (line.deathTime < 0.0) {
            living.push_back(&line);
        }
    }
    // rfind from position 0 can match only at the start of the name, so this tests for the prefix
    // Finish gives its added bots.
    const auto dropped = [](const MatchStanding* line) { return line->name.rfind(kNotDropped, 0) != 0; };
    std::sort(living.begin(), living.end(), [&dropped](const MatchStanding* a, const MatchStanding* b) {
        // Whoever came down ranks above those who never did.
        if (dropped(a) != dropped(b)) {
            return dropped(a);
        }
        // Damage only breaks a tie in kills: 2 kills with 50 damage rank above 1 kill with 300.
        if (a->kills != b->kills) {
            return a->kills > b->kills;
        }
        if (a->damageDealt != b->damageDealt) {
            return a->damageDealt > b->damageDealt;
        }
        return a->name < b->name;
    });
    for (std::size_t i = 0; i < living.size(); ++i) {
        living[i]->place = static_cast<int>(i) + 1;
    }
    // Must stay the last step: living and index refer to places inside lines, and sorting puts
    // other participants there.
    std::sort(lines.begin(), lines.end(), [](const MatchStanding& a, const MatchStanding& b) {
        if (a.place != b.place) {
            return a.place < b.place;
        }
        return a.name < b.name;
    });
    return lines;
}

void MatchRecord::WriteSummary(nlohmann::json& out) const {
    std::string winner;
    double duration = 0.0;
    for (const MatchEvent& e : m_events) {
        // The latest time of any event, so the duration holds even if the end is missing or not
        // last.
        duration = std::max(duration, e.time);
        if (e.kind == MatchEvent::Kind::End) {
            winner = e.who;
        }
    }
    out["winner"] = winner;
    out["duration"] = duration;
    nlohmann::json players = nlohmann::json::array();
    for (const MatchStanding& line : Standings()) {
        nlohmann::json player;
        player["place"] = line.place;
        player["name"] = line.name;
        player["bot"] = line.bot;
        player["kills"] = line.kills;
        player["damage"] = line.damageDealt;
        player["pickups"] = line.pickups;
        if (line.deathTime >= 0.0) {
            player["death"] = line.deathTime;
            player["cause"] = line.cause;
            player["killer"] = line.killer;
        } else {
            // The keys are written as null for the living, so each player object has the same set
            // of keys.
            player["death"] = nullptr;
            player["cause"] = nullptr;
            player["killer"] = nullptr;
        }
        players.push_back(std::move(player));
    }
    out["players"] = std::move(players);
}

void MatchRecord::WriteEvents(nlohmann::json& out) const {
    out = nlohmann::json::array();
    for (const MatchEvent& e : m_events) {
        nlohmann::json event;
        event["kind"] = MatchEventKindName(e.kind);
        event["time"] = e.time;
        if (!e.who.empty()) {
            event["who"] = e.who;
        }
        if (!e.other.empty()) {
            event["other"] = e.other;
        }
        if (!e.cause.empty()) {
            event["cause"] = e.cause;
        }
        // Fields at their default are left out to keep the objects small, so a reader must take a
        // missing value as zero or empty. An alive count of 0, for example, is written without
        // "place".
        if (e.place != 0) {
            event["place"] = e.place;
        }
        if (e.amount != 0.0f) {
            event["amount"] = e.amount;
        }
        if (e.kind == MatchEvent::Kind::Join) {
            event["bot"] = e.bot;
        }
        // A kill also carries its victim's position, but only the death writes it.
        if (e.kind == MatchEvent::Kind::Death || e.kind == MatchEvent::Kind::Zone) {
            event["position"] = {e.position.x, e.position.y, e.position.z};
        }
        out.push_back(std::move(event));
    }
}
