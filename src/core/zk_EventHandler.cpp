/*
 * Forwards each static raise to an event of the hub kept in the current App's slot. The hub is
 * looked up anew for every raise, so the App current at that moment decides whose subscribers are
 * called. Arguments pass through unchecked, so a range such as 0 or 1 for the headshot flag is the
 * caller's to keep.
 */
#include "core/zk_EventHandler.h"

#include "platform/engine/App.h"

zk_EventHandler& zk_EventHandler::Instance() {
    // The slot belongs to the App, so a subscription made under one App is not reached by raises
    // under another.
    return sky::App::Current().Slot<zk_EventHandler>();
}

void zk_EventHandler::KillEvent(const std::string& kl, const std::string& kd, const std::string& hw,
                                const std::string& t_team, const int gid, const int hs) {
    Instance().OnKillFeed.Invoke(kl, kd, hw, t_team, gid, hs);
}

void zk_EventHandler::PickUpEvent(const int amount) {
    Instance().OnPickUp.Invoke(amount);
}

void zk_EventHandler::KitAirEvent(const sky::Vector3& position, const int type) {
    Instance().OnKitAir.Invoke(position, type);
}

void zk_EventHandler::OnAmmo(const int clips) {
    Instance().OnKitAmmo.Invoke(clips);
}

void zk_EventHandler::OnKillEvent(const std::string& type, const float score) {
    Instance().OnKill.Invoke(type, score);
}

void zk_EventHandler::OnRoundEndEvent() {
    Instance().OnRoundEnd.Invoke();
}

void zk_EventHandler::OnSmallImpactEvent() {
    Instance().OnSmallImpact.Invoke();
}

void zk_EventHandler::PlayerLocalDeathEvent() {
    Instance().OnLocalPlayerDeath.Invoke();
}

void zk_EventHandler::PlayerLocalSpawnEvent() {
    Instance().OnLocalPlayerSpawn.Invoke();
}

void zk_EventHandler::PlayerLocalShakeEvent(const float amount, const float duration, const float intense,
                                            const bool aim) {
    Instance().OnLocalPlayerShake.Invoke(amount, duration, intense, aim);
}

void zk_EventHandler::PlayerLocalSpawnEvent(const bool chrab, const bool anti, const bool bloom,
                                            const bool ssao) {
    // The four flags alone select this overload; a call without arguments raises
    // OnLocalPlayerSpawn instead.
    Instance().OnEffectChange.Invoke(chrab, anti, bloom, ssao);
}

void zk_EventHandler::ePickUpGun(const zk_OnPickUpInfo& info) {
    Instance().OnPickUpGun.Invoke(info);
}
