#pragma once

#include <string>
#include <vector>

#include "core/zk_RelayHelper.h"
#include "inventory/zk_AmmoKit.h"
#include "inventory/zk_MedicalKit.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}

// The scene's supply kits (one manager per scene, on an object tagged "ItemManager", with its own
// networked view). A kit placed under it is hidden on every client when taken ("DisableGO", buffered,
// so a client that joins later hides it too) and comes back `TimeToRespawn` seconds after each client
// hid it. A kit made while playing (an air drop) moves under it and, once taken, is destroyed on every
// client by its name ("DestroyGOSync"; only such a kit of this manager answers to a name).
class zk_ItemManager : public zk_RelayHelper {
public:
    static constexpr const char* kTag = "ItemManager";

    // Hidden kits and the seconds until each reappears.
    std::vector<sky::Ref<sky::GameObject>> m_Objects;
    std::vector<float> m_info;
    std::vector<sky::Ref<zk_MedicalKit>> m_allmedkit;
    std::vector<sky::Ref<zk_AmmoKit>> m_allammo;
    float TimeToRespawn = 15.0f;
    std::string PickSound;
    int each_id = 0;

    // Kits made while playing and named on this client so far.
    static int& CurrentCount();

    // Hides scene kit `id` on every client.
    void DisableNew(int id);
    // Destroys the kit named `name` on every client.
    void DestroyGO(const std::string& name);

    void DisableGO(int id);
    void DestroyGOSync(const std::string& name);

    void Awake() override;
    void Update() override;

    std::string TypeName() const override { return "zk_ItemManager"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::GameObject* KitObject(int id) const;
};
