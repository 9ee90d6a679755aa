/*
 * Supplies two handlers to the script runner, registered by name. Each reads its arguments from
 * the step's JSON and returns a string: empty when it succeeds, the failure text when waiting
 * timed out. WaitOnline steps the driver itself, so the game keeps running inside that one script
 * step.
 */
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
#include "platform/engine/JsonReader.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"

namespace {

sky::JsonReader StepReader(const sky::ScriptContext& context, const nlohmann::json& step) {
    return sky::JsonReader(step, context.source, context.stepPath);
}

std::string Say(sky::ScriptContext& context, const nlohmann::json& step) {
    const std::string line = StepReader(context, step).RequireString("text");
    std::printf("skydrop: %s\n", line.c_str());
    // Output to a pipe is usually buffered in blocks; flushing makes the line appear while the run
    // is still going.
    std::fflush(stdout);
    // Printed once: the log keeps the line for dumps and expectations but does not echo it again.
    context.app.log().Record(sky::LogLevel::Message, line);
    return {};
}

std::string WaitOnline(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader = StepReader(context, step);
    std::function<bool()> done;
    std::string what;
    // If a step gives both keys, "active" decides and "scene" is ignored.
    if (reader.Has("active")) {
        const std::string path = reader.RequireString("active");
        // The path is captured by value because the local string ends with this block, before the
        // loop calls the lambda. The object is looked up anew on each check, so it may appear
        // during the wait.
        done = [&context, path] {
            const sky::GameObject* object = sky::ScriptRunner::FindObject(context.app, path);
            return object != nullptr && object->activeInHierarchy();
        };
        what = fmt::format("object \"{}\" to be active", path);
    } else if (reader.Has("scene")) {
        const std::string name = reader.RequireString("scene");
        done = [&context, name] {
            return context.app.scenes().activeSceneName() == name && !context.app.scenes().loadPending();
        };
        what = fmt::format("scene \"{}\"", name);
    } else {
        // This must not return: done is still empty here, and calling an empty std::function
        // throws std::bad_function_call.
        reader.Fail("needs a string \"active\" or \"scene\"");
    }
    // A timeout that is no number waits the default rather than failing the run.
    const nlohmann::json* const timeoutValue = reader.Find("timeout");
    const double timeout =
        timeoutValue != nullptr && timeoutValue->is_number() ? timeoutValue->get<double>() : 30.0;
    const auto frame = std::chrono::duration<double>(context.driver.frameTime());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return fmt::format("timed out after {} s of wall-clock time waiting for {}", timeout, what);
        }
        // Taken before the step so that its cost counts: with a 0.02 s frame, a 0.005 s step
        // leaves about 0.015 s to sleep, and a step longer than the frame leaves none.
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
