#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/zk_RelayHelper.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"

namespace sky {
class App;
class GameObject;
class Text;
}  // namespace sky
class zk_GameManager;
class zk_UIReferences;

namespace content {

// The training ground's own panel: the change-team button (the player joins Delta on arrival and
// switches to Recon, the first-person player, and back), the team the player is in, the score of a
// capture-the-flag round with what its flags are doing, and the last lines of the kill feed.
class TrainingGround : public zk_RelayHelper {
public:
    std::string TypeName() const override { return "TrainingGround"; }

    // Seconds a kill-feed line stays, and how many show at once.
    static constexpr float kFeedSeconds = 6.0f;
    static constexpr std::size_t kFeedLines = 4;

    sky::Ref<zk_UIReferences> UIReferences;
    sky::Ref<zk_GameManager> GameManager;
    sky::Ref<sky::Text> TeamText;
    sky::Ref<sky::Text> ScoreText;
    sky::Ref<sky::Text> FlagText;
    sky::Ref<sky::Text> FeedText;
    // Shown while the player plays in Recon, as the first-person player, and is alive.
    std::vector<sky::Ref<sky::GameObject>> FirstPersonHud;

    TrainingGround();

    // Joins the other team: Recon from Delta (and from no team), Delta from Recon.
    void ChangeTeam();
    void ShowScores(int team1, int team2);
    // What the flags mean to the local player, or empty when nothing is happening to them.
    static std::string FlagNotice(Team own);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct FeedLine {
        std::string text;
        float left = 0.0f;
    };
    void AddFeedLine(const std::string& killer, const std::string& killed, const std::string& how);
    void ShowFeed();

    std::vector<FeedLine> m_feed;
    sky::Subscription m_killFeed;
};

// The training ground's templates: "RagdollDelta", the kill camera over a fallen battle-royale
// character.
void RegisterTrainingGroundTemplates(sky::App& app);

}  // namespace content
