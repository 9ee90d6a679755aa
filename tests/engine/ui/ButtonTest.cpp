/*
 * Tests what happens between a press on a button and the code that answers it. A click first
 * checks that the button is usable, then runs the persistent calls, which find an operation by
 * name on a target component, and then the listeners added from code. While the event runs, the
 * current sender tells a shared handler which widget was pressed. The fixture wires a row of four
 * buttons to one receiver that records what it was told, and the tests compare those records.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputField.h"

using sky::Button;
using sky::GameObject;

namespace {

// A store-like receiver: one handler shared by a row of buttons, told the item number, that reads the
// pressed button's place in its row.
class HatShop : public sky::Behaviour {
public:
    struct Pick {
        int item;
        int selectedIndex;
        int senderIndex;
        // Lets the tests compare whole lists of picks with EXPECT_EQ.
        bool operator==(const Pick&) const = default;
    };

    // Persistent calls look a handler up by this text, so a method that is not registered here
    // cannot be reached from a button; the call is logged and skipped.
    HatShop() {
        RegisterOperation("choose_hat", &HatShop::choose_hat);
        RegisterOperation("EnterName", &HatShop::EnterName);
        RegisterOperation("Refresh", &HatShop::Refresh);
    }

    void choose_hat(int item) {
        // Selection and sender are set by the click. Outside an event the sender is null, so this
        // handler must run through a button and not be called directly.
        const GameObject* selected = sky::EventSystem::current()->currentSelectedGameObject();
        const sky::Component* sender = sky::UiEvent::currentSender();
        picks.push_back(
            Pick{item, selected->transform().GetSiblingIndex(), sender->transform().GetSiblingIndex()});
    }
    void EnterName(sky::InputField* field) { names.push_back(field != nullptr ? field->text() : "<none>"); }
    void Refresh() { ++refreshes; }

    std::vector<Pick> picks;
    std::vector<std::string> names;
    int refreshes = 0;
};

class ButtonTest : public UiTest {
protected:
    ButtonTest()
        : shop(GameObject::Create("Shop").AddComponent<HatShop>()),
          row(Place(canvas, "Hats", {0, 0}, {400, 50})) {
        for (int i = 0; i < 4; ++i) {
            Button& button =
                Place(row, "hat" + std::to_string(i + 1), {100.0f * static_cast<float>(i), 0}, {100, 50})
                    .AddComponent<Button>();
            // The item number is fixed when the call is added, while the sibling index is read at
            // click time. They start one apart: the third button is item 3 at index 2.
            button.onClick().AddPersistentCall(shop, "choose_hat", i + 1);
            buttons.push_back(&button);
        }
    }
    HatShop& shop;
    GameObject& row;
    // Kept in creation order, so buttons[3] still means item 4 after a test reorders the row.
    std::vector<Button*> buttons;
};

}  // namespace

TEST_F(ButtonTest, SharedHandlerLearnsWhichButtonWasPressed) {
    EXPECT_TRUE(buttons[2]->Click());
    EXPECT_TRUE(buttons[0]->Click());
    // Reordering the row changes the index the handler reads, not the fixed item number.
    buttons[3]->transform().SetAsFirstSibling();
    EXPECT_TRUE(buttons[3]->Click());
    // The last pick shows the difference: item 4 now reports index 0, because its button was moved
    // to the front before the click.
    EXPECT_EQ(shop.picks, (std::vector<HatShop::Pick>{{3, 2, 2}, {1, 0, 0}, {4, 0, 0}}));
    // The sender is cleared when the click ends, but the selection stays on the last button
    // pressed.
    EXPECT_EQ(sky::UiEvent::currentSender(), nullptr);
    EXPECT_EQ(sky::EventSystem::current()->currentSelectedGameObject(), &buttons[3]->gameObject());
}

TEST_F(ButtonTest, OnlyAUsableButtonClicks) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*make)(Button&, GameObject& row);
        const char* reason;
    };
    const Case cases[] = {
        {"not interactable", [](Button& b, GameObject&) { b.SetInteractable(false); }, "not interactable"},
        {"inactive", [](Button& b, GameObject&) { b.gameObject().SetActive(false); }, "inactive"},
        {"parent inactive", [](Button&, GameObject& r) { r.SetActive(false); }, "inactive"},
        {"disabled", [](Button& b, GameObject&) { b.SetEnabled(false); }, "disabled"},
        {"group not interactable",
         [](Button&, GameObject& r) { r.AddComponent<sky::CanvasGroup>().SetInteractable(false); },
         "blocked by a canvas group"},
    };
    for (const Case& c : cases) {
        // A fresh row for each case, so that a parent switched off or locked by one case cannot
        // block the next.
        GameObject& own = Place(canvas, std::string("row ") + c.what, {0, 100}, {100, 50});
        Button& button = Place(own, "button", {0, 0}, {100, 50}).AddComponent<Button>();
        int clicks = 0;
        button.onClick().AddListener([&clicks] { ++clicks; });
        c.make(button, own);
        EXPECT_FALSE(button.Click()) << c.what;
        EXPECT_EQ(clicks, 0) << c.what;
        // The reason tells the cases apart: an inactive parent reads the same as an inactive
        // button, while a disabled component has its own text.
        EXPECT_EQ(button.UnusableReason(), c.reason) << c.what;
    }
}

TEST_F(ButtonTest, AnIgnoringGroupLiftsTheLockOfTheGroupsAbove) {
    row.AddComponent<sky::CanvasGroup>().SetInteractable(false);
    EXPECT_FALSE(buttons[0]->Click());
    // The row's group still refuses clicks, but the button's own group stops the search before
    // reaching it. Only the second click is recorded.
    buttons[0]->gameObject().AddComponent<sky::CanvasGroup>().SetIgnoreParentGroups(true);
    EXPECT_TRUE(buttons[0]->Click());
    EXPECT_EQ(shop.picks.size(), 1u);
}

TEST_F(ButtonTest, PersistentCallsRunBeforeCodeListenersAndGetTheWidgetItself) {
    auto& field = Place(canvas, "Name", {0, 200}, {200, 30}).AddComponent<sky::InputField>();
    field.SetText("Ana");
    std::vector<std::string> order;
    // Added first, the listener still runs after the persistent call.
    field.onEndEdit().AddListener([this, &order](const std::string& text) {
        // The size is read when the listener runs, so a 1 in the text proves that the persistent
        // call had already added its name.
        order.push_back(text + " after " + std::to_string(shop.names.size()) + " persistent call");
    });
    field.onEndEdit().AddPersistentCallWithSender(shop, "EnterName");
    // Typing raises the end-edit event. The receiver reads "Bia" and not "Ana", so the field
    // already holds the new text by then.
    field.Type("Bia");
    EXPECT_EQ(shop.names, (std::vector<std::string>{"Bia"}));
    EXPECT_EQ(order, (std::vector<std::string>{"Bia after 1 persistent call"}));
}

TEST_F(ButtonTest, ListenersCanBeRemovedAndAThrowingOneDoesNotStopTheRest) {
    Button& button = *buttons[0];
    int later = 0;
    // The returned handle is the way to remove this one listener later; a second removal with it
    // returns false.
    const auto thrower = button.onClick().AddListener([] { throw std::runtime_error("broken handler"); });
    button.onClick().AddListener([&later] { ++later; });
    // The throwing listener was added first, so a count of 1 for the later one shows that the
    // exception is caught per listener and logged.
    button.Click();
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(app.log().Contains("broken handler"));

    EXPECT_TRUE(button.onClick().RemoveListener(thrower));
    EXPECT_FALSE(button.onClick().RemoveListener(thrower));
    // Clears only listeners added from code. The shop's call runs on both clicks, which gives the
    // two picks below.
    button.onClick().RemoveAllListeners();
    button.Click();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(shop.picks.size(), 2u);  // the persistent call stays
}

TEST_F(ButtonTest, ANestedClickRestoresTheOuterSender) {
    std::vector<const sky::Component*> seen;
    buttons[0]->onClick().AddListener([this, &seen] {
        // The inner click makes buttons[1] the sender for its own event. The sender is read after
        // it returns, so it must be back to buttons[0] and neither buttons[1] nor null.
        buttons[1]->Click();
        seen.push_back(sky::UiEvent::currentSender());
    });
    buttons[0]->Click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], buttons[0]);
}

TEST_F(ButtonTest, MissingOperationsAndDestroyedTargetsAreSkipped) {
    Button& button = Widget<Button>("Lonely");
    button.onClick().AddPersistentCall(shop, "NoSuchOperation");
    button.onClick().AddPersistentCall(shop, "Refresh");
    // The unknown operation comes first and is skipped with a log line, and the call after it
    // still runs.
    button.Click();
    EXPECT_EQ(shop.refreshes, 1);
    EXPECT_TRUE(app.log().Contains("has no operation \"NoSuchOperation\""));

    // The shop is gone from here on, so its counters must not be read; the test checks only that
    // the click still succeeds.
    sky::Object::DestroyImmediate(shop.gameObject());
    EXPECT_TRUE(button.Click());
}

TEST_F(ButtonTest, ACopiedPanelCallsItsOwnReceiverAndDropsCodeListeners) {
    GameObject& panel = Place(canvas, "Panel", {0, 0}, {200, 200});
    auto& receiver = Place(panel, "Receiver", {0, 0}, {1, 1}).AddComponent<HatShop>();
    Button& original = Place(panel, "Refresh", {0, 0}, {100, 30}).AddComponent<Button>();
    original.onClick().AddPersistentCall(receiver, "Refresh");
    int codeCalls = 0;
    original.onClick().AddListener([&codeCalls] { ++codeCalls; });

    // Calls that point inside the panel are redirected to the matching object in the copy. If they
    // kept the old target, the copy's button would refresh the original receiver.
    GameObject& copy = GameObject::Instantiate(panel, &canvas.transform());
    auto* copiedReceiver = copy.transform().Find("Receiver")->gameObject().GetComponent<HatShop>();
    auto* copiedButton = copy.transform().Find("Refresh")->gameObject().GetComponent<Button>();
    ASSERT_NE(copiedButton, nullptr);
    EXPECT_EQ(copiedButton->onClick().persistentCallCount(), 1);
    // The code listener captured a local of this test and is not carried over, so codeCalls stays
    // 0 after the click.
    EXPECT_EQ(copiedButton->onClick().listenerCount(), 0);
    copiedButton->Click();
    EXPECT_EQ(copiedReceiver->refreshes, 1);
    EXPECT_EQ(receiver.refreshes, 0);
    EXPECT_EQ(codeCalls, 0);
}
