#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

// The menu's mailbox and coin counter. Three mails come in: a welcome mail once per installation, a
// notice whenever the connection is slow, and a daily bonus that pays a few coins when it is read.
class recursos : public sky::Behaviour {
public:
    // A ping above this, in milliseconds, sends the slow-connection mail.
    static constexpr int kHighPingMs = 500;
    // The daily bonus pays from kBonusMin up to but not including kBonusEnd coins.
    static constexpr int kBonusMin = 10;
    static constexpr int kBonusEnd = 40;
    // Seconds between reading the bonus mail and the coins arriving.
    static constexpr float kBonusDelay = 0.2f;

    int moeda = 0;
    int bonus = 0;
    int valordoping = 0;
    // Today's day stamp (date and time, shown on the mails), and the day the bonus was last armed.
    std::string day;
    std::string diahoje;
    int ler_emailping = 0;
    int ler_emailwelcome = 0;
    int ler_emailbonus = 0;
    int emailping_int = 0;
    int emailbonus_int = 0;
    int emailwelcome_int = 0;
    std::string data_ping;
    std::string data_bonus;
    std::string data_welcome;

    sky::Ref<sky::Text> moedatx;
    sky::Ref<sky::Text> BONUSTX;
    sky::Ref<sky::Text> data_emailping;
    sky::Ref<sky::Text> data_emailbonus;
    sky::Ref<sky::Text> data_emailwelcome;
    sky::Ref<sky::GameObject> emailping;
    sky::Ref<sky::GameObject> emailbonus;
    sky::Ref<sky::GameObject> emailwelcome;
    sky::Ref<sky::GameObject> telaping;
    sky::Ref<sky::GameObject> telawelcome;
    sky::Ref<sky::GameObject> telapremiodiario;
    sky::Ref<sky::GameObject> alertachegou_email;
    sky::Ref<sky::GameObject> message;

    recursos();

    // Shows the balance and the mail as stored from the start, before the first frame draws.
    void Awake() override;
    void Start() override;
    void Update() override;
    // A bonus read but not yet paid when the menu goes is paid at once: read coins are never lost.
    void OnDisable() override;

    void leremailpingok();
    void leremailwelcomeok();
    void leremailbonus();

    // True when the local calendar day `today` ("yyyy-MM-dd") comes after `lastArmed`. The bonus is
    // armed once per calendar day: a later start on the same day, a clock set back or a time zone
    // that puts the device on an earlier date arms nothing. A stored day that is not a date (empty,
    // or the stamp of an older version) arms once.
    static bool IsLaterDay(const std::string& today, const std::string& lastArmed);
    static bool IsHighPing(const int pingMs) { return pingMs > kHighPingMs; }

    std::string TypeName() const override { return "recursos"; }
    void WriteState(nlohmann::json& out) const override;

private:
    // The device's date and time of day in its culture's general format.
    static std::string DayStamp();
    void ShowBalance();
    void ReadMail();
    void SendMail();
    void ShowMail();
    sky::Routine PayBonus();
    void PayPendingBonus();

    int m_pendingBonus = 0;
};
