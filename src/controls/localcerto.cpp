#include "controls/localcerto.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

void localcerto::Start() {
    // A shorter list places what it has instead of failing half way.
    const std::size_t count = std::min<std::size_t>(bot.size(), kPlaced);
    for (std::size_t i = 0; i < count; ++i) {
        x = static_cast<float>(sky::Random::Range(-30, 15));
        z = static_cast<float>(sky::Random::Range(26, 100));
        if (sky::GameObject* placed = bot[i].get()) {
            placed->transform().SetLocalPosition({x, 2.0f, z});
        }
    }
}
