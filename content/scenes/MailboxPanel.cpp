/*
 * Builds the menu's coin counter, mail button and mailbox window, and hands the parts that change
 * to one `recursos` component. That component's object stays inactive until every reference is
 * set, then is switched on as the last step. Opening and closing windows is done by small
 * listeners here, while pressing a mail calls a method of the component by name.
 */
#include "content/scenes/MailboxPanel.h"

#include <string>

#include "content/scenes/ClickSounds.h"
#include "content/scenes/MenuWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "store/recursos.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from the other scenes compiled in the same batch.
namespace mailbox_panel {

using namespace widgets;
using sky::Color;
using sky::GameObject;

constexpr Color kGold{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Color kMark{0.92f, 0.18f, 0.20f, 1.0f};
constexpr Color kEntry{0.18f, 0.22f, 0.30f, 1.0f};

// Shows or hides `target` when the button is pressed.
void Toggles(sky::Button& button, GameObject& target, const bool shown) {
    // The listener keeps a checked reference, so a press after the target has been destroyed does
    // nothing. `shown` is fixed when the button is wired: a button either shows or hides, it does
    // not flip the state.
    const sky::Ref<GameObject> ref = target;
    button.onClick().AddListener([ref, shown] {
        if (ref) {
            ref->SetActive(shown);
        }
    });
}

// One mail of the list: an icon, its subject and the date it came.
GameObject& Entry(GameObject& list, const std::string& name, const std::string& subject, const Color& icon,
                  sky::Ref<sky::Text>& date) {
    // The zero position is only a start value; the list's vertical layout places the rows.
    GameObject& entry = Place(list, name, kTop, {0.0f, 0.0f}, {780.0f, 96.0f});
    sky::Image& background = Background(entry, kEntry);
    sky::Button& button = entry.AddComponent<sky::Button>();
    button.SetTargetGraphic(&background);
    // The icon ignores the pointer, so that the whole row acts as one button.
    Background(Place(entry, "Icon", kLeft, {18.0f, 0.0f}, {60.0f, 60.0f}), icon).SetRaycastTarget(false);
    sky::Text& title = Label(entry, "Subject", subject, kTopLeft, {96.0f, -10.0f}, {660.0f, 44.0f}, 28);
    title.SetAlignment(sky::TextAnchor::MiddleLeft);
    title.SetFontStyle(sky::FontStyle::Bold);
    sky::Text& stamp = Label(entry, "Date", "", kBottomLeft, {96.0f, 8.0f}, {660.0f, 34.0f}, 20);
    stamp.SetAlignment(sky::TextAnchor::MiddleLeft);
    stamp.SetColor({0.75f, 0.8f, 0.88f, 1.0f});
    // Handed back through the parameter because the return value is already the row. The text is
    // empty here and is left to the component to fill.
    date = stamp;
    return entry;
}

// An opened mail over the list: a title, its message and a button that closes it.
GameObject& View(GameObject& window, const std::string& name, const std::string& title,
                 const std::string& text, const std::string& close) {
    // Stretched over the whole window with a background of its own, so it covers the list while it
    // is shown. Closing it hides the view alone and the mailbox stays open behind it.
    GameObject& view = Stretch(window, name);
    Background(view);
    Label(view, "Title", title, kTop, {0.0f, -28.0f}, {780.0f, 60.0f}, 36).SetFontStyle(sky::FontStyle::Bold);
    Label(view, "Message", text, kTop, {0.0f, -100.0f}, {760.0f, 120.0f}, 26);
    sky::Button& ok = MakeButton(view, "Close", close, kBottom, {0.0f, 28.0f}, {280.0f, 84.0f});
    Toggles(ok, view, false);
    view.SetActive(false);
    return view;
}

}  // namespace mailbox_panel
}  // namespace

void BuildMailbox(sky::GameObject& menu, sky::GameObject& canvas) {
    using namespace mailbox_panel;
    using sky::GameObject;
    GameObject& holder = GameObject::Create("Resources");
    // Keeps the component asleep while its fields are still empty. Anything it reads on waking
    // must be assigned before the holder is switched on at the end.
    holder.SetActive(false);
    recursos& mail = holder.AddComponent<recursos>();

    // The coins and the mail button, side by side at the top of the menu.
    GameObject& coins = Place(menu, "Coins", kTop, {-115.0f, -100.0f}, {210.0f, 70.0f});
    Background(coins, {0.0f, 0.0f, 0.0f, 0.45f}).SetRaycastTarget(false);
    Background(Place(coins, "Coin", kLeft, {14.0f, 0.0f}, {42.0f, 42.0f}), kGold).SetRaycastTarget(false);
    sky::Text& balance = Label(coins, "Balance", "0", kRight, {-14.0f, 0.0f}, {140.0f, 70.0f}, 34);
    balance.SetAlignment(sky::TextAnchor::MiddleRight);
    balance.SetColor(kGold);
    mail.moedatx = balance;

    GameObject& window = Place(canvas, "Mailbox", kCenter, {0.0f, -20.0f}, {860.0f, 560.0f});
    Background(window);
    sky::Button& open =
        MakeButton(menu, "Mail", "MAIL", kTop, {115.0f, -100.0f}, {210.0f, 70.0f}, kButtonDark);
    Toggles(open, window, true);
    // A child of the mail button, so it moves and hides with it. The component gets the reference
    // and decides when the mark is shown.
    GameObject& mark = Place(open.gameObject(), "NewMail", kTopRight, {8.0f, 8.0f}, {30.0f, 30.0f});
    Background(mark, kMark).SetRaycastTarget(false);
    mail.alertachegou_email = mark;

    Label(window, "Title", "MAILBOX", kTop, {0.0f, -20.0f}, {600.0f, 60.0f}, 36)
        .SetFontStyle(sky::FontStyle::Bold);
    sky::Button& close =
        MakeButton(window, "Close", "CLOSE", kTopRight, {-20.0f, -20.0f}, {160.0f, 60.0f}, kButtonDark);
    Toggles(close, window, false);
    GameObject& list = Place(window, "List", kTop, {0.0f, -100.0f}, {780.0f, 420.0f});
    auto& layout = list.AddComponent<sky::VerticalLayoutGroup>();
    layout.SetSpacing(12.0f);
    layout.SetChildAlignment(sky::TextAnchor::UpperCenter);
    // Each call also fills one of the component's date references through the last argument, so a
    // row and its date must be kept in matching pairs.
    GameObject& welcome = Entry(list, "emailwelcome", "Welcome to Skydrop!", {0.25f, 0.65f, 0.95f, 1.0f},
                                mail.data_emailwelcome);
    GameObject& bonus = Entry(list, "emailbonus", "Your daily bonus is here", kGold, mail.data_emailbonus);
    GameObject& ping = Entry(list, "emailping", "Your connection is slow", kMark, mail.data_emailping);
    // The handlers are named as text, which the compiler does not check against `recursos`:
    // renaming a method there means changing the string here as well.
    welcome.GetComponent<sky::Button>()->onClick().AddPersistentCall(mail, "leremailwelcomeok");
    bonus.GetComponent<sky::Button>()->onClick().AddPersistentCall(mail, "leremailbonus");
    ping.GetComponent<sky::Button>()->onClick().AddPersistentCall(mail, "leremailpingok");
    mail.emailwelcome = welcome;
    mail.emailbonus = bonus;
    mail.emailping = ping;
    // Lies in the same window as the list; the component receives its object, not its text, so it
    // can show or hide the line but not reword it through this field.
    sky::Text& none = Label(window, "message", "No new mail.", kCenter, {0.0f, -20.0f}, {700.0f, 60.0f}, 28);
    none.SetColor({0.75f, 0.8f, 0.88f, 1.0f});
    mail.message = none.gameObject();

    mail.telawelcome =
        View(window, "telawelcome", "WELCOME!",
             "Dress your character in the store, then drop in and be the last one standing.", "OK");
    // Kept in a variable, unlike the other two views, because the amount and the coin are added to
    // it afterwards. The view is already hidden by then, which does not stop children being added.
    GameObject& prize =
        View(window, "telapremiodiario", "DAILY BONUS", "Come back tomorrow for another one.", "COLLECT");
    sky::Text& amount = Label(prize, "BONUSTX", "", kCenter, {30.0f, 10.0f}, {300.0f, 100.0f}, 64);
    amount.SetColor(kGold);
    amount.SetFontStyle(sky::FontStyle::Bold);
    Background(Place(prize, "Coin", kCenter, {-150.0f, 10.0f}, {64.0f, 64.0f}), kGold)
        .SetRaycastTarget(false);
    mail.BONUSTX = amount;
    mail.telapremiodiario = prize;
    mail.telaping = View(window, "telaping", "SLOW CONNECTION",
                         "Your ping is above 500 ms. Matches play best on a steady connection.", "OK");
    // Runs once the window has its mails, views and buttons. The mail button sits in the menu,
    // outside this window, so it needs a call of its own.
    AddClickSounds(window, holder);
    AddClickSounds(open.gameObject(), holder);
    window.SetActive(false);
    holder.SetActive(true);
}

}  // namespace content
