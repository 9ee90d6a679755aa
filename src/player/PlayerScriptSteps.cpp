/*
 * Adds script steps that play the local character through the input axes and wait for match
 * events. Each step reads its JSON settings, then lets the driver run frames until a check passes
 * or the frame budget is spent. It returns an empty string on success and a message otherwise. The
 * aiming and walking steps look up their characters again each frame, set the axes from the
 * remaining error, and release the input when the run ends.
 */
#include "player/PlayerScriptSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "bots/zk_SimpleAI.h"
#include "charkit/CharacterHealth.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/ThirdPersonInput.h"
#include "controls/zk_FirstPersonController.h"
#include "match/zk_FlagInfo.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/InputState.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/relay/RelayView.h"
#include "player/zk_PlayerDamageManager.h"

namespace {

constexpr float kDegrees = 57.29578f;
// Axis units per degree of error, and the most the mouse moves in one frame.
constexpr float kGain = 0.12f;
// Reached at an error of about 33.3 degrees (4 / 0.12); past that the axis value stays the same.
constexpr float kMaxAxis = 4.0f;

// The local player's first-person character and the camera it looks through.
struct Player {
    // Both pointers are set or both are null, so callers test only `root` before using `eye`.
    sky::GameObject* root = nullptr;
    sky::Transform* eye = nullptr;
};

// Takes the first controller that is its own or has no view, is not dead, and has a camera on
// itself or below. Callers ask again each frame because the character can fall or be replaced
// during a step. Without a damage manager it counts as alive.
Player LocalPlayer() {
    for (zk_FirstPersonController* controller :
         sky::GameObject::FindObjectsOfType<zk_FirstPersonController>()) {
        const sky::RelayView* view = controller->gameObject().GetComponent<sky::RelayView>();
        if (view != nullptr && !view->isMine()) {
            continue;
        }
        // A fallen player lies there a moment before it goes: it plays no more.
        const zk_PlayerDamageManager* damage =
            controller->gameObject().GetComponent<zk_PlayerDamageManager>();
        if (damage != nullptr && damage->IsDead()) {
            continue;
        }
        sky::Camera* camera = controller->gameObject().GetComponentInChildren<sky::Camera>();
        if (camera != nullptr) {
            return {&controller->gameObject(), &camera->transform()};
        }
    }
    return {};
}

// The nearest living creature that is not busy with somebody else (one that watches or chases
// another player keeps to that one), else the nearest at all.
sky::GameObject* NearestCreature(const sky::Vector3& from, const sky::GameObject* self = nullptr) {
    sky::GameObject* best = nullptr;
    // Starting at the largest float with `bestFree` false lets the first living creature win, free
    // or not.
    float bestDistance = std::numeric_limits<float>::max();
    bool bestFree = false;
    for (zk_SimpleAI* bot : sky::GameObject::FindObjectsOfType<zk_SimpleAI>()) {
        if (bot->Health <= 0 || !bot->gameObject().activeInHierarchy()) {
            continue;
        }
        sky::Transform* target = bot->Target.get();
        // The target may be a child object, so its root is compared with `self`. With `self` null,
        // a creature with any target counts as busy.
        const bool free = target == nullptr || (self != nullptr && &target->root().gameObject() == self);
        const float distance = glm::distance(bot->transform().position(), from);
        // Being free outranks distance, and distance decides only among equals. A free creature 10
        // units away beats a busy one at 3, whichever is visited first.
        if ((free && !bestFree) || (free == bestFree && distance < bestDistance)) {
            best = &bot->gameObject();
            bestDistance = distance;
            bestFree = free;
        }
    }
    return best;
}

// Signed turns (degrees) that bring the eye's forward onto `direction`: yaw right positive, pitch
// down positive.
sky::Vector2 TurnTowards(const sky::Transform& eye, const sky::Vector3& direction) {
    const sky::Vector3 forward = eye.forward();
    // Heading is measured from +z towards +x, so (0, 0, 1) is 0 degrees and (1, 0, 0) is 90. The z
    // component therefore goes second in atan2.
    const float yawNow = std::atan2(forward.x, forward.z);
    const float yawGoal = std::atan2(direction.x, direction.z);
    float yaw = (yawGoal - yawNow) * kDegrees;
    // Wraps to the short way round, -180 to 180. From -170 to 170 the raw difference is 340, which
    // becomes -20, a small turn left.
    yaw = std::remainder(yaw, 360.0f);
    // Rounding can push a unit vector's y slightly past 1, where asin gives NaN, hence the clamp.
    // The minus sign makes looking down positive.
    const float pitchNow = -std::asin(std::clamp(forward.y, -1.0f, 1.0f));
    const float length = glm::length(direction);
    // A direction of almost no length would divide by nearly zero, so the goal is then level.
    const float pitchGoal = length > 1e-4f ? -std::asin(std::clamp(direction.y / length, -1.0f, 1.0f)) : 0.0f;
    return {yaw, (pitchGoal - pitchNow) * kDegrees};
}

// Proportional control: the axis shrinks with the error, so the view slows as it nears the goal.
// Pitch is down positive and Mouse Y is up positive, hence the minus. A turn of (10, -5) gives
// Mouse X 1.2 and Mouse Y 0.6.
void Steer(sky::App& app, const sky::Vector2& turn) {
    app.input().SetAxis("Mouse X", std::clamp(turn.x * kGain, -kMaxAxis, kMaxAxis));
    app.input().SetAxis("Mouse Y", std::clamp(-turn.y * kGain, -kMaxAxis, kMaxAxis));
}

// Covers each axis and key that the aiming and walking steps set. A step that starts using another
// input must release it here too, or it stays set after the step.
void LetGo(sky::App& app) {
    app.input().SetAxis("Mouse X", 0.0f);
    app.input().SetAxis("Mouse Y", 0.0f);
    app.input().SetAxis("Vertical", 0.0f);
    app.input().SetAxis("Horizontal", 0.0f);
    app.input().SetKey(sky::KeyCode::LeftShift, false);
}

// Drops the fraction and adds one, so even a timeout of 0 allows one frame. At 0.25 s a frame, 4 s
// gives 16 + 1 = 17 frames.
std::int64_t FramesOf(const sky::ScriptContext& context, const double seconds) {
    return static_cast<std::int64_t>(seconds / context.driver.frameTime()) + 1;
}

// Turns the view onto a point `height` above the target's position. The target is found again each
// frame, so a moving one is followed.
std::string AimAt(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string target = reader.Has("target") ? reader.RequireString("target") : "creature";
    const float height = reader.Has("height") ? static_cast<float>(reader.RequireNumber("height")) : 1.2f;
    const float within = reader.Has("within") ? static_cast<float>(reader.RequireNumber("within")) : 1.5f;
    const double timeout = reader.Has("timeout") ? reader.RequireNumber("timeout") : 4.0;
    // The check can only say stop or go on, so a hard failure stops the run with true and leaves
    // its reason here.
    std::string failure;
    const bool done = context.driver.RunUntil(
        [&] {
            const Player player = LocalPlayer();
            if (player.root == nullptr) {
                failure = "the player has no first-person character";
                return true;
            }
            sky::GameObject* object = target == "creature"
                                          ? NearestCreature(player.root->transform().position())
                                          : sky::ScriptRunner::FindObject(context.app, target);
            if (object == nullptr) {
                // No target yet is not a failure: the view stops turning and the step waits for
                // one until the timeout.
                Steer(context.app, {0.0f, 0.0f});
                return false;
            }
            const sky::Vector3 aim = object->transform().position() + sky::Vector3(0.0f, height, 0.0f);
            const sky::Vector3 direction = aim - player.eye->position();
            sky::Vector2 turn = TurnTowards(*player.eye, direction);
            // Looking nearly straight up or down, the heading no longer matters.
            if (std::abs(direction.y) > 3.0f * glm::length(sky::Vector2(direction.x, direction.z))) {
                // Zeroing the yaw both stops the turn and lets the test below pass on pitch alone.
                // For a direction of (0.5, 4, 0), 4 exceeds 3 * 0.5, so only pitch counts.
                turn.x = 0.0f;
            }
            // `within` is in degrees and applies to yaw and pitch separately.
            if (std::abs(turn.x) < within && std::abs(turn.y) < within) {
                return true;
            }
            Steer(context.app, turn);
            return false;
        },
        FramesOf(context, timeout));
    LetGo(context.app);
    // Tested before `done`, which is true after a hard failure as well.
    if (!failure.empty()) {
        return failure;
    }
    return done ? std::string() : fmt::format("timed out after {} s aiming at {}", timeout, target);
}

// The battle-royale character walks by the movement axes along its camera's heading.
bool StepCharacter(sky::App& app, sky::GameObject& character, const sky::Vector3& goal, const float within) {
    sky::Vector3 offset = goal - character.transform().position();
    // Only the ground distance counts, so a goal on another level is reached from above or below
    // it.
    offset.y = 0.0f;
    // With a positive `within`, this also keeps a zero offset away from the normalize below, which
    // would give NaN.
    if (glm::length(offset) < within) {
        return true;
    }
    const sky::ThirdPersonInput* input = character.GetComponent<sky::ThirdPersonInput>();
    const sky::ThirdPersonCamera* camera = input != nullptr ? input->Camera.get() : nullptr;
    // Without an input component or a camera, the character's own facing serves as the heading.
    sky::Vector3 forward = camera != nullptr ? camera->heading() : character.transform().forward();
    forward.y = 0.0f;
    // A heading straight up or down flattens to nothing, so +z stands in for it.
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : sky::Vector3(0.0f, 0.0f, 1.0f);
    // A quarter turn to the right on the ground: forward (0, 0, 1) gives right (1, 0, 0).
    const sky::Vector3 right(forward.z, 0.0f, -forward.x);
    const sky::Vector3 way = glm::normalize(offset);
    // All three vectors have unit length, so the dot products lie within -1 to 1. A goal straight
    // to the right gives Horizontal 1 and Vertical 0; the character sidesteps and the camera is
    // not turned.
    app.input().SetAxis("Horizontal", glm::dot(way, right));
    app.input().SetAxis("Vertical", glm::dot(way, forward));
    return false;
}

// The goal is a named target or a fixed point, and `x` and `z` are required only without a target.
// With `character` set, that object walks by StepCharacter; otherwise the local first-person
// player turns and walks. `untilDead` matters only for the latter.
std::string WalkTo(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string targetName = reader.Has("target") ? reader.RequireString("target") : "";
    sky::Vector3 goal(0.0f);
    if (targetName.empty()) {
        goal = {static_cast<float>(reader.RequireNumber("x")), 0.0f,
                static_cast<float>(reader.RequireNumber("z"))};
    }
    const bool run = reader.Has("run") && reader.value().at("run").get<bool>();
    const float within = reader.Has("within") ? static_cast<float>(reader.RequireNumber("within")) : 1.0f;
    const double timeout = reader.Has("timeout") ? reader.RequireNumber("timeout") : 20.0;
    const std::string characterName = reader.Has("character") ? reader.RequireString("character") : "";
    const bool untilDead = reader.Has("untilDead") && reader.value().at("untilDead").get<bool>();
    std::string failure;
    const bool done = context.driver.RunUntil(
        [&] {
            if (!targetName.empty()) {
                const Player self = LocalPlayer();
                const sky::GameObject* target = targetName == "creature" && self.root != nullptr
                                                    ? NearestCreature(self.root->transform().position())
                                                    : sky::ScriptRunner::FindObject(context.app, targetName);
                if (target == nullptr && targetName == "creature") {
                    // None alive just now: wait for the next one where it stands.
                    context.app.input().SetAxis("Vertical", 0.0f);
                    return false;
                }
                // Unlike a missing creature, any other missing target ends the step at once.
                if (target == nullptr) {
                    failure = fmt::format("no object \"{}\" to walk to", targetName);
                    return true;
                }
                // Refreshed each frame to follow a moving target. The goal lives outside the check
                // so the timeout message can report its last position.
                goal = target->transform().position();
            }
            if (!characterName.empty()) {
                sky::GameObject* character = sky::ScriptRunner::FindObject(context.app, characterName);
                // A character without a health component counts as alive.
                const sky::CharacterHealth* health =
                    character != nullptr ? character->GetComponent<sky::CharacterHealth>() : nullptr;
                if (character == nullptr || (health != nullptr && health->isDead())) {
                    // Fallen: on the training ground it comes back, and walks on then.
                    context.app.input().SetAxis("Horizontal", 0.0f);
                    context.app.input().SetAxis("Vertical", 0.0f);
                    return false;
                }
                context.app.input().SetKey(sky::KeyCode::LeftShift, run);
                return StepCharacter(context.app, *character, goal, within);
            }
            const Player player = LocalPlayer();
            if (player.root == nullptr) {
                // With `untilDead` a missing player is the wanted end; without it, a failure.
                if (!untilDead) {
                    failure = "the player has no first-person character";
                }
                return true;
            }
            sky::Vector3 offset = goal - player.root->transform().position();
            offset.y = 0.0f;
            if (glm::length(offset) < within) {
                if (!untilDead) {
                    return true;
                }
                // Close enough: stand and take it.
                context.app.input().SetAxis("Vertical", 0.0f);
                // The offset is flat, so this keeps facing the goal and levels the pitch.
                Steer(context.app, TurnTowards(*player.eye, offset));
                return false;
            }
            // For a goal 90 degrees to the right, 90 * 0.12 = 10.8 is cut to 4 on Mouse X, and the
            // player stands still until the error falls below 30 degrees.
            const sky::Vector2 turn = TurnTowards(*player.eye, offset);
            Steer(context.app, turn);
            // Straight on once facing the point; turning on the spot before.
            context.app.input().SetAxis("Vertical", std::abs(turn.x) < 30.0f ? 1.0f : 0.0f);
            context.app.input().SetKey(sky::KeyCode::LeftShift, run);
            return false;
        },
        FramesOf(context, timeout));
    LetGo(context.app);
    if (!failure.empty()) {
        return failure;
    }
    return done ? std::string()
                : fmt::format("timed out after {} s walking to ({}, {})", timeout, goal.x, goal.z);
}

// Carrying is tested first, so a flag that has a carrier reads as carried wherever it is.
std::string FlagState(const zk_FlagInfo& flag) {
    if (flag.m_CarryingPlayer) {
        return "carried";
    }
    return flag.IsHome() ? "home" : "dropped";
}

std::string WaitFlag(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string team = reader.RequireString("team");
    const std::string state = reader.RequireString("state");
    const double timeout = reader.Has("timeout") ? reader.RequireNumber("timeout") : 30.0;
    if (team != "Delta" && team != "Recon") {
        reader.Fail("team", "must be \"Delta\" or \"Recon\"");
    }
    if (state != "home" && state != "carried" && state != "dropped") {
        reader.Fail("state", "must be \"home\", \"carried\" or \"dropped\"");
    }
    // GetFlag answers with the other team's flag.
    const Team other = team == "Delta" ? Team::Recon : Team::Delta;
    // A flag that is not found counts as not reached, so the wait goes on.
    const auto reached = [&] {
        const zk_FlagInfo* flag = zk_FlagInfo::GetFlag(other);
        return flag != nullptr && FlagState(*flag) == state;
    };
    // Checking once before running lets a state that already holds pass without spending a frame.
    if (reached() || context.driver.RunUntil(reached, FramesOf(context, timeout))) {
        return {};
    }
    return fmt::format("timed out after {} s waiting for the {} flag to be {}", timeout, team, state);
}

}  // namespace

// Has to run before a script uses these names, which are the step names it is written with.
void RegisterPlayerScriptSteps() {
    sky::ScriptRunner::RegisterStep("aimAt", AimAt);
    sky::ScriptRunner::RegisterStep("walkTo", WalkTo);
    sky::ScriptRunner::RegisterStep("waitFlag", WaitFlag);
}
