#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/wire/EnetTransport.h"
#include "relay/client/RoomFixture.h"

// Apps connected over real UDP to a room server on 127.0.0.1: each App's ENet runs on its network
// thread; the test steps the Apps and waits for conditions with deadlines, never for fixed times.
class UdpDevices {
public:
    // `prepare` runs before the App connects (registering templates, say).
    // `timeoutMs`: how long the App's link waits for a silent server.
    Device& Add(const std::string& name, std::uint16_t port, const std::function<void(Device&)>& prepare = {},
                std::uint32_t timeoutMs = 10000) {
        m_devices.push_back(std::make_unique<Device>(name));
        Device& device = *m_devices.back();
        if (prepare) {
            prepare(device);
        }
        auto connection = std::make_unique<sky::RelayWireConnection>(
            sky::wire::EnetTransport::Client(2, timeoutMs), "127.0.0.1", port,
            sky::RelayWireConnection::Mode::Threaded);
        device.With([&] { return device.client().ConnectWith(std::move(connection), "1.0"); });
        return device;
    }

    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            for (auto& device : m_devices) {
                device->app.Step(0.02);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    void Clear() { m_devices.clear(); }

private:
    std::vector<std::unique_ptr<Device>> m_devices;
};
