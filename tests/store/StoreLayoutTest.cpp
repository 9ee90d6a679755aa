/*
 * Loads the store and the main menu at two phone screen sizes and looks for interface elements
 * that a player could not see or press properly. LayoutFaults measures the rectangles below one
 * object and returns each problem as a line of text, and the tests compare that list with an empty
 * one, so a failure prints the faults themselves. The tests step through tabs, genders, category
 * pages, notices and mails, measuring after each change. The fixture registers the content and
 * sets the screen size before a scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "content/ContentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "store/StoreFixture.h"
#include "store/StoreValueAssigner.h"
#include "store/loja.h"

namespace {

std::string PathOf(const sky::GameObject& object) {
    std::string path = object.name();
    // The walk goes from the object up to the scene root and puts each parent's name in front,
    // giving a path such as Canvas/Tabs/Face.
    for (const sky::Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

// What a player would find wrong on the screen: an object outside it, a control too small for a
// finger, or two controls on top of each other.
std::vector<std::string> LayoutFaults(sky::GameObject& root) {
    std::vector<std::string> faults;
    // Brings the rectangles up to date before they are read. The buy window and the opened mails
    // are measured right after they change, with no frame in between.
    sky::Canvas::ForceUpdateCanvases();
    // The limits are those of the root canvas even when root is a small part of it, such as one
    // mail, so root must belong to a canvas.
    const sky::UiRect area = root.GetComponentInParent<sky::Canvas>()->rootCanvas().rootRect();
    // Allows for rounding at the screen edge: an x of -0.4 on an area that starts at 0 passes,
    // -0.6 is a fault.
    constexpr float kSlack = 0.5f;
    std::vector<std::pair<std::string, sky::UiRect>> controls;
    for (sky::RectTransform* rect : root.GetComponentsInChildren<sky::RectTransform>()) {
        const sky::GameObject& object = rect->gameObject();
        const sky::UiRect r = rect->canvasRect();
        if (r.x < area.x - kSlack || r.y < area.y - kSlack || r.x + r.width > area.x + area.width + kSlack ||
            r.y + r.height > area.y + area.height + kSlack) {
            faults.push_back(fmt::format("{} lies off the screen", PathOf(object)));
        }
        // Anything may be reported as off the screen, but size and overlap matter just for what
        // can be pressed.
        if (object.GetComponent<sky::Selectable>() == nullptr) {
            continue;
        }
        if (r.width < 40.0f || r.height < 40.0f) {
            faults.push_back(
                fmt::format("{} is too small to touch ({} x {})", PathOf(object), r.width, r.height));
        }
        // A control is compared with those collected before it, so each overlapping pair is
        // reported once. The comparisons are strict: a button spanning 0 to 100 and one starting
        // at 100 touch without overlapping.
        for (const auto& [other, o] : controls) {
            if (r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height) {
                faults.push_back(fmt::format("{} overlaps {}", PathOf(object), other));
            }
        }
        controls.emplace_back(PathOf(object), r);
    }
    return faults;
}

class StoreLayoutTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    StoreLayoutTest() {
        content::RegisterAll(phone.app);
        phone.app.Service<sky::ScreenState>().SetSize(GetParam().first, GetParam().second);
    }

    StoreDevice phone;
};

TEST_P(StoreLayoutTest, EveryTabOfTheStoreFitsAPhoneInLandscape) {
    phone.app.scenes().LoadSceneNow("loja");
    phone.Frames(2);
    sky::GameObject& canvas = *sky::GameObject::Find("Canvas");
    loja& shop = *sky::GameObject::FindObjectOfType<loja>();
    const std::pair<const char*, void (loja::*)()> tabs[] = {{"face", &loja::chamar_faceshape},
                                                             {"clothes", &loja::chamar_roupas},
                                                             {"weapons", &loja::chamar_armas}};
    for (const auto& [tab, open] : tabs) {
        (shop.*open)();
        // Both genders are tried in each tab because the pages can differ. The loop ends on
        // GeneroM, and no gender is chosen again before the category pages below.
        for (const int gender : {0, 1}) {
            (gender == 0 ? shop.GeneroF() : shop.GeneroM());
            phone.Frames(1);
            EXPECT_EQ(LayoutFaults(canvas), std::vector<std::string>{}) << tab << ", gender " << gender;
        }
    }
    // Each category page of the clothes.
    shop.chamar_roupas();
    for (const char* category : {"CategoryTROUSERS", "CategorySHOES", "CategoryHATS", "CategoryMASKS"}) {
        sky::ScriptRunner::FindObject(phone.app, std::string("Canvas/ItemPanel/telaskin/") + category)
            ->GetComponent<sky::Selectable>()
            ->Click();
        phone.Frames(1);
        EXPECT_EQ(LayoutFaults(canvas), std::vector<std::string>{}) << category;
    }
    // The buy window, asking and refusing.
    sky::GameObject& notices = *sky::GameObject::Find("Notices");
    StoreValueAssigner& cart = *StoreValueAssigner::instance();
    // The first press comes with an empty cart and is measured as the question. The second comes
    // with a hat at 500 in the cart and no coins written by this test, and is measured as the
    // refusal.
    cart.OnBuyBtnClick();
    EXPECT_EQ(LayoutFaults(notices), std::vector<std::string>{}) << "buy window";
    cart.AddinCart(static_cast<int>(BuyType::hat), 500, 1);
    cart.OnBuyBtnClick();
    EXPECT_EQ(LayoutFaults(notices), std::vector<std::string>{}) << "refusal";
}

TEST_P(StoreLayoutTest, TheMailboxAndEachOpenedMailFitAPhoneInLandscape) {
    phone.app.scenes().LoadSceneNow("MainMenu");
    phone.Frames(2);
    sky::GameObject& mailbox = *sky::ScriptRunner::FindObject(phone.app, "Canvas/Mailbox");
    mailbox.SetActive(true);
    phone.Frames(1);
    EXPECT_EQ(LayoutFaults(mailbox), std::vector<std::string>{});
    for (const char* mail : {"telawelcome", "telapremiodiario", "telaping"}) {
        sky::GameObject& view = mailbox.transform().Find(mail)->gameObject();
        view.SetActive(true);
        // Only the opened mail is walked, so its controls are not compared with those of the
        // mailbox around it. It is closed again before the next one opens.
        EXPECT_EQ(LayoutFaults(view), std::vector<std::string>{}) << mail;
        view.SetActive(false);
    }
}

// A phone in landscape at 16:9 and at 20:9.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, StoreLayoutTest,
                         ::testing::Values(std::pair<int, int>{1280, 720}, std::pair<int, int>{2400, 1080}));

}  // namespace
