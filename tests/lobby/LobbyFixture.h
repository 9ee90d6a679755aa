/*
 * Puts a room server and simulated phones into one process and lets a test play the game through
 * its interface. Each phone has its own App, and its lobby's connect hook opens a stepped link
 * over the loopback network, through a wrapper that copies incoming bytes into a string the phone
 * holds. Lookups and interface steps run inside that App's scope, and the steps report an error
 * text instead of failing the test. The room fixture underneath supplies the server, the network
 * and the device list; a device is added to that list and then opened on the menu.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentRegistry.h"
#include "lobby/LobbyStatics.h"
#include "lobby/zk_Lobby.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiScriptSteps.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayWireConnection.h"
#include "platform/server/RoomServer.h"
#include "platform/wire/LoopbackTransport.h"
#include "relay/client/RoomFixture.h"

// A client link that keeps every byte the phone receives, to prove what never reached it.
class ReceivedBytes : public sky::wire::Transport {
public:
    // The record is shared with the device and not owned by the link, so it outlives a closed
    // connection, and a later connection of the same phone appends to it.
    ReceivedBytes(std::unique_ptr<sky::wire::Transport> inner, std::shared_ptr<std::string> received)
        : m_inner(std::move(inner)), m_received(std::move(received)) {}

    std::uint16_t port() const override { return m_inner->port(); }
    sky::wire::PeerId Connect(const std::string& host, std::uint16_t port) override {
        return m_inner->Connect(host, port);
    }
    void Disconnect(sky::wire::PeerId peer, std::uint32_t code) override { m_inner->Disconnect(peer, code); }
    bool Send(sky::wire::PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
              sky::wire::Delivery delivery) override {
        return m_inner->Send(peer, channel, bytes, delivery);
    }
    void Flush() override { m_inner->Flush(); }
    void Service(std::vector<sky::wire::TransportEvent>& events, std::uint32_t maxWaitMs) override {
        // The caller's list may already hold events, so recording starts at its old end. With
        // three events on entry and two added, entries 3 and 4 are copied and nothing is recorded
        // twice.
        const std::size_t first = events.size();
        m_inner->Service(events, maxWaitMs);
        for (std::size_t i = first; i < events.size(); ++i) {
            // The data of successive events is joined without separators.
            m_received->append(events[i].data.begin(), events[i].data.end());
        }
    }
    std::uint32_t RoundTripMs(sky::wire::PeerId peer) const override { return m_inner->RoundTripMs(peer); }
    std::string PeerAddress(sky::wire::PeerId peer) const override { return m_inner->PeerAddress(peer); }
    sky::wire::TransportTraffic traffic() const override { return m_inner->traffic(); }

private:
    std::unique_ptr<sky::wire::Transport> m_inner;
    std::shared_ptr<std::string> m_received;
};

// One phone: an App with the game's content, opened on the menu, whose lobby reaches the fixture's
// room server over the in-process loopback network.
struct MenuDevice {
    // `storePath`: the phone's store file (empty: in memory).
    MenuDevice(const std::string& name, sky::wire::LoopbackNetwork& net, std::uint16_t port, unsigned seed,
               const std::filesystem::path& storePath = {})
        : app(Options(name, seed, storePath)) {
        // This scope covers the constructor only; later work on the app goes through With. The
        // connect hook is set after RegisterAll, so registration cannot overwrite it.
        const sky::App::Scope scope(app);
        content::RegisterAll(app);
        // The network is captured by reference and must outlive the phone's use of the hook. The
        // port is copied, so a server that replaces the first one has to listen on the same port
        // to be reached.
        Lobby().connect = [&net, port, bytes = received](const std::string& /*region*/,
                                                         const std::string& version) {
            auto link = std::make_unique<sky::RelayWireConnection>(
                std::make_unique<ReceivedBytes>(net.Client(), bytes), "loopback", port,
                sky::RelayWireConnection::Mode::Stepped);
            // The client is taken from the current App, not from a captured one, so the hook must
            // be called inside this phone's scope.
            return sky::App::Current().Service<sky::RelayClient>().ConnectWith(std::move(link), version);
        };
    }

    // Static, because the constructor needs the options to create the App, before the device
    // itself is complete.
    static sky::App::Options Options(const std::string& name, unsigned seed,
                                     const std::filesystem::path& storePath = {}) {
        sky::App::Options options;
        options.storePath = storePath;
        options.name = name;
        options.consoleLog = false;
        options.seed = seed;
        return options;
    }

    template <class F>
    auto With(F&& work) {
        // Runs the work with this phone as the current App, which static lookups such as
        // GameObject::Find depend on. The result is returned by value: a pointer passes through,
        // but a reference would be copied.
        const sky::App::Scope scope(app);
        return work();
    }

    void Open() {
        With([&] { return app.scenes().LoadSceneNow("MainMenu"); });
    }

    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    std::string scene() { return app.scenes().activeSceneName(); }
    zk_Lobby* lobby() {
        return With([] { return sky::GameObject::FindObjectOfType<zk_Lobby>(); });
    }
    sky::GameObject* Find(const std::string& path) {
        return With([&] { return sky::ScriptRunner::FindObject(app, path); });
    }
    // A missing object counts as not shown, just like one that is inactive or has an inactive
    // parent. A check that something is hidden therefore does not prove that the path exists.
    bool Shown(const std::string& path) {
        sky::GameObject* object = Find(path);
        return object != nullptr && object->activeInHierarchy();
    }
    // An interface step as the player takes it; returns why it failed, or empty.
    std::string Ui(const nlohmann::json& step) {
        return With([&] { return sky::RunUiStep(app, step); });
    }
    std::string Click(const std::string& path) { return Ui({{"do", "click"}, {"path", path}}); }
    std::string Type(const std::string& path, const std::string& text) {
        return Ui({{"do", "type"}, {"path", path}, {"text", text}});
    }
    std::string TextOf(const std::string& path) {
        sky::GameObject* object = Find(path);
        sky::Text* text = object == nullptr ? nullptr : object->GetComponent<sky::Text>();
        // A missing object or text gives a marker with the path in it, so a failed comparison
        // shows which path was wrong.
        return text == nullptr ? std::string("<no text at " + path + ">") : text->text();
    }
    bool Logged(const std::string& line) { return app.log().Contains(line); }
    // Name, agreements, connect: the way from a fresh install to the main menu.
    std::string NameAndAccept(const std::string& name) {
        // The braces run all six steps from left to right before the loop looks at the first
        // result, so a failed step does not stop the later ones; the first error is the one
        // returned. An empty name leaves the field as it is. Enter is pressed twice: first to
        // bring up the agreements, then to go on once both are ticked.
        for (const std::string& error :
             {name.empty() ? std::string() : Type("Canvas/NameWindow/PlayerNameField", name),
              Click("Canvas/NameWindow/Enter"), Click("Notices/AgreementsPopUp/TermsAccept"),
              Click("Notices/AgreementsPopUp/PrivacyAccept"), Click("Notices/AgreementsPopUp/Close"),
              Click("Canvas/NameWindow/Enter")}) {
            if (!error.empty()) {
                return error;
            }
        }
        return {};
    }

    // Declared before the App: the App's client holds the link that writes here.
    std::shared_ptr<std::string> received = std::make_shared<std::string>();
    sky::App app;
};

// A room server and phones on one loopback network, stepped together in 20 ms ticks.
class LobbyNetTest : public LoopbackRoomFixture<MenuDevice> {
protected:
    // The interface steps have to be registered before a device can click or type.
    LobbyNetTest() { sky::RegisterUiScriptSteps(); }

    MenuDevice& AddDevice(const std::string& name) {
        // The seed follows from the number of devices already there: 11 for the first phone, 12
        // for the second. Two phones thus do not draw the same random values, while a rerun
        // repeats them.
        devices.push_back(std::make_unique<MenuDevice>(name, net, server->port(),
                                                       11u + static_cast<unsigned>(devices.size())));
        devices.back()->Open();
        // The list holds pointers, so this reference stays good when more devices are added.
        return *devices.back();
    }
};
