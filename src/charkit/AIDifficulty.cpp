/*
 * Turns a JSON object of bot settings into an AIDifficulty. Parse handles the text and hands the
 * value to Read, which starts from the struct's defaults, fills the fields through a table of keys
 * and limits, and then compares the two aim errors.
 */
#include "charkit/AIDifficulty.h"

#include <nlohmann/json.hpp>

#include "platform/engine/DataError.h"
#include "platform/engine/JsonReader.h"

namespace sky {

AIDifficulty AIDifficulty::Read(JsonReader reader) {
    reader.RequireObject();
    AIDifficulty d;
    const struct {
        const char* key;
        float* value;
        float min;
        float max;
    } fields[] = {
        {"sightRange", &d.sightRange, 0.0f, 1000.0f},
        {"fieldOfView", &d.fieldOfView, 1.0f, 360.0f},
        {"hearingRange", &d.hearingRange, 0.0f, 1000.0f},
        {"reactionTime", &d.reactionTime, 0.0f, 10.0f},
        {"aimErrorStart", &d.aimErrorStart, 0.0f, 90.0f},
        {"aimErrorMin", &d.aimErrorMin, 0.0f, 90.0f},
        {"aimFocusTime", &d.aimFocusTime, 0.01f, 60.0f},
        {"fireRange", &d.fireRange, 0.0f, 1000.0f},
        {"preferredDistance", &d.preferredDistance, 0.0f, 1000.0f},
        {"strafeChange", &d.strafeChange, 0.05f, 60.0f},
        {"grenadeChance", &d.grenadeChance, 0.0f, 1.0f},
        {"grenadeMinDistance", &d.grenadeMinDistance, 0.0f, 1000.0f},
        {"grenadeMaxDistance", &d.grenadeMaxDistance, 0.0f, 1000.0f},
        {"coverHealth", &d.coverHealth, 0.0f, 100000.0f},
        {"lootRange", &d.lootRange, 0.0f, 10000.0f},
    };
    for (const auto& field : fields) {
        // Both ends of a range are allowed, so a grenadeChance of 1 passes while 1.5 fails.
        if (reader.Read(field.key, *field.value) && (*field.value < field.min || *field.value > field.max)) {
            reader.Fail(field.key, "is out of range [" + std::to_string(field.min) + ", " +
                                       std::to_string(field.max) + "]");
        }
    }
    reader.RejectUnknownKeys("is not a difficulty setting");
    // Comes after the loop because it needs both final values, whether read or default. A minimum
    // of 5 with a start of 3 fails here although each fits 0 to 90; equal values pass.
    if (d.aimErrorMin > d.aimErrorStart) {
        reader.Fail("aimErrorMin", "is larger than aimErrorStart");
    }
    return d;
}

AIDifficulty AIDifficulty::Parse(const std::string& json, const std::string& file) {
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        // Malformed text reaches callers as a DataError rather than the library's exception. Read
        // runs outside the try, so its own errors pass unchanged.
        throw DataError(file, "", std::string("is not JSON: ") + e.what());
    }
    return Read(JsonReader(value, file));
}

}  // namespace sky
