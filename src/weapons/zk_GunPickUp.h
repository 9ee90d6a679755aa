#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"

// A weapon lying in the world. For its first 3 seconds nobody can take it; after that the local player
// who walks into its trigger sees the pickup label and takes it with E. Picking up asks the scene's
// pickup manager, which removes it on every client and hands the weapon to the picker alone.
class zk_GunPickUp final : public sky::Behaviour {
public:
    struct Ammo {
        int Clips = 0;
        int Bullets = 0;
    };

    int GunID = 0;
    bool PickupOnCollide = true;
    bool SentPickup = false;
    bool AutoDestroy = false;
    float DestroyIn = 15.0f;
    bool Into = false;
    Ammo Info;
    // Set once a pickup message resolved it: it goes at the end of the frame, and nothing else may
    // take it meanwhile.
    bool taken = false;

    void Pickup();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnTriggerExit(sky::Collider& other) override;

    std::string TypeName() const override { return "zk_GunPickUp"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::Routine Block();
    void ShowLabel(bool show) const;
};
