#pragma once

#include <cstdint>
#include <type_traits>

#include "core/zk_RelayHelper.h"
#include "platform/engine/Component.h"

// A behaviour whose frame, fixed-step and after-frame work is called by the scene's zk_UpdateManager
// instead of by the engine: one engine call per phase drives them all. A class overrides only the
// phases it needs; the others cost nothing.
class zk_PulseBehaviour : public zk_RelayHelper {
public:
    static constexpr std::uint32_t kPulseUpdate = 1u << (sky::Traits::kFirstClassTrait + 0);
    static constexpr std::uint32_t kPulseFixedUpdate = 1u << (sky::Traits::kFirstClassTrait + 1);
    static constexpr std::uint32_t kPulseLateUpdate = 1u << (sky::Traits::kFirstClassTrait + 2);

    zk_PulseBehaviour() { mGameMode = GameMode::FFA; }

    bool isRegister = false;

    // Registration follows the life cycle; classes that replace these hooks register themselves.
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEnable() override;

    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}

    // Which of the three phases the concrete class overrides, found once when it is added.
    bool overridesUpdate() const { return (traits() & kPulseUpdate) != 0; }
    bool overridesFixedUpdate() const { return (traits() & kPulseFixedUpdate) != 0; }
    bool overridesLateUpdate() const { return (traits() & kPulseLateUpdate) != 0; }

    template <class T>
    static constexpr std::uint32_t ClassTraits() {
        std::uint32_t traits = sky::Behaviour::ClassTraits<T>();
        if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (zk_PulseBehaviour::*)()>) {
            traits |= kPulseUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (zk_PulseBehaviour::*)()>) {
            traits |= kPulseFixedUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (zk_PulseBehaviour::*)()>) {
            traits |= kPulseLateUpdate;
        }
        return traits;
    }

protected:
    void Register();
    void Unregister();
};
