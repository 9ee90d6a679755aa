#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"

// A ladder: three climbing points (bottom, middle, top) and a trigger at each end. The first-person
// controller starts and stops climbing in those triggers and is carried to the current point while
// a move is pending.
class zk_Ladder final : public sky::Behaviour {
public:
    static constexpr std::string_view TopColName = "TopTrigger";
    static constexpr std::string_view BottomColName = "BottomTrigger";
    // Seconds after a top exit or a jump-off before the ladder can be used again.
    static constexpr float kReuseDelay = 1.5f;

    std::vector<sky::Ref<sky::Transform>> Points;
    sky::Ref<sky::Collider> TopCollider;
    sky::Ref<sky::Collider> BottomCollider;
    bool HasPending = false;
    int CurrentPoint = 0;
    sky::Ref<sky::Transform> InsertionPoint;
    float LastTime = -1000.0f;

    void Awake() override;

    void SetToTop();
    void ToBottom();
    void ToMiddle();
    void JumpOut();
    // The current point's position; the ladder's own when the point is missing.
    sky::Vector3 GetCurrent() const;
    bool CanUse() const;

    std::string TypeName() const override { return "zk_Ladder"; }
    void WriteState(nlohmann::json& out) const override;
};
