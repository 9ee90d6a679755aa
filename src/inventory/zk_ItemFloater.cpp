#include "inventory/zk_ItemFloater.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void zk_ItemFloater::OnEnable() {
    StartRoutine(Float());
}

sky::Routine zk_ItemFloater::Float() {
    const sky::Vector3 a = transform().position();
    const sky::Vector3 b = a + sky::Vector3(0.0f, amount, 0.0f);
    for (;;) {
        co_await Move(a, b);
        co_await Move(b, a);
    }
}

sky::Routine zk_ItemFloater::Move(const sky::Vector3 from, const sky::Vector3 to) {
    float t = 0.0f;
    while (t < 1.0f) {
        t += speed > 0.0f ? sky::Time::deltaTime() / speed : 1.0f;
        transform().SetPosition(from + (to - from) * std::clamp(t, 0.0f, 1.0f));
        if (t >= 1.0f) {
            break;
        }
        co_await sky::NextFrame();
    }
}

void zk_ItemFloater::WriteState(nlohmann::json& out) const {
    out["amount"] = amount;
    out["speed"] = speed;
}
