/*
 * Turns a match record's events into the figures the report and the summary draw. The constructor
 * does the reading: one pass sorts events by kind, then the alive steps are put in order and the
 * zone phases get their ends, which needs the final duration. After that nothing changes, and the
 * const methods derive bars, circles and heat afresh on each call.
 */
#include "match/MatchReportModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "match/MatchReport.h"

MatchReportModel::MatchReportModel(const MatchRecord& record) {
    int joined = 0;
    bool recordedAlive = false;
    for (const MatchEvent& e : record.events()) {
        m_duration = std::max(m_duration, e.time);
        switch (e.kind) {
            case MatchEvent::Kind::Join:
                ++joined;
                break;
            case MatchEvent::Kind::Alive:
                recordedAlive = true;
                m_alive.push_back({e.time, e.place});
                break;
            case MatchEvent::Kind::Death:
                m_deaths.push_back(e.position);
                break;
            case MatchEvent::Kind::Zone:
                // The end stays 0 here because it depends on the next zone event; it is filled in
                // once all events are read.
                m_zone.push_back({e.time, 0.0, e.place, e.cause == "closing", e.position, e.amount});
                break;
            case MatchEvent::Kind::End:
                m_winner = e.who;
                break;
            default:
                break;
        }
    }
    m_participants = joined;
    if (!recordedAlive) {
        // No alive counts were recorded: every death takes one away from those who joined.
        int alive = joined;
        m_alive.push_back({0.0, alive});
        for (const MatchEvent& e : record.events()) {
            if (e.kind == MatchEvent::Kind::Death) {
                m_alive.push_back({e.time, --alive});
            }
        }
    }
    // AliveAt stops at the first later step, so it needs time order. The stable sort keeps steps
    // of equal time as recorded, and the last of them counts.
    std::stable_sort(m_alive.begin(), m_alive.end(),
                     [](const AliveStep& a, const AliveStep& b) { return a.time < b.time; });
    // A phase lasts until the next one starts, and the last until the match's end: starts at 60
    // and 120 in a 200 s match end at 120 and 200.
    for (std::size_t i = 0; i < m_zone.size(); ++i) {
        m_zone[i].end = i + 1 < m_zone.size() ? m_zone[i + 1].time : std::max(m_duration, m_zone[i].time);
    }
    m_standings = record.Standings();
    if (m_participants == 0) {
        m_participants = static_cast<int>(m_standings.size());
    }
}

int MatchReportModel::mostAlive() const {
    // Starts from the participants, so the chart has room for everyone who joined even if the
    // recorded counts are lower.
    int top = std::max(m_participants, 1);
    for (const AliveStep& step : m_alive) {
        top = std::max(top, step.alive);
    }
    return top;
}

// A time before the first step gets that step's count.
int MatchReportModel::AliveAt(const double time) const {
    int alive = m_alive.empty() ? 0 : m_alive.front().alive;
    for (const AliveStep& step : m_alive) {
        if (step.time > time) {
            break;
        }
        alive = step.alive;
    }
    return alive;
}

std::vector<MatchReportModel::KillBar> MatchReportModel::KillBars() const {
    std::vector<KillBar> bars;
    for (const MatchStanding& s : m_standings) {
        if (s.kills > 0) {
            bars.push_back({s.name, s.bot, s.kills});
        }
    }
    std::stable_sort(bars.begin(), bars.end(),
                     [](const KillBar& a, const KillBar& b) { return a.kills > b.kills; });
    return bars;
}

std::vector<MatchReportModel::ZonePhase> MatchReportModel::Circles() const {
    // Later events overwrite earlier ones of the same phase, so a phase recorded with radius 300
    // and then 150 yields only the 150 circle. A phase that never has a positive radius is left
    // out.
    std::map<int, const ZonePhase*> last;
    for (const ZonePhase& phase : m_zone) {
        if (phase.radius > 0.0f) {
            last[phase.phase] = &phase;
        }
    }
    std::vector<ZonePhase> circles;
    for (const auto& [index, phase] : last) {
        circles.push_back(*phase);
    }
    return circles;
}

std::vector<float> MatchReportModel::Heat(const MatchMap& map, const int cells) const {
    std::vector<float> heat(static_cast<std::size_t>(cells * cells), 0.0f);
    const float spanX = std::max(1.0f, map.maxX - map.minX);
    const float spanZ = std::max(1.0f, map.maxZ - map.minZ);
    // The warmth spreads about three cells of a 96-cell map whatever the grid.
    const float spread = 18.0f * static_cast<float>(cells * cells) / (96.0f * 96.0f);
    // The divisor is 18 on 96 cells and 4.5 on 48, so 3 cells on the first and 1.5 on the second
    // both give exp(-0.5), about 0.61. A death off the map still warms cells near the edge.
    for (const sky::Vector3& d : m_deaths) {
        const float cx = (d.x - map.minX) / spanX * static_cast<float>(cells);
        const float cz = (map.maxZ - d.z) / spanZ * static_cast<float>(cells);
        for (int row = 0; row < cells; ++row) {
            for (int column = 0; column < cells; ++column) {
                const float dx = static_cast<float>(column) + 0.5f - cx;
                const float dz = static_cast<float>(row) + 0.5f - cz;
                heat[static_cast<std::size_t>(row * cells + column)] +=
                    std::exp(-(dx * dx + dz * dz) / spread);
            }
        }
    }
    // Without deaths the maximum is 0 and the grid stays all zero instead of being divided by it.
    const float hottest = heat.empty() ? 0.0f : *std::max_element(heat.begin(), heat.end());
    if (hottest > 0.0f) {
        for (float& v : heat) {
            v /= hottest;
        }
    }
    return heat;
}
