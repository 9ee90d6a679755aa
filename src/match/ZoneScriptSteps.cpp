/*
 * Adds an automation step that gets a named character hurt by the zone and reports whether it
 * worked. LeaveZone alternates one look at the world with one driver frame until the look ends the
 * step or the frames run out. The look moves through three stages, held in flags outside it:
 * waiting for a shrink with a known target, running away from that target, and standing until
 * health is lost. An empty result means success; any other text is the reason for failure.
 */
#include "match/ZoneScriptSteps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/ThirdPersonInput.h"
#include "match/ZoneState.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/InputState.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Transform.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// How far past the circle the zone closes to the player runs before it stands.
constexpr float kMargin = 15.0f;

float Flat(const sky::Vector3& a, const sky::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Flushes at once so that whoever reads the output sees the line while the script still runs, and
// records the same line in the app's log.
void Say(sky::ScriptContext& context, const std::string& line) {
    std::printf("skydrop: %s\n", line.c_str());
    std::fflush(stdout);
    context.app.log().Record(sky::LogLevel::Message, line);
}

// The run starts with a single call, so each way out of LeaveZone must have let both keys go.
void Run(sky::App& app, const bool on) {
    app.input().SetKey(sky::KeyCode::W, on);
    app.input().SetKey(sky::KeyCode::LeftShift, on);
}

std::string LeaveZone(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string name = reader.RequireString("character");
    const double timeout = reader.Has("timeout") ? reader.RequireNumber("timeout") : 300.0;
    // The timeout is counted in driver frames, not wall time: 300 s at 0.02 s a frame gives 15000
    // looks.
    const auto frames = static_cast<std::int64_t>(timeout / context.driver.frameTime());
    bool running = false;
    bool standing = false;
    float startHealth = -1.0f;
    // One look and one press a frame; `false` when the step is over, with `why` set on failure.
    const auto look = [&](std::string& why) {
        const sky::App::Scope scope(context.app);
        // Looked up again each time, since the character may be gone after a frame.
        sky::GameObject* character = sky::ScriptRunner::FindObject(context.app, name);
        const sky::CharacterHealth* health =
            character != nullptr ? character->GetComponent<sky::CharacterHealth>() : nullptr;
        if (health == nullptr || health->isDead()) {
            Run(context.app, false);
            why = fmt::format("\"{}\" is gone or dead before the zone hurt it", name);
            return false;
        }
        const ZoneState& zone = ZoneState::Of(context.app);
        const sky::Vector3 at = character->transform().position();
        // Standing is never undone, so the health to compare with is taken once. With a target
        // radius of 50 the character stops beyond 65 m from the target's centre.
        if (!standing && zone.present && zone.shrinking && zone.targetKnown) {
            if (Flat(at, zone.targetCentre) > zone.targetRadius + kMargin) {
                standing = true;
                Run(context.app, false);
                startHealth = health->Health;
                Say(context, fmt::format("autoplay: {} stands {:.0f} m outside the circle the zone closes to "
                                         "and waits for the edge (health {:.0f})",
                                         name, Flat(at, zone.targetCentre) - zone.targetRadius, startHealth));
            } else {
                // The view turned away from where the zone closes to, as a person drags it, and a run.
                const sky::ThirdPersonInput* input = character->GetComponent<sky::ThirdPersonInput>();
                if (input != nullptr && input->Camera) {
                    // x comes before z in atan2, so yaw 0 looks along +z: a character 10 m along
                    // +x from the target's centre gets 90 degrees, straight away from it.
                    input->Camera->yaw =
                        std::atan2(at.x - zone.targetCentre.x, at.z - zone.targetCentre.z) * 180.0f / kPi;
                }
                if (!running) {
                    running = true;
                    Run(context.app, true);
                    Say(context,
                        fmt::format("autoplay: the zone is closing; {} runs away from its new circle", name));
                }
            }
        }
        // The current circle must have passed the character too, so health lost while still inside
        // it doesn't finish the step. `why` stays empty, which is success.
        if (standing && !zone.Inside(at) && health->Health < startHealth) {
            Say(context, fmt::format("autoplay: outside the zone, {} is hurt: health {:.0f} of {:.0f}", name,
                                     health->Health, startHealth));
            return false;
        }
        return true;
    };
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        std::string why;
        if (!look(why)) {
            return why;
        }
        context.driver.Step();
    }
    Run(context.app, false);
    return fmt::format("timed out after {} s: \"{}\" was not hurt outside the zone", timeout, name);
}

}  // namespace

void RegisterZoneScriptSteps() {
    sky::ScriptRunner::RegisterStep("leaveZone", LeaveZone);
}
