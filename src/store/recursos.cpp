/*
 * Keeps three mails as flags in the store and mirrors them on the screen. Each mail has a key that
 * lists its entry, a key that marks it as unread or sent, and a date text. Update copies the keys
 * into fields, sends new mail judging by those copies and then shows the entries, while the read
 * handlers write to the store directly. The daily bonus is armed in Start; once read, it waits in
 * m_pendingBonus until it is added to the balance.
 */
#include "store/recursos.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "core/SceneRefs.h"
#include "core/StoreKeys.h"
#include "platform/engine/Random.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/WallClock.h"
#include "platform/relay/RelayNetwork.h"

namespace {

using scene_refs::SetText;
using scene_refs::Show;

bool IsDate(const std::string& text) {
    // Only the shape is checked, not whether the day exists. The length test comes first because
    // it makes the fixed positions used here and below valid.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold.
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

recursos::recursos() {
    RegisterOperation("leremailpingok", &recursos::leremailpingok);
    RegisterOperation("leremailwelcomeok", &recursos::leremailwelcomeok);
    RegisterOperation("leremailbonus", &recursos::leremailbonus);
}

bool recursos::IsLaterDay(const std::string& today, const std::string& lastArmed) {
    // Comparing text gives calendar order because the parts run from year to day with fixed
    // widths: month "10" sorts after "09", whereas an unpadded "9" would sort after "10". Equal
    // days give false, so a second start on the same day arms nothing.
    return !IsDate(lastArmed) || today > lastArmed;
}

std::string recursos::DayStamp() {
    return sky::TextFormat::DateTimeText(sky::WallClock::Current().LocalNow(),
                                         sky::TextFormat::SystemCulture());
}

void recursos::Start() {
    day = DayStamp();
    diahoje = StoreKeys::Read(StoreKeys::diahoje);
    const std::string today = sky::WallClock::Current().LocalDate();
    if (!IsLaterDay(today, diahoje)) {
        return;
    }
    diahoje = today;
    // Storing the day along with the flags is what makes later starts today return above; without
    // it, a bonus already read would be armed again.
    StoreKeys::Write(StoreKeys::diahoje, today);
    // This is a flag and not a count: a bonus left unread from an earlier day is not added to the
    // new one.
    StoreKeys::Write(StoreKeys::emailbonusdiario, 1);
    StoreKeys::Write(StoreKeys::ler_emailbonus, 1);
    StoreKeys::Write(StoreKeys::dataemailbonus, day);
}

void recursos::Awake() {
    ShowBalance();
    ReadMail();
    ShowMail();
}

void recursos::ShowBalance() {
    moeda = StoreKeys::Read(StoreKeys::moeda);
    SetText(moedatx, std::to_string(moeda));
}

void recursos::Update() {
    ShowBalance();
    ReadMail();
    SetText(BONUSTX, "+ " + std::to_string(bonus));
    SendMail();
    ShowMail();
}

void recursos::ReadMail() {
    data_ping = StoreKeys::Read(StoreKeys::dataemailping);
    data_bonus = StoreKeys::Read(StoreKeys::dataemailbonus);
    data_welcome = StoreKeys::Read(StoreKeys::dataemailwelcome);
    SetText(data_emailping, data_ping);
    SetText(data_emailbonus, data_bonus);
    SetText(data_emailwelcome, data_welcome);
    day = DayStamp();
    valordoping = sky::RelayNetwork::GetPing();
    ler_emailping = StoreKeys::Read(StoreKeys::ler_emailping);
    ler_emailwelcome = StoreKeys::Read(StoreKeys::ler_emailwelcome);
    ler_emailbonus = StoreKeys::Read(StoreKeys::ler_emailbonus);
    emailping_int = StoreKeys::Read(StoreKeys::emailping);
    emailbonus_int = StoreKeys::Read(StoreKeys::emailbonusdiario);
    emailwelcome_int = StoreKeys::Read(StoreKeys::emailwelcome);
}

// What is sent here is shown from the next frame: the entries follow the flags read before.
void recursos::SendMail() {
    // ler_emailping is 1 while a notice is unread, so a connection that stays slow sends one mail
    // and not one per frame. A ping of 500 sends nothing, 501 does.
    if (ler_emailping == 0 && IsHighPing(valordoping)) {
        StoreKeys::Write(StoreKeys::emailping, 1);
        StoreKeys::Write(StoreKeys::dataemailping, day);
        StoreKeys::Write(StoreKeys::ler_emailping, 1);
    }
    // The unread flag doubles as "sent once": it is never cleared, so the welcome comes once.
    if (ler_emailwelcome == 0) {
        StoreKeys::Write(StoreKeys::emailwelcome, 1);
        StoreKeys::Write(StoreKeys::dataemailwelcome, day);
        StoreKeys::Write(StoreKeys::ler_emailwelcome, 1);
    }
}

void recursos::ShowMail() {
    Show(emailping, emailping_int == 1);
    Show(emailbonus, emailbonus_int == 1);
    Show(emailwelcome, emailwelcome_int == 1);
    const bool anyMail = emailping_int != 0 || emailbonus_int != 0 || emailwelcome_int != 0;
    Show(message, !anyMail);
    Show(alertachegou_email, anyMail);
}

void recursos::leremailpingok() {
    // Clearing this flag lets SendMail send another notice if the ping is still high; clearing the
    // next one takes the entry off the list.
    StoreKeys::Write(StoreKeys::ler_emailping, 0);
    StoreKeys::Write(StoreKeys::emailping, 0);
    Show(telaping, true);
}

void recursos::leremailwelcomeok() {
    StoreKeys::Write(StoreKeys::emailwelcome, 0);
    Show(telawelcome, true);
}

void recursos::leremailbonus() {
    // One arming pays once, however often the entry is pressed before it hides.
    if (StoreKeys::Read(StoreKeys::emailbonusdiario) != 1) {
        return;
    }
    bonus = sky::Random::Range(kBonusMin, kBonusEnd);
    StoreKeys::Write(StoreKeys::ler_emailbonus, 0);
    StoreKeys::Write(StoreKeys::emailbonusdiario, 0);
    // An earlier bonus may still be waiting out its delay, and the next line would overwrite it.
    // With 12 waiting and 30 just drawn, 12 is paid now and 30 is left pending.
    PayPendingBonus();
    m_pendingBonus = bonus;
    StartRoutine(PayBonus());
    SetText(BONUSTX, "+ " + std::to_string(bonus));
    Show(telapremiodiario, true);
}

sky::Routine recursos::PayBonus() {
    co_await sky::Seconds(kBonusDelay);
    // The amount may already have been paid by OnDisable or by a newer reading, in which case this
    // call finds 0 and does nothing.
    PayPendingBonus();
}

void recursos::OnDisable() {
    PayPendingBonus();
}

void recursos::PayPendingBonus() {
    // Zero means nothing is due. As the amount is reset below once it is taken, several callers
    // can ask for payment and each bonus is still added once.
    if (m_pendingBonus == 0) {
        return;
    }
    // Read again: the balance may have changed since this frame read it.
    moeda = StoreKeys::Read(StoreKeys::moeda) + m_pendingBonus;
    m_pendingBonus = 0;
    StoreKeys::Write(StoreKeys::moeda, moeda);
}

void recursos::WriteState(nlohmann::json& out) const {
    out["moeda"] = moeda;
    out["bonus"] = bonus;
    out["valordoping"] = valordoping;
    out["diahoje"] = diahoje;
}
