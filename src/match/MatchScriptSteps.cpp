/*
 * Adds the waitLanded step to the script runner. The step runs the driver's frames until the named
 * character's descent reaches the landed phase, then reports its position and the bot count to
 * both stdout and the App's log. A timeout comes back as a message, success as an empty string.
 */
#include "match/MatchScriptSteps.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "match/CharacterDescent.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Transform.h"

namespace {

const CharacterDescent* DescentOf(sky::App& app, const std::string& name) {
    const sky::GameObject* character = sky::ScriptRunner::FindObject(app, name);
    return character == nullptr ? nullptr : character->GetComponent<CharacterDescent>();
}

std::string WaitLanded(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string name = reader.RequireString("character");
    const double timeout = reader.Has("timeout") ? reader.RequireNumber("timeout") : 60.0;
    // Looks the character up afresh on each check, so the script may wait for one that doesn't
    // exist yet.
    const auto landed = [&context, &name] {
        const CharacterDescent* descent = DescentOf(context.app, name);
        return descent != nullptr && descent->phase() == CharacterDescent::kLanded;
    };
    // Game seconds become whole frames: 60 s at 0.02 s a frame is 3000.
    const auto frames = static_cast<std::int64_t>(timeout / context.driver.frameTime());
    // Checked once before running, so a character already down costs no frames.
    if (!landed() && !context.driver.RunUntil(landed, frames)) {
        return fmt::format("timed out after {} s waiting for \"{}\" to land", timeout, name);
    }
    const sky::Vector3 at = sky::ScriptRunner::FindObject(context.app, name)->transform().position();
    const auto bots = sky::GameObject::FindGameObjectsWithTag("Bot");
    const std::string line =
        fmt::format("autoplay: {} landed at ({:.0f}, {:.0f}, {:.0f}) with {} bots on the map", name, at.x,
                    at.y, at.z, bots.size());
    std::printf("skydrop: %s\n", line.c_str());
    // Flushed so that a reader of piped output gets the line at once.
    std::fflush(stdout);
    context.app.log().Record(sky::LogLevel::Message, line);
    return {};
}

}  // namespace

void RegisterMatchScriptSteps() {
    sky::ScriptRunner::RegisterStep("waitLanded", WaitLanded);
}
