#pragma once

#include <string>
#include <vector>

#include "core/zk_RelayHelper.h"
#include "platform/engine/Ref.h"

namespace sky {
class App;
class GameObject;
class Text;
}  // namespace sky
class zk_UIReferences;

namespace content {

// The training ground's own panel: the change-team button (the player joins Delta on arrival and
// switches to Recon, the first-person player, and back), the team the player is in, and the score
// of a capture-the-flag round.
class TrainingGround : public zk_RelayHelper {
public:
    std::string TypeName() const override { return "TrainingGround"; }

    sky::Ref<zk_UIReferences> UIReferences;
    sky::Ref<sky::Text> TeamText;
    sky::Ref<sky::Text> ScoreText;
    // Shown while the player plays in Recon, as the first-person player.
    std::vector<sky::Ref<sky::GameObject>> FirstPersonHud;

    TrainingGround();

    // Joins the other team: Recon from Delta (and from no team), Delta from Recon.
    void ChangeTeam();
    void ShowScores(int team1, int team2);

    void Update() override;
};

// The training ground's templates: "RagdollDelta", the kill camera over a fallen battle-royale
// character.
void RegisterTrainingGroundTemplates(sky::App& app);

}  // namespace content
