/*
 * Plays the FirstPersonDemo scene through at 60 frames a second without any input from the test.
 * The scene's own time line drives the player, and the test stops at chosen moments to read the
 * current weapon, shot counts, target hits and player state. The stops must come in rising order,
 * as the driver only runs forward.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "content/ContentRegistry.h"
#include "content/player/PracticeTarget.h"
#include "controls/zk_FirstPersonController.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneManager.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"

namespace {

// The range playing itself, headless: the rifle fires on the targets, the pistol and the grenade are
// drawn and used, the quick knife stabs, and the player sprints off.
TEST(FirstPersonRangeTest, TheSelfPlayingRangeShootsSwitchesAndRuns) {
    sky::App::Options options;
    options.consoleLog = false;
    sky::App app(options);
    const sky::App::Scope scope(app);
    content::RegisterAll(app);
    ASSERT_TRUE(app.scenes().LoadSceneNow("FirstPersonDemo"));
    sky::HeadlessDriver driver(app, 1.0 / 60.0);
    // Runs the time line up to `seconds` from the start.
    const auto until = [&driver](const double seconds) {
        // Runs the difference to the frames already done, so rounding does not add up from stop to
        // stop: 5.5 s is frame 330, and after 276 frames 54 more are run.
        driver.RunFrames(static_cast<std::int64_t>(seconds * 60.0) - driver.framesRun());
    };
    until(2.3);
    zk_GunManager* manager = sky::GameObject::FindObjectOfType<zk_GunManager>();
    ASSERT_NE(manager, nullptr);
    // Stops the test here on a short list, since AllGuns is indexed up to 7 below.
    ASSERT_EQ(manager->AllGuns.size(), 10u);
    EXPECT_GT(manager->AllGuns[0]->shotsSent(), 5);
    int hits = 0;
    // Summed over the targets, so it does not matter which one was hit.
    for (const content::PracticeTarget* target :
         sky::GameObject::FindObjectsOfType<content::PracticeTarget>()) {
        hits += target->hits();
    }
    EXPECT_GT(hits, 0) << "the aimed rifle finds the target in front";
    until(4.6);
    EXPECT_EQ(manager->GetCurrentWeapon()->GunID, 7);
    EXPECT_GT(manager->AllGuns[7]->shotsSent(), 0);
    until(5.5);
    EXPECT_EQ(manager->GetCurrentWeapon()->GunID, 8);
    until(8.7);
    EXPECT_EQ(manager->GetCurrentWeapon()->GunID, 9);
    until(9.5);
    EXPECT_EQ(manager->GetCurrentWeapon()->GunID, 8) << "back from the quick knife";
    until(11.2);
    EXPECT_EQ(manager->GetCurrentWeapon()->GunID, 0);
    until(13.0);
    const zk_FirstPersonController* player = sky::GameObject::FindObjectOfType<zk_FirstPersonController>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->State, PlayerState::Running);
    EXPECT_GT(player->footstepsPlayed(), 0);
}

}  // namespace
