#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charkit/CharacterAI.h"
#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"
#include "platform/relay/RelayWireConnection.h"
#include "relay/client/RoomFixture.h"

inline constexpr const char* kPlayerTemplate = "KitPlayer";
inline constexpr const char* kBotTemplate = "KitBot";

// A small arena built in code: a floor, a long wall to take cover against, a low crate to climb and a
// thin wall. Every App of a test builds the same one.
inline void BuildArena() {
    auto box = [](const char* name, const sky::Vector3& centre,
                  const sky::Vector3& size) -> sky::GameObject& {
        sky::GameObject& go = sky::GameObject::Create(name);
        go.transform().SetPosition(centre);
        go.AddComponent<sky::BoxCollider>().SetSize(size);
        return go;
    };
    box("Floor", {0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f}).SetTag("Ground");
    box("CoverWall", {-6.0f, 1.25f, 0.0f}, {0.4f, 2.5f, 8.0f});
    box("Crate", {0.0f, 0.45f, 6.0f}, {3.0f, 0.9f, 1.0f});
}

// The same as a test device of the relay suite, with the kit's templates and the arena.
struct KitDevice {
    explicit KitDevice(const std::string& name) : app(Device::Options(name)) {
        const sky::App::Scope scope(app);
        client().SetNickName(name);
        sky::CharacterBuilder::RegisterTemplates(app, kPlayerTemplate, kBotTemplate);
        BuildArena();
    }
    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    template <class F>
    auto With(F&& work) {
        const sky::App::Scope scope(app);
        return work();
    }
    sky::App app;
};

class CharacterRoomTest : public LoopbackRoomFixture<KitDevice> {
protected:
    KitDevice& AddInRoom(const std::string& name, bool create) {
        devices.push_back(std::make_unique<KitDevice>(name));
        KitDevice& device = *devices.back();
        auto connection = std::make_unique<sky::RelayWireConnection>(net.Client(), "loopback", server->port(),
                                                                     sky::RelayWireConnection::Mode::Stepped);
        device.With([&] { return device.client().ConnectWith(std::move(connection), "1.0"); });
        EXPECT_TRUE(TickUntil([&] { return device.client().inLobby(); }));
        device.With([&] {
            return create ? device.client().CreateRoom("arena", sky::RoomOptions{})
                          : device.client().JoinRoom("arena");
        });
        EXPECT_TRUE(TickUntil([&] { return device.client().inRoom(); })) << name << " is not in the room";
        return device;
    }

    // Creates a character over the network on `owner` and waits for its copy on `other`.
    struct Pair {
        sky::GameObject* owner = nullptr;
        sky::GameObject* copy = nullptr;
    };
    Pair Spawn(KitDevice& owner, KitDevice& other, const std::string& templ, const sky::Vector3& at) {
        Pair pair;
        pair.owner =
            owner.With([&] { return owner.client().Instantiate(templ, at, sky::Quaternion(1, 0, 0, 0)); });
        EXPECT_NE(pair.owner, nullptr);
        const int id = pair.owner->GetComponent<sky::RelayView>()->viewID();
        EXPECT_TRUE(TickUntil([&] { return other.client().FindView(id) != nullptr; }));
        if (sky::RelayView* view = other.client().FindView(id)) {
            pair.copy = &view->gameObject();
        }
        return pair;
    }

    // Ticks in which the owner's and the copy's state first agree; -1 when they never do.
    template <class Pred>
    int TicksUntil(Pred&& done, int maxTicks) {
        for (int i = 0; i <= maxTicks; ++i) {
            if (done()) {
                return i;
            }
            Tick();
        }
        return -1;
    }

    // One stream interval in 20 ms ticks, and the one tick the loopback needs to carry it.
    int IntervalTicks() const {
        return 1000 / (20 * devices.front()->app.Service<sky::RelayClient>().serializationRate) + 1;
    }
};

template <class T>
T& Get(sky::GameObject* object) {
    T* component = object->GetComponent<T>();
    EXPECT_NE(component, nullptr);
    return *component;
}
