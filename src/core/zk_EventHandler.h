#pragma once

#include <string>

#include "core/zk_OnPickUpInfo.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"

// The shooter core's event hub: whoever causes something raises a named event here and whoever
// reacts subscribes while enabled, so neither holds a reference to the other. The hub belongs to
// the current App (each device has its own) and outlives scene changes. A subscriber keeps the
// sky::Subscription it is handed (a member, set in its enable hook) and lets it go when disabled, so
// the lists hold only live components; a component destroyed without being disabled first still
// drops its callbacks with the handle.
class zk_EventHandler {
public:
    // killer, killed, how (weapon name or text), team, gun id, headshot (0/1)
    sky::Event<std::string, std::string, std::string, std::string, int, int> OnKillFeed;
    // amount
    sky::Event<int> OnPickUp;
    // position, kit type
    sky::Event<sky::Vector3, int> OnKitAir;
    // clips
    sky::Event<int> OnKitAmmo;
    // type, score
    sky::Event<std::string, float> OnKill;
    sky::Event<> OnRoundEnd;
    sky::Event<> OnSmallImpact;
    sky::Event<> OnLocalPlayerDeath;
    sky::Event<> OnLocalPlayerSpawn;
    // amount, duration, intensity, aim
    sky::Event<float, float, float, bool> OnLocalPlayerShake;
    // chromatic aberration, anti-aliasing, bloom, ambient occlusion
    sky::Event<bool, bool, bool, bool> OnEffectChange;
    sky::Event<zk_OnPickUpInfo> OnPickUpGun;

    // The current App's hub.
    static zk_EventHandler& Instance();

    // Raising operations; each invokes its event on the current App's hub and does nothing when the
    // event has no subscriber.
    static void KillEvent(const std::string& kl, const std::string& kd, const std::string& hw,
                          const std::string& t_team, int gid, int hs);
    static void PickUpEvent(int amount);
    static void KitAirEvent(const sky::Vector3& position, int type);
    static void OnAmmo(int clips);
    static void OnKillEvent(const std::string& type, float score);
    static void OnRoundEndEvent();
    static void OnSmallImpactEvent();
    static void PlayerLocalDeathEvent();
    static void PlayerLocalSpawnEvent();
    static void PlayerLocalShakeEvent(float amount, float duration, float intense, bool aim);
    // Raises OnEffectChange: the game gave this raise the spawn event's name, and callers use it.
    static void PlayerLocalSpawnEvent(bool chrab, bool anti, bool bloom, bool ssao);
    static void ePickUpGun(const zk_OnPickUpInfo& info);
};
