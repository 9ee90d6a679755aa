/*
 * Tracks which climbing point a player is carried to and when the ladder was last left. The point
 * setters store an index and raise HasPending, GetCurrent turns that index into a position, and
 * CanUse measures the time since the last stamp.
 */
#include "controls/zk_Ladder.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void zk_Ladder::Awake() {
    if (sky::Collider* top = TopCollider.get()) {
        top->gameObject().SetName(std::string(TopColName));
    }
    if (sky::Collider* bottom = BottomCollider.get()) {
        bottom->gameObject().SetName(std::string(BottomColName));
    }
}

void zk_Ladder::SetToTop() {
    // Starts the reuse delay: stamped at 10 s, the ladder is usable again just after 11.5 s.
    LastTime = sky::Time::time();
    CurrentPoint = 2;
    HasPending = true;
}

void zk_Ladder::ToBottom() {
    CurrentPoint = 0;
    HasPending = true;
}

void zk_Ladder::ToMiddle() {
    CurrentPoint = 1;
    HasPending = true;
}

void zk_Ladder::JumpOut() {
    LastTime = sky::Time::time();
}

sky::Vector3 zk_Ladder::GetCurrent() const {
    if (CurrentPoint >= 0 && CurrentPoint < static_cast<int>(Points.size())) {
        if (const sky::Transform* point = Points[static_cast<size_t>(CurrentPoint)].get()) {
            return point->position();
        }
    }
    return transform().position();
}

bool zk_Ladder::CanUse() const {
    return sky::Time::time() - LastTime > kReuseDelay;
}

void zk_Ladder::WriteState(nlohmann::json& out) const {
    out["HasPending"] = HasPending;
    out["CurrentPoint"] = CurrentPoint;
    out["LastTime"] = LastTime;
}
