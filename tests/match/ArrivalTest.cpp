#include "core/StoreKeys.h"
#include "match/CharacterDescent.h"
#include "match/MatchFixture.h"
#include "match/ger_chegada.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

namespace {

TEST(ArrivalStatusTest, TheStatusLineByTheSecondsLeft) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case c : {Case{29.6f, "The match starts in 30 seconds"},
                         Case{7.01f, "The match starts in 7 seconds"}, Case{7.0f, "Good Luck!"},
                         Case{0.01f, "Good Luck!"}, Case{0.0f, "Welcome!"}, Case{-3.0f, "Welcome!"}}) {
        EXPECT_EQ(ger_chegada::StatusText(c.seconds), c.text) << c.seconds;
    }
}

class ArrivalTest : public MatchTest {
protected:
    void TwoOnTheMap() {
        ana = &AddDevice("Ana");
        bia = &AddDevice("Bia");
        EnterRoom(*ana, "a1", true);
        EnterRoom(*bia, "a1", false);
        ana->Load("gameplay");
        bia->Load("gameplay");
        Tick();
        // The descent is watched here for minutes of game time; the closing zone is tested on its own.
        for (MatchDevice* device : {ana, bia}) {
            sky::GameObject* zone = device->Find("ZoneCircle");
            ASSERT_NE(zone, nullptr);
            device->With([&] { zone->SetActive(false); });
        }
    }
    int Passo(MatchDevice& device) { return device.StoreInt("passo"); }
    CharacterDescent* Descent(MatchDevice& device, const std::string& name) {
        sky::GameObject* character = device.Find(name);
        return character == nullptr ? nullptr : character->GetComponent<CharacterDescent>();
    }
    void Click(MatchDevice& device, const std::string& path) { ASSERT_EQ(device.Click(path), "") << path; }

    MatchDevice* ana = nullptr;
    MatchDevice* bia = nullptr;
};

TEST_F(ArrivalTest, BeforeAnyCountdownArrivesTheOtherClientShowsWelcome) {
    ana = &AddDevice("Ana");
    bia = &AddDevice("Bia");
    EnterRoom(*ana, "a0", true);
    EnterRoom(*bia, "a0", false);
    // The master is still on its way: nothing streams yet.
    bia->Load("gameplay");
    Seconds(2.0f, 1.0f);
    ger_chegada* arrivalB = bia->Get<ger_chegada>();
    EXPECT_EQ(arrivalB->contador_number3, 0.0f);
    EXPECT_EQ(bia->With([&] { return bia->Find("HUD/Status")->GetComponent<sky::Text>()->text(); }),
              "Welcome!");
}

TEST_F(ArrivalTest, CountdownAircraftJumpAndTheForcedJump) {
    TwoOnTheMap();
    // No first bot (which puts a player in) before the forced jump: its wait is set past it here.
    for (MatchDevice* device : {ana, bia}) {
        device->Get<zk_UIReferences>()->tempogerarplayer = 70.0f;
    }
    ger_chegada* arrivalB = bia->Get<ger_chegada>();
    Seconds(10.0f, 5.0f);
    EXPECT_EQ(Passo(*ana), 0);
    EXPECT_NEAR(arrivalB->contador_number3, ana->Get<ger_chegada>()->contador_number, 0.6f)
        << "the other client shows the master's countdown";
    EXPECT_TRUE(bia->Shown("HUD/Status"));
    EXPECT_EQ(bia->With([&] { return bia->Find("HUD/Status")->GetComponent<sky::Text>()->text(); })
                  .rfind("The match starts in ", 0),
              0u);

    // The aircraft stage at 30 seconds; the jump button 20 seconds into it.
    Seconds(21.0f, 5.0f);
    EXPECT_EQ(Passo(*ana), 1);
    EXPECT_EQ(Passo(*bia), 1);
    EXPECT_TRUE(bia->Shown("HUD/JumpStage"));
    EXPECT_FALSE(bia->Shown("HUD/WaitStage"));
    EXPECT_TRUE(bia->Shown("Aviao"));

    // Bia jumps at 60 seconds; Ana never presses and is forced out 50 seconds into the stage.
    Seconds(29.0f, 5.0f);
    ASSERT_TRUE(bia->Shown("HUD/JumpButton"));
    ASSERT_EQ(Passo(*bia), 1);
    Click(*bia, "HUD/JumpButton");
    Tick();
    EXPECT_EQ(Passo(*bia), 2);
    EXPECT_FALSE(bia->Shown("HUD/JumpButton"));
    EXPECT_EQ(Passo(*ana), 1);
    Seconds(19.0f, 5.0f);
    EXPECT_EQ(Passo(*ana), 1);
    Seconds(2.0f, 5.0f);
    EXPECT_EQ(Passo(*ana), 2) << "forced out 50 seconds after the aircraft stage began";
    EXPECT_EQ(Passo(*bia), 2) << "the forced jump leaves a jump made before alone";
}

TEST_F(ArrivalTest, EachCharacterFallsOpensItsParachuteByButtonOrByHeightAndLands) {
    TwoOnTheMap();
    // Both are put in with the first bot, 50 seconds in.
    Seconds(52.0f, 5.0f);
    CharacterDescent* anaOwn = Descent(*ana, "Ana");
    CharacterDescent* biaOwn = Descent(*bia, "Bia");
    ASSERT_NE(anaOwn, nullptr);
    ASSERT_NE(biaOwn, nullptr);
    EXPECT_NE(anaOwn->StepKey(), biaOwn->StepKey()) << "each character keeps its own phase";
    EXPECT_EQ(anaOwn->phase(), CharacterDescent::kFalling);
    EXPECT_FLOAT_EQ(anaOwn->Gravity, 0.1f);
    EXPECT_TRUE(ana->Shown("Ana/CameraParachute")) << "the local player falls behind the free-fall camera";
    EXPECT_FALSE(bia->Shown("Ana/CameraParachute")) << "another player's copy never takes the view";
    EXPECT_TRUE(ana->Shown("Ana/DescentUI/AbrirParaquedas"));
    EXPECT_FALSE(bia->Shown("Ana/DescentUI"));

    // Ana opens hers by the button a few seconds into the fall.
    Seconds(4.0f, 5.0f);
    Click(*ana, "Ana/DescentUI/AbrirParaquedas");
    Tick();
    EXPECT_EQ(anaOwn->phase(), CharacterDescent::kParachute);
    EXPECT_EQ(anaOwn->podeabrir, 2);
    EXPECT_TRUE(ana->Shown("Ana/Parachute"));
    EXPECT_TRUE(ana->Shown("Ana/CameraParachute2"));
    EXPECT_FALSE(ana->Shown("Ana/CameraParachute"));
    EXPECT_FALSE(ana->Shown("Ana/DescentUI/AbrirParaquedas"));
    EXPECT_EQ(biaOwn->phase(), CharacterDescent::kFalling);
    ASSERT_TRUE(TickUntil([&] { return Descent(*bia, "Ana")->passo2 == CharacterDescent::kParachute; }, 50))
        << "the copy follows the owner's phase";
    Tick();
    EXPECT_TRUE(bia->Shown("Ana/Parachute"));

    // Bia's opens by itself below the automatic height.
    ASSERT_TRUE(TickUntil([&] { return biaOwn->phase() == CharacterDescent::kParachute; }, 2000));
    EXPECT_LT(bia->With([&] { return bia->Find("Bia")->transform().localPosition().y; }), -299.0f);
    EXPECT_EQ(biaOwn->podeabrir, 2);

    // Both land on the ground.
    ASSERT_TRUE(TickUntil(
        [&] {
            return anaOwn->phase() == CharacterDescent::kLanded &&
                   biaOwn->phase() == CharacterDescent::kLanded;
        },
        2000));
    EXPECT_FLOAT_EQ(anaOwn->Gravity, 18.0f);
    EXPECT_FALSE(ana->Shown("Ana/Parachute"));
    EXPECT_TRUE(ana->With([&] { return ana->Find("Ana/Camera1")->GetComponent<sky::Camera>()->enabled(); }));
    EXPECT_FALSE(ana->Shown("Ana/CameraParachute2"));
    // Down on the island: far below the height where parachutes open by themselves.
    EXPECT_LT(ana->With([&] { return ana->Find("Ana")->transform().position().y; }), -330.0f);
    EXPECT_EQ(anaOwn->podeabrir, 2) << "a parachute opened by hand never opens again by itself";
    ASSERT_TRUE(TickUntil([&] { return Descent(*bia, "Ana")->passo2 == CharacterDescent::kLanded; }, 50));

    // The bots come down the same way, with no camera of their own.
    ASSERT_TRUE(TickUntil(
        [&] {
            return ana->With([] {
                const auto bots = sky::GameObject::FindGameObjectsWithTag("Bot");
                return !bots.empty() && std::all_of(bots.begin(), bots.end(), [](sky::GameObject* bot) {
                    return bot->GetComponent<CharacterDescent>()->phase() == CharacterDescent::kLanded;
                });
            });
        },
        3000));
    EXPECT_TRUE(ana->With([] {
        const auto bots = sky::GameObject::FindGameObjectsWithTag("Bot");
        return std::none_of(bots.begin(), bots.end(), [](sky::GameObject* bot) {
            return bot->GetComponentInChildren<sky::Camera>(true) != nullptr;
        });
    }));
}

TEST_F(ArrivalTest, WhenTheMasterLeavesTheNewMasterCarriesTheCountdownOn) {
    TwoOnTheMap();
    Seconds(15.0f, 5.0f);
    // What the master sent last, as the other client holds it.
    const float sent = bia->Get<ger_chegada>()->contador_number2;
    ASSERT_GT(sent, 10.0f);
    ASSERT_LT(sent, 20.0f);
    ana->With([] { return sky::RelayNetwork::LeaveRoom(); });
    ASSERT_TRUE(TickUntil([&] { return bia->client().isMasterClient(); }, 200));
    Tick();
    ger_chegada* arrivalB = bia->Get<ger_chegada>();
    EXPECT_LE(arrivalB->contador_number, sent) << "carried on, not restarted from the scene's 30";
    EXPECT_GT(arrivalB->contador_number, sent - 3.0f);
    EXPECT_EQ(arrivalB->contador_number3, arrivalB->contador_number);
    Seconds(5.0f, 5.0f);
    EXPECT_LT(arrivalB->contador_number, sent - 4.0f) << "and it keeps counting down";
}

TEST_F(ArrivalTest, BotsOutliveTheMasterAndTheNewMasterKeepsTheBudget) {
    TwoOnTheMap();
    // Until every bot is in; the first ones are not yet armed long enough to bring another down.
    TimeScale(5.0f);
    ASSERT_TRUE(TickUntil([&] { return ana->Tagged("Bot") == 8 && bia->Tagged("Bot") == 8; }, 1100));
    ASSERT_EQ(bia->Tagged("Bot"), 8);
    ana->With([] { return sky::RelayNetwork::LeaveRoom(); });
    ASSERT_TRUE(TickUntil([&] { return bia->client().isMasterClient(); }, 200));
    Ticks(10);
    EXPECT_EQ(bia->Tagged("Bot"), 8) << "the bots belong to the room";
    EXPECT_EQ(bia->StoreInt("bots"), 20);
    EXPECT_EQ(bia->StoreInt("botslive"), 8);
    // A bot dies: the new master replaces it from the budget it took over.
    bia->With([] {
        sky::RelayNetwork::Destroy(*sky::GameObject::FindGameObjectsWithTag("Bot").front());
        sky::Store::SetInt("botslive", 7);
    });
    Ticks(5);
    EXPECT_EQ(bia->Tagged("Bot"), 8);
    EXPECT_EQ(bia->StoreInt("bots"), 19);
}

}  // namespace
