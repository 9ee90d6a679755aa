/*
 * The tests build the menu's mailbox by hand and run it on a simulated phone with a settable clock
 * and, where needed, a store file that survives restarts. After a few frames the component decides
 * which mails wait, and the read handlers then open a view, mark the mail as read and, for the
 * bonus, pay coins after a short delay. The daily bonus and the one-time welcome depend on saved
 * stamps and flags, so several tests start the phone repeatedly on the same file. A phone must
 * exist before a mailbox is built, because the mailbox creates its objects and starts within the
 * constructor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "store/StoreFixture.h"
#include "store/recursos.h"

namespace {

using namespace std::chrono_literals;

// The menu's mailbox: the component, its three entries, their opened views, the new-mail mark, the
// no-mail notice and the texts.
struct Mailbox {
    Mailbox() {
        sky::GameObject& root = sky::GameObject::Create("Mailbox");
        // The root stays inactive until every reference is filled in; otherwise the component
        // could start while its entries and texts are still unset.
        root.SetActive(false);
        mail = &root.AddComponent<recursos>();
        const auto child = [&root](const char* name) {
            sky::GameObject& object = sky::GameObject::Create(name);
            object.transform().SetParent(&root.transform(), false);
            return sky::Ref<sky::GameObject>(object);
        };
        const auto text = [&](const char* name) {
            return sky::Ref<sky::Text>(child(name)->AddComponent<sky::Text>());
        };
        mail->emailping = child("emailping");
        mail->emailbonus = child("emailbonus");
        mail->emailwelcome = child("emailwelcome");
        mail->telaping = child("telaping");
        mail->telawelcome = child("telawelcome");
        mail->telapremiodiario = child("telapremiodiario");
        mail->alertachegou_email = child("alertachegou_email");
        mail->message = child("message");
        // The opened views begin hidden, so a test that finds one shown knows that a read handler
        // opened it.
        for (const sky::Ref<sky::GameObject>* view :
             {&mail->telaping, &mail->telawelcome, &mail->telapremiodiario}) {
            (*view)->SetActive(false);
        }
        mail->moedatx = text("moedatx");
        mail->BONUSTX = text("BONUSTX");
        mail->data_emailping = text("data_emailping");
        mail->data_emailbonus = text("data_emailbonus");
        mail->data_emailwelcome = text("data_emailwelcome");
        // Activation comes last and lets the component start. The clock and any saved coins
        // therefore have to be set before a Mailbox is constructed.
        root.SetActive(true);
    }

    // This looks at the object's own flag and not at its parents, and an unset reference counts as
    // hidden.
    static bool Shown(const sky::Ref<sky::GameObject>& object) { return object && object->activeSelf(); }

    // This is a plain pointer to a component that belongs to its game object, so it must not be
    // deleted here.
    recursos* mail = nullptr;
};

TEST(MailboxTest, AFirstStartHasTheWelcomeAndTheBonusWaitingUnderTheNewMailMark) {
    StoreDevice phone;
    phone.SetClock(Utc(2026, 3, 14, 9, 30));
    Mailbox box;
    phone.Frames(2);
    EXPECT_TRUE(Mailbox::Shown(box.mail->emailwelcome));
    EXPECT_TRUE(Mailbox::Shown(box.mail->emailbonus));
    EXPECT_FALSE(Mailbox::Shown(box.mail->emailping));
    EXPECT_TRUE(Mailbox::Shown(box.mail->alertachegou_email));
    EXPECT_FALSE(Mailbox::Shown(box.mail->message));
    EXPECT_EQ(box.mail->moedatx->text(), "0");
    // Both mails carry the day's stamp.
    EXPECT_EQ(box.mail->data_emailwelcome->text(), box.mail->day);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::dataemailbonus), box.mail->day);
}

TEST(MailboxTest, ReadingTheBonusPaysTenToThirtyNineCoinsAFifthOfASecondLaterAndHidesIt) {
    // The amount is random, so twelve seeds sample the range, each with its own phone and a
    // balance reset to 100.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        StoreDevice phone({}, seed);
        phone.SetClock(Utc(2026, 3, 14));
        StoreKeys::Write(StoreKeys::moeda, 100);
        Mailbox box;
        phone.Frames(2);
        box.mail->leremailbonus();
        EXPECT_TRUE(Mailbox::Shown(box.mail->telapremiodiario));
        // The amount is already fixed when the mail is read, before any coin is paid, so it can be
        // compared with both the text and the later balance.
        const int bonus = box.mail->bonus;
        EXPECT_GE(bonus, 10);
        EXPECT_LE(bonus, 39);
        EXPECT_EQ(box.mail->BONUSTX->text(), "+ " + std::to_string(bonus));
        // Nine frames must fall short of the delay and two more must pass it, which brackets 0.2 s
        // at about 0.02 s a frame: 0.18 s, then 0.22 s.
        phone.Frames(9);
        EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 100) << "paid before 0.2 s";
        phone.Frames(2);
        EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 100 + bonus);
        EXPECT_FALSE(Mailbox::Shown(box.mail->emailbonus));
        // Pressing it again pays nothing more.
        box.mail->leremailbonus();
        phone.Frames(20);
        EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 100 + bonus);
    }
}

TEST(MailboxTest, ABonusReadJustBeforeTheMenuGoesIsStillPaid) {
    StoreDevice phone;
    phone.SetClock(Utc(2026, 3, 14));
    Mailbox box;
    phone.Frames(2);
    box.mail->leremailbonus();
    const int bonus = box.mail->bonus;
    // No frame runs after this, so the delayed payment would be lost if switching the mailbox off
    // did not pay it at once. The balance started at 0 and must equal the bonus exactly.
    box.mail->gameObject().SetActive(false);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), bonus);
}

TEST(MailboxTest, OnceEveryMailIsReadTheNoMailNoticeShowsAndTheMarkGoes) {
    StoreDevice phone;
    phone.SetClock(Utc(2026, 3, 14));
    Mailbox box;
    phone.Frames(2);
    box.mail->leremailwelcomeok();
    EXPECT_TRUE(Mailbox::Shown(box.mail->telawelcome));
    box.mail->leremailbonus();
    // Hiding the entries, the notice and the mark is checked after two frames, which is less than
    // the bonus delay. The entry goes before or with the payment, not long after it.
    phone.Frames(2);
    EXPECT_FALSE(Mailbox::Shown(box.mail->emailwelcome));
    EXPECT_FALSE(Mailbox::Shown(box.mail->emailbonus));
    EXPECT_TRUE(Mailbox::Shown(box.mail->message));
    EXPECT_FALSE(Mailbox::Shown(box.mail->alertachegou_email));
}

TEST(MailboxTest, TheSlowConnectionMailComesAbove500Milliseconds) {
    EXPECT_FALSE(recursos::IsHighPing(0));
    // The limit itself does not count as slow; only 501 and up do.
    EXPECT_FALSE(recursos::IsHighPing(500));
    EXPECT_TRUE(recursos::IsHighPing(501));
}

TEST(MailboxTest, TheWelcomeMailComesOncePerInstallation) {
    StoreTempDir dir;
    const auto file = dir.path() / "store.db";
    {
        // The inner block ends the first phone before the next opens the same file, and the
        // directory is declared outside so that it outlives them all.
        StoreDevice phone(file);
        phone.SetClock(Utc(2026, 3, 14));
        Mailbox box;
        phone.Frames(2);
        EXPECT_TRUE(Mailbox::Shown(box.mail->emailwelcome));
        box.mail->leremailwelcomeok();
        phone.Frames(2);
        EXPECT_FALSE(Mailbox::Shown(box.mail->emailwelcome));
    }
    for (int start = 0; start < 3; ++start) {
        StoreDevice phone(file);
        // The three starts fall on the 15th, 16th and 17th, so a new day alone must not bring the
        // welcome back as it does the bonus.
        phone.SetClock(Utc(2026, 3, 15 + static_cast<unsigned>(start)));
        Mailbox box;
        phone.Frames(3);
        EXPECT_FALSE(Mailbox::Shown(box.mail->emailwelcome)) << "start " << start;
        EXPECT_EQ(StoreKeys::Read(StoreKeys::ler_emailwelcome), 1);
    }
    {
        // A start that never read it finds it still waiting, and sends no second one.
        StoreTempDir other;
        {
            StoreDevice phone(other.path() / "store.db");
            Mailbox box;
            phone.Frames(2);
        }
        StoreDevice phone(other.path() / "store.db");
        Mailbox box;
        phone.Frames(2);
        EXPECT_TRUE(Mailbox::Shown(box.mail->emailwelcome));
        // The stamp is taken after the second start has settled, and further frames must not
        // rewrite it, which would mean another mail was sent.
        const std::string sent = StoreKeys::Read(StoreKeys::dataemailwelcome);
        phone.Frames(5);
        EXPECT_EQ(StoreKeys::Read(StoreKeys::dataemailwelcome), sent);
    }
}

// One start of the game on a shared store file at a moment of the calendar: whether the start
// arms a bonus mail, and whether the player reads it.
struct BonusStart {
    const char* what;
    std::chrono::system_clock::time_point utc;
    // Added to utc to give the local calendar day: 10:00 on the 11th less 12 hours is 22:00 on the
    // 10th, and 20:00 plus 5 hours is 01:00 on the 12th.
    std::chrono::minutes offset;
    // Also true when an unread mail from an earlier start is still waiting, as in the row for the
    // 11th at 09:00.
    bool armed;
    bool read;
};

TEST(MailboxTest, TheDailyBonusIsArmedOncePerCalendarDayAcrossRestarts) {
    // The rows share one file and must run in this order, since each depends on the stamp left
    // before it. Once the 12th has been reached in the eastern zone, the 11th, a date in 2025 and
    // the 12th again are all not later, so nothing arms until the 13th.
    const BonusStart starts[] = {
        {"first start", Utc(2026, 5, 10, 8), 0min, true, true},
        {"later the same day", Utc(2026, 5, 10, 8, 1), 0min, false, false},
        {"last minute of the day", Utc(2026, 5, 10, 23, 59), 0min, false, false},
        {"next day, mail left unread", Utc(2026, 5, 11, 0, 5), 0min, true, false},
        {"same day, still unread", Utc(2026, 5, 11, 9), 0min, true, true},
        {"same day, once read", Utc(2026, 5, 11, 10), 0min, false, false},
        {"zone moved west, back to the 10th", Utc(2026, 5, 11, 10), -12h, false, false},
        {"zone moved east, the 12th begins", Utc(2026, 5, 11, 20), 5h, true, true},
        {"back home, the 11th again", Utc(2026, 5, 11, 20, 30), 0min, false, false},
        {"clock set back a year", Utc(2025, 5, 12, 12), 0min, false, false},
        {"clock set back to the same day", Utc(2026, 5, 12, 6), 0min, false, false},
        {"the 13th", Utc(2026, 5, 13, 7), 0min, true, true},
    };
    StoreTempDir dir;
    const auto file = dir.path() / "store.db";
    int paid = 0;
    for (const BonusStart& start : starts) {
        StoreDevice phone(file);
        phone.SetClock(start.utc, start.offset);
        Mailbox box;
        phone.Frames(2);
        EXPECT_EQ(Mailbox::Shown(box.mail->emailbonus), start.armed) << start.what;
        if (start.read) {
            box.mail->leremailbonus();
            // The sum runs over all starts because the coins persist in the file. Four rows read a
            // mail, so the balance ends as the total of four bonuses.
            paid += box.mail->bonus;
            // The payment is delayed, so the phone has to run past the delay before the balance is
            // compared.
            phone.Frames(15);
        }
        EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), paid) << start.what;
    }
}

TEST(MailboxTest, AStampOfAnOlderVersionArmsOnceThenTheDayRules) {
    EXPECT_TRUE(recursos::IsLaterDay("2026-05-10", ""));
    // A stamp in month-first form with a time still gives true, even though it names the same day,
    // so such a player gets one bonus.
    EXPECT_TRUE(recursos::IsLaterDay("2026-05-10", "05/10/2026 08:00:00"));
    EXPECT_TRUE(recursos::IsLaterDay("2026-05-11", "2026-05-10"));
    // The year has to outrank month and day: January 1 is later than December 31 of the year
    // before.
    EXPECT_TRUE(recursos::IsLaterDay("2027-01-01", "2026-12-31"));
    EXPECT_FALSE(recursos::IsLaterDay("2026-05-10", "2026-05-10"));
    EXPECT_FALSE(recursos::IsLaterDay("2026-05-09", "2026-05-10"));
}

}  // namespace
