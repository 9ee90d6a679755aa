/*
 * Drives the menu's scene loaders, agreement buttons, camera switch and mode screen on an engine
 * app whose scenes are empty. MenuTest registers the scenes and starts every test in MainMenu. A
 * test then sets public members, calls a button method or writes the Store, and reads back the
 * active scene or which objects are shown. Scene loads and per-frame effects need frames to run
 * between the action and the check.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "lobby/LAODER.h"
#include "lobby/LobbyStatics.h"
#include "lobby/PlayAreaEvents.h"
#include "lobby/gerencia.h"
#include "lobby/load.h"
#include "lobby/managergame.h"
#include "lobby/zk_UtilityHelper.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Store.h"

namespace {

using sky::GameObject;

class MenuTest : public EngineTest {
protected:
    MenuTest() {
        for (const char* name :
             {"MainMenu", "load_home", "load", "load_treino", "GAME", "GAMETREINO", "loja"}) {
            // Build indexes follow the list: MainMenu is 0, load_home 1, up to loja 6, so moving a
            // name changes what LoadLevel(1) loads below.
            app.scenes().Register(name, index++, [] {});
        }
        app.scenes().LoadSceneNow("MainMenu");
    }
    const std::string& Scene() { return app.scenes().activeSceneName(); }
    int index = 0;
};

TEST_F(MenuTest, RouterLoadsByPlayModeWhateverNameItIsGiven) {
    const std::pair<int, const char*> cases[] = {
        {0, "GAME"}, {1, "GAMETREINO"}, {2, "MainMenu"}, {-1, "MainMenu"}};
    for (const auto& [mode, expected] : cases) {
        // Back to the menu first, or mode 2 would start in the GAMETREINO left by the case before
        // it.
        app.scenes().LoadSceneNow("MainMenu");
        Lobby().modojogo = mode;
        // SomeMap is not a registered scene, so reaching GAME or GAMETREINO shows that the mode
        // alone picked it.
        zk_UtilityHelper::LoadLevel("SomeMap");
        Frames(1);
        EXPECT_EQ(Scene(), expected) << "mode " << mode;
    }
}

TEST_F(MenuTest, RouterByBuildIndexLoadsInTheBackground) {
    zk_UtilityHelper::LoadLevel(1);
    Frames(3);
    EXPECT_EQ(Scene(), "load_home");
}

TEST_F(MenuTest, TimedLoadersWaitFromTheirFirstFrame) {
    LAODER& timed = GameObject::Create("Loader").AddComponent<LAODER>();
    timed.cena = "load_home";
    timed.tempo = 1.0f;
    Frames(49);  // 0.98 s
    EXPECT_EQ(Scene(), "MainMenu");
    Frames(2);
    EXPECT_EQ(Scene(), "load_home");

    load& fixed = GameObject::Create("Loader").AddComponent<load>();
    fixed.cena = "MainMenu";
    // A frame lasts 0.02 s, so 149 frames are 2.98 s and two more make 3.02 s: this loader waits 3
    // s without the test setting any time.
    Frames(149);
    EXPECT_EQ(Scene(), "load_home");
    Frames(2);
    EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(MenuTest, AgreementsToggleTheirKeyAndTickMark) {
    GameObject& agreeTick = GameObject::Create("AgreeTick");
    GameObject& privacyTick = GameObject::Create("PrivacyTick");
    sky::Store::SetInt("isPrivacy", 5);  // not 1: not accepted, and the next press accepts
    GameObject& panel = GameObject::Create("Agreements");
    // Kept inactive until both image pointers are set. On activation the ticks must already match
    // the Store, with no frame run in between.
    panel.SetActive(false);
    PlayAreaEvents& events = panel.AddComponent<PlayAreaEvents>();
    events._AgreeImgObj = &agreeTick;
    events._PrivacyImgObj = &privacyTick;
    panel.SetActive(true);
    EXPECT_FALSE(agreeTick.activeSelf());
    EXPECT_FALSE(privacyTick.activeSelf());

    events.OnClickAgreeMent();
    events.OnClickPrivacyPolicy();
    EXPECT_TRUE(PlayAreaEvents::AgreeState() && PlayAreaEvents::PrivacyState());
    EXPECT_TRUE(agreeTick.activeSelf() && privacyTick.activeSelf());

    events.OnClickAgreeMent();
    EXPECT_FALSE(PlayAreaEvents::AgreeState());
    EXPECT_EQ(sky::Store::GetInt("isAgreement"), 0);
    EXPECT_FALSE(agreeTick.activeSelf());
}

TEST_F(MenuTest, MenuCamerasFollowTheMenuPanelAndButtonsLoadTheirScenes) {
    GameObject& menu = GameObject::Create("Menu");
    GameObject& camera1 = GameObject::Create("Camera1");
    GameObject& camera2 = GameObject::Create("Camera2");
    gerencia& controls = GameObject::Create("Gerencia").AddComponent<gerencia>();
    controls.menu = &menu;
    controls.camera1 = &camera1;
    controls.camera2 = &camera2;
    Frames(1);
    EXPECT_TRUE(camera2.activeSelf());
    EXPECT_FALSE(camera1.activeSelf());
    menu.SetActive(false);
    Frames(1);
    EXPECT_TRUE(camera1.activeSelf());
    EXPECT_FALSE(camera2.activeSelf());

    controls.chamartreino();
    Frames(1);
    EXPECT_EQ(Scene(), "load_treino");
}

TEST_F(MenuTest, ModeScreenChoiceChangesOnlyTheHighlights) {
    managergame& modes = GameObject::Create("Modes").AddComponent<managergame>();
    GameObject* highlights[6];
    const char* names[6] = {"modo1", "modo1a", "modo2", "modo2a", "modo3", "modo3a"};
    // Two highlights per mode, in mode order: mode 0 has entries 0 and 1, mode 2 has entries 4 and
    // 5, hence the i >= 4 below.
    for (int i = 0; i < 6; ++i) {
        highlights[i] = &GameObject::Create(names[i]);
    }
    modes.modo1 = highlights[0];
    modes.modo1a = highlights[1];
    modes.modo2 = highlights[2];
    modes.modo2a = highlights[3];
    modes.modo3 = highlights[4];
    modes.modo3a = highlights[5];
    GameObject& telamodo = GameObject::Create("telamodo");
    GameObject& telaview = GameObject::Create("telaview");
    modes.telamodo = &telamodo;
    modes.telaview = &telaview;

    Lobby().modojogo = 0;
    modes.abremodo();
    EXPECT_TRUE(telamodo.activeSelf());
    EXPECT_FALSE(telaview.activeSelf());
    modes.ativar2();
    // ativar2 has put 2 in the Store, and the highlights are checked after a frame.
    // Lobby().modojogo shares the key's name but is a separate value.
    Frames(1);
    EXPECT_EQ(sky::Store::GetInt("modojogo"), 2);
    EXPECT_FALSE(telamodo.activeSelf());
    EXPECT_TRUE(telaview.activeSelf());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(highlights[i]->activeSelf(), i >= 4) << names[i];
    }
    EXPECT_EQ(Lobby().modojogo, 0);  // the play mode is untouched

    sky::Store::SetInt("modojogo", 7);  // no such mode: the highlights stay
    Frames(1);
    EXPECT_TRUE(highlights[4]->activeSelf());
    EXPECT_FALSE(highlights[0]->activeSelf());
}

}  // namespace
