#include "SimReplay.h"

#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "content/ContentRegistry.h"
#include "match/MatchRecorder.h"
#include "match/ReplayDirector.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayReplayConnection.h"

namespace sky::sim {

SimReplayResult ReplayRecordedMatch(const std::string& file, const SimMatchOptions& options) {
    SimReplayResult result;
    auto replay = RelayReplayConnection::Open(file, result.error);
    if (!replay) {
        return result;
    }
    App::Options appOptions;
    appOptions.name = "watcher";
    appOptions.consoleLog = false;
    appOptions.seed = options.seed;
    App app(appOptions);
    content::RegisterAll(app);
    RegisterMap(app, options);
    ReplayDirector& director = ReplayDirector::Start(app, std::move(replay));
    {
        const App::Scope scope(app);
        app.scenes().LoadSceneNow(content::ReplayScene());
        director.SetSpeed(8.0);
    }
    HeadlessDriver driver(app, options.frameSeconds);
    driver.RunUntil([&director] { return director.finished(); }, 2'000'000);
    driver.RunSeconds(2.0);
    const App::Scope scope(app);
    result.elapsed = director.elapsed();
    result.duration = director.duration();
    result.stoppedEarly = director.error();
    result.finalScene = app.scenes().activeSceneName();
    for (const CharacterMotor* motor : CharacterRegistry::Current().characters()) {
        result.characters.push_back({MatchRecorder::ParticipantName(motor->gameObject()), motor->isDead(),
                                     motor->transform().position()});
    }
    return result;
}

}  // namespace sky::sim
