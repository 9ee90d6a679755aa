#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "engine/EngineFixture.h"
#include "match/CharacterDescent.h"
#include "platform/engine/Store.h"
#include "platform/engine/Transform.h"

namespace {

// A character of this device under an open canopy.
class DescentLandingTest : public EngineTest {
protected:
    DescentLandingTest() {
        character = &sky::GameObject::Create("Jumper");
        character->transform().SetPosition({0.0f, 40.0f, 0.0f});
        descent = &character->AddComponent<CharacterDescent>();
        descent->side = 7;
        // The canopy opens once the jump has begun.
        Frames(1);
        sky::Store::SetInt(StoreKeys::StepKey(7), CharacterDescent::kParachute);
    }
    // Frames in which something the ground test does not know (a roof, a ledge, a crate) holds the
    // character up at `height`.
    void HeldAt(float height, int frames) {
        for (int i = 0; i < frames; ++i) {
            character->transform().SetPosition({0.0f, height, 0.0f});
            Frames(1);
        }
    }

    sky::GameObject* character = nullptr;
    CharacterDescent* descent = nullptr;
};

TEST_F(DescentLandingTest, ACanopyThatHoldsItsHeightForASecondHasLanded) {
    Frames(100);
    EXPECT_EQ(descent->phase(), CharacterDescent::kParachute) << "sinking in the open air";
    EXPECT_LT(character->transform().position().y, 40.0f);
    HeldAt(10.0f, 40);
    EXPECT_EQ(descent->phase(), CharacterDescent::kParachute) << "held for less than a second";
    HeldAt(10.0f, 15);
    EXPECT_EQ(descent->phase(), CharacterDescent::kLanded);
    EXPECT_EQ(sky::Store::GetInt(StoreKeys::StepKey(7), 0), CharacterDescent::kLanded);
}

}  // namespace
