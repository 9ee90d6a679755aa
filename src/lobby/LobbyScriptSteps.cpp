#include "lobby/LobbyScriptSteps.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"

namespace {

std::string Say(sky::ScriptContext& context, const nlohmann::json& step) {
    const auto text = step.find("text");
    if (text == step.end() || !text->is_string()) {
        return "say: the step needs a string \"text\"";
    }
    const std::string line = text->get<std::string>();
    std::printf("skydrop: %s\n", line.c_str());
    std::fflush(stdout);
    // Printed once: the log keeps the line for dumps and expectations but does not echo it again.
    context.app.log().Record(sky::LogLevel::Message, line);
    return {};
}

std::string WaitOnline(sky::ScriptContext& context, const nlohmann::json& step) {
    std::function<bool()> done;
    std::string what;
    if (const auto active = step.find("active"); active != step.end() && active->is_string()) {
        const std::string path = active->get<std::string>();
        done = [&context, path] {
            const sky::GameObject* object = sky::ScriptRunner::FindObject(context.app, path);
            return object != nullptr && object->activeInHierarchy();
        };
        what = fmt::format("object \"{}\" to be active", path);
    } else if (const auto scene = step.find("scene"); scene != step.end() && scene->is_string()) {
        const std::string name = scene->get<std::string>();
        done = [&context, name] {
            return context.app.scenes().activeSceneName() == name && !context.app.scenes().loadPending();
        };
        what = fmt::format("scene \"{}\"", name);
    } else {
        return "waitOnline: the step needs a string \"active\" or \"scene\"";
    }
    const auto timeoutIt = step.find("timeout");
    const double timeout =
        timeoutIt != step.end() && timeoutIt->is_number() ? timeoutIt->get<double>() : 30.0;
    const auto frame = std::chrono::duration<double>(context.driver.frameTime());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return fmt::format("timed out after {} s of wall-clock time waiting for {}", timeout, what);
        }
        const auto next = std::chrono::steady_clock::now() + frame;
        context.driver.Step();
        std::this_thread::sleep_until(next);
    }
    return {};
}

}  // namespace

void RegisterLobbyScriptSteps() {
    sky::ScriptRunner::RegisterStep("say", Say);
    sky::ScriptRunner::RegisterStep("waitOnline", WaitOnline);
}
