/*
 * Remembers by participant name where each character was last seen alive, merging what several
 * Apps report into one map that is later read for a list of living names.
 */
#include "SimSurvivors.h"

#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "match/MatchRecorder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayView.h"

namespace sky::sim {

void SimSurvivors::Note(App& app) {
    const App::Scope scope(app);
    for (const CharacterMotor* motor : CharacterRegistry::Of(app).characters()) {
        const RelayView* view = motor->gameObject().GetComponent<RelayView>();
        // Without a RelayView a character counts as this App's own. Skipping the dead leaves their
        // earlier entry in the map, so Of relies on its caller to name only the living.
        if (motor->isDead() || (view != nullptr && !view->isMine())) {
            continue;
        }
        m_last[MatchRecorder::ParticipantName(motor->gameObject())] = motor->transform().position();
    }
}

std::vector<SimSurvivor> SimSurvivors::Of(const std::vector<std::string>& living) const {
    std::vector<SimSurvivor> survivors;
    for (const std::string& name : living) {
        const auto it = m_last.find(name);
        if (it != m_last.end()) {
            survivors.push_back({name, it->second});
        }
    }
    return survivors;
}

}  // namespace sky::sim
