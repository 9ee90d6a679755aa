#pragma once

#include <cstdint>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

// The scene's dispatcher of zk_PulseBehaviour: three lists in registration order, walked once per
// frame, per fixed step and after each frame. A list may change while it is walked (a behaviour
// disabling another): the walk re-reads the list and its count at every step, so entries added are
// reached in the same pass and an entry that moves below the current index is skipped for that pass.
class zk_UpdateManager : public sky::Behaviour {
public:
    int regularUpdateArrayCount = 0;
    int fixedUpdateArrayCount = 0;
    int lateUpdateArrayCount = 0;
    std::vector<sky::Ref<zk_PulseBehaviour>> regularArray;
    std::vector<sky::Ref<zk_PulseBehaviour>> fixedArray;
    std::vector<sky::Ref<zk_PulseBehaviour>> lateArray;
    bool Initializate = false;

    // The scene's manager, looked up once and kept until it is destroyed; null when the scene has none.
    static zk_UpdateManager* instance();
    static void AddItem(zk_PulseBehaviour& behaviour);
    static void RemoveSpecificItem(zk_PulseBehaviour& behaviour);
    static void RemoveSpecificItemAndDestroyIt(zk_PulseBehaviour& behaviour);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void WriteState(nlohmann::json& out) const override;

private:
    // Set on the manager's first frame: nothing is dispatched in the frame that created it.
    bool CheckInitialized();
    void Dispatch(std::vector<sky::Ref<zk_PulseBehaviour>>& list, const int& count,
                  void (zk_PulseBehaviour::*call)(), bool enabledOnly, const char* phase);

    std::int64_t m_createdFrame = 0;
};
