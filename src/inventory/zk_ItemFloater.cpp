/*
 * Runs one endless coroutine per enabling that moves the object between two points fixed when it
 * starts.
 */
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
    bool up = true;
    for (;;) {
        const sky::Vector3 from = up ? a : b;
        const sky::Vector3 to = up ? b : a;
        // One move: each frame a share of the way, ending in the frame that reaches the end.
        float t = 0.0f;
        for (;;) {
            // With speed 4 and a 0.02 s frame, t grows by 0.005, about 200 frames a move. A speed
            // of zero or less would divide badly, so it completes the move at once.
            t += speed > 0.0f ? sky::Time::deltaTime() / speed : 1.0f;
            transform().SetPosition(from + (to - from) * std::clamp(t, 0.0f, 1.0f));
            if (t >= 1.0f) {
                break;
            }
            co_await sky::NextFrame();
        }
        up = !up;
        // Needed when a move ends in its first frame: the inner loop then never yields, and this
        // loop would spin forever.
        co_await sky::NextFrame();
    }
}

void zk_ItemFloater::WriteState(nlohmann::json& out) const {
    out["amount"] = amount;
    out["speed"] = speed;
}
