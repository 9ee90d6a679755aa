#pragma once

#include <string>
#include <vector>

#include "match/MatchRecord.h"
#include "platform/engine/MathTypes.h"

struct MatchMap;

// What a match report shows, read once from a match's record: the picture file and the end screen's
// summary both draw from it, so they never tell a match two ways.
class MatchReportModel {
public:
    struct AliveStep {
        double time = 0.0;
        int alive = 0;
    };
    // A phase of the safe zone from `time` to `end`: closing on `centre` to `radius`, or waiting there.
    struct ZonePhase {
        double time = 0.0;
        double end = 0.0;
        int phase = 0;
        bool closing = false;
        sky::Vector3 centre{0.0f};
        float radius = 0.0f;
    };
    struct KillBar {
        std::string name;
        bool bot = false;
        int kills = 0;
    };

    explicit MatchReportModel(const MatchRecord& record);

    double duration() const { return m_duration; }
    int participants() const { return m_participants; }
    const std::string& winner() const { return m_winner; }
    // The alive count as steps in time order, from the match's start.
    const std::vector<AliveStep>& alive() const { return m_alive; }
    // The most ever alive (at least 1): the top of the alive chart.
    int mostAlive() const;
    // Alive at `time`: the last step at or before it.
    int AliveAt(double time) const;
    const std::vector<ZonePhase>& zone() const { return m_zone; }
    const std::vector<sky::Vector3>& deaths() const { return m_deaths; }

    // Everyone with a kill, most first (ties keep the standings' order).
    std::vector<KillBar> KillBars() const;
    // Each phase's circle once, as it ended, in phase order: the last one is where the match closed.
    std::vector<ZonePhase> Circles() const;
    // The deaths over `map` as `cells` × `cells` heat, 0 to 1 with the hottest cell 1, row 0 at the
    // map's largest z: each death warms the cells around it, so a cluster reads hotter than one death.
    std::vector<float> Heat(const MatchMap& map, int cells) const;

private:
    double m_duration = 0.0;
    int m_participants = 0;
    std::string m_winner;
    std::vector<AliveStep> m_alive;
    std::vector<ZonePhase> m_zone;
    std::vector<sky::Vector3> m_deaths;
    std::vector<MatchStanding> m_standings;
};
