#pragma once

#include <functional>
#include <string>

#include "match/MatchReport.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {
class App;
class Button;
}  // namespace sky

class MatchReportModel;

// The end screen's summary: the match report drawn with the interface over the screen, from the
// device's own record of the match: the alive count over time with the zone's phases, each player's
// kills as bars (humans in orange), and the map with a heat map of the deaths and the zone's circles.
class MatchSummaryPanel : public sky::Behaviour {
public:
    std::string TypeName() const override { return "MatchSummaryPanel"; }

    // Puts the "summary" button on an end screen's canvas (one unit a pixel of 1280 × 720); the
    // button opens the panel over the screen, its "CLOSE" goes back to the screen.
    static sky::Button& AddButton(sky::GameObject& canvas);
    // How the panel gets the ground of the map the match was played on (`size` pixels square); set by
    // the content. Without it the map is drawn as open sea.
    static void SetMapSource(sky::App& app, std::function<MatchMap(int size)> source);

    void Awake() override;
    void Open();
    void Close();
    bool isOpen() const { return static_cast<bool>(m_panel); }

    // What the open panel drew.
    int bars() const { return m_bars; }
    int heatCells() const { return m_heatCells; }
    int deathsOnMap() const { return m_deathsOnMap; }
    int zoneCircles() const { return m_zoneCircles; }

    static constexpr int kMaxBars = 9;
    static constexpr int kMapCells = 48;

private:
    void DrawAlive(sky::GameObject& card, const MatchReportModel& model);
    void DrawKills(sky::GameObject& card, const MatchReportModel& model);
    void DrawMap(sky::GameObject& card, const MatchReportModel& model, const MatchMap& map);

    sky::Ref<sky::GameObject> m_panel;
    int m_bars = 0;
    int m_heatCells = 0;
    int m_deathsOnMap = 0;
    int m_zoneCircles = 0;
};
