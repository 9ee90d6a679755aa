#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {
class App;
}  // namespace sky

namespace sky::sim {

// A participant alive at the end of a match, where its own device last had it.
struct SimSurvivor {
    std::string name;
    Vector3 position{0.0f};
};

// Where each living character last stood on the device that moves it (a player's own App, the
// master's for the bots): a match's end takes the characters off the map before anyone asks.
class SimSurvivors {
public:
    // Notes the characters `app` owns that are alive now.
    void Note(App& app);
    // The last place of each of `living`, in that order; one never seen alive is left out.
    std::vector<SimSurvivor> Of(const std::vector<std::string>& living) const;

private:
    std::map<std::string, Vector3, std::less<>> m_last;
};

}  // namespace sky::sim
