/*
 * Adds three automation steps that stage a fight on named characters and report the outcome on the
 * console and in the log. A step looks its character up, acts on it through the running game, and
 * returns an error text, or an empty string for success. The two combat steps share one loop that
 * applies hits at intervals and lets the driver run frames in between, so that the game reacts as
 * it would in play. Kill and survivor counts in the reports are read back from the store, not
 * computed here.
 */
#include "match/EndMatchScriptSteps.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"
#include "core/StoreKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"

namespace {

// The flush makes the line appear at once even when stdout is a pipe, which is otherwise buffered
// in blocks.
void Say(sky::ScriptContext& context, const std::string& line) {
    std::printf("skydrop: %s\n", line.c_str());
    std::fflush(stdout);
    context.app.log().Record(sky::LogLevel::Message, line);
}

// Folds three cases into one null result: no object, no health component, or already dead.
sky::CharacterHealth* Living(sky::GameObject* object) {
    sky::CharacterHealth* health = object != nullptr ? object->GetComponent<sky::CharacterHealth>() : nullptr;
    return health != nullptr && !health->isDead() ? health : nullptr;
}

// Bots that are dead but still tagged are passed over. Null means no living bot; on equal
// distances the first one found stays.
sky::GameObject* NearestBot(const sky::Vector3& from) {
    sky::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (sky::GameObject* bot : sky::GameObject::FindGameObjectsWithTag("Bot")) {
        const float distance = sky::Vec3::Distance(bot->transform().position(), from);
        if (Living(bot) != nullptr && distance < bestDistance) {
            best = bot;
            bestDistance = distance;
        }
    }
    return best;
}

// Shots of `damage` from `shooter` at `target`, `interval` seconds apart, until the target falls.
std::string Shoot(sky::ScriptContext& context, sky::GameObject& shooter, sky::GameObject& target,
                  const float damage, const double interval, const double timeout) {
    // The extra frame makes up for the truncation, so the gap is not cut short: 0.4 s at 0.03 s
    // per frame is 13.3, cut to 13, plus 1 gives 14 frames.
    const auto frames = static_cast<std::int64_t>(interval / context.driver.frameTime()) + 1;
    // At least one shot is fired even when the timeout is shorter than the interval; 5 s at 0.4 s
    // gives 12 + 1 = 13 shots.
    const auto shots = static_cast<int>(timeout / interval) + 1;
    // The frames run between hits can change or remove the target, so it is fetched through this
    // handle on each pass; a null counts as fallen.
    const sky::Ref<sky::GameObject> victim = target;
    for (int i = 0; i < shots; ++i) {
        sky::CharacterHealth* health = Living(victim.get());
        if (health == nullptr) {
            return {};
        }
        sky::HitInfo hit;
        hit.damage = damage;
        hit.attacker = shooter;
        hit.target = *victim;
        hit.position = victim->transform().position() + sky::Vector3{0.0f, 1.4f, 0.0f};
        hit.normal = sky::Vector3{0.0f, 0.0f, -1.0f};
        health->ApplyHit(hit);
        // The condition is never true, so the driver runs the full number of frames.
        context.driver.RunUntil([] { return false; }, frames);
    }
    // Catches a target felled by the last shot, which the loop has no further pass to notice.
    return Living(victim.get()) == nullptr ? std::string() : "the target was still standing";
}

// The timeout applies twice, first to the wait for a bot and then to the shooting, so the step can
// take about double that time.
std::string Fight(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string name = reader.RequireString("character");
    const double timeout = reader.Has("timeout") ? reader.RequireNumber("timeout") : 30.0;
    sky::GameObject* player = sky::ScriptRunner::FindObject(context.app, name);
    if (player == nullptr) {
        return fmt::format("no character \"{}\"", name);
    }
    const auto frames = static_cast<std::int64_t>(timeout / context.driver.frameTime());
    sky::GameObject* bot = NearestBot(player->transform().position());
    // The condition also stores the bot it finds, searching again from the player's current
    // position.
    if (bot == nullptr &&
        !context.driver.RunUntil(
            [&] { return (bot = NearestBot(player->transform().position())) != nullptr; }, frames)) {
        return fmt::format("timed out after {} s waiting for a bot to fight", timeout);
    }
    // Copied before the shooting, since the report needs the name after the bot has fallen.
    const std::string botName = bot->name();
    Say(context,
        fmt::format("autoplay: {} opens fire on {} ({:.0f} m away)", name, botName,
                    sky::Vec3::Distance(bot->transform().position(), player->transform().position())));
    const int aliveBefore = StoreKeys::Read(StoreKeys::totalusers);
    if (std::string error = Shoot(context, *player, *bot, 25.0f, 0.4, timeout); !error.empty()) {
        return error;
    }
    // A few more frames let counters that change after the death reach the store before they are
    // read.
    context.driver.RunUntil([] { return false; }, 5);
    Say(context, fmt::format("autoplay: {} is down; kills {}, alive {} (was {})", botName,
                             StoreKeys::Read(StoreKeys::matchplayerkill),
                             StoreKeys::Read(StoreKeys::totalusers), aliveBefore));
    return {};
}

// The reverse of Fight, except that it does not wait for a bot: with none alive it fails at once.
std::string Fall(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string name = reader.RequireString("character");
    const double timeout = reader.Has("timeout") ? reader.RequireNumber("timeout") : 30.0;
    sky::GameObject* player = sky::ScriptRunner::FindObject(context.app, name);
    if (player == nullptr) {
        return fmt::format("no character \"{}\"", name);
    }
    sky::GameObject* bot = NearestBot(player->transform().position());
    if (bot == nullptr) {
        return "no bot left to fight";
    }
    Say(context, fmt::format("autoplay: {} takes fire from {}", name, bot->name()));
    if (std::string error = Shoot(context, *bot, *player, 20.0f, 0.4, timeout); !error.empty()) {
        return error;
    }
    Say(context, fmt::format("autoplay: {} is down; place {} of {} left standing", name,
                             StoreKeys::Read(StoreKeys::meurank), StoreKeys::Read(StoreKeys::totalusers)));
    return {};
}

// The named character walks over the loot item `item` (1 to 47, "arma" + number): the item is
// dropped at its feet and the pickup it touches does the rest.
std::string PickUp(sky::ScriptContext& context, const nlohmann::json& step) {
    sky::JsonReader reader(step, context.source, context.stepPath);
    const std::string name = reader.RequireString("character");
    // A fraction is cut off. A number that has no template is caught below, where Instantiate
    // returns null.
    const int item = static_cast<int>(reader.RequireNumber("item"));
    sky::GameObject* player = sky::ScriptRunner::FindObject(context.app, name);
    if (player == nullptr) {
        return fmt::format("no character \"{}\"", name);
    }
    const std::string itemName = "arma" + std::to_string(item);
    if (sky::Templates::Instantiate(itemName, player->transform().position() + sky::Vector3{0.0f, 0.5f, 0.0f},
                                    sky::Quat::Identity()) == nullptr) {
        return fmt::format("no loot item \"{}\"", itemName);
    }
    // Gives the pickup ten frames to notice the contact; the message reports the drop, not what
    // was gained.
    context.driver.RunUntil([] { return false; }, 10);
    Say(context, fmt::format("autoplay: {} walks over {}", name, itemName));
    return {};
}

}  // namespace

// Scripts refer to the steps by these names, so this has to run before a script that uses them.
void RegisterEndMatchScriptSteps() {
    sky::ScriptRunner::RegisterStep("fight", Fight);
    sky::ScriptRunner::RegisterStep("fall", Fall);
    sky::ScriptRunner::RegisterStep("pickUp", PickUp);
}
