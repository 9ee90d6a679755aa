/*
 * Checks that sky::MouseLock puts its chosen cursor state back after other code has changed the
 * cursor, both when that state is locked and when it is free. The fixture builds a hero, hands its
 * motor to the lock and runs one frame, so the lock has already acted when the test body begins.
 * The test then mixes outside cursor changes with key presses and steps a frame before reading the
 * result.
 */
#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterMotor.h"
#include "charkit/MouseLock.h"
#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"

namespace {

class MouseLockTest : public EngineTest {
protected:
    MouseLockTest() {
        sky::GameObject& hero = sky::GameObject::Create("Hero");
        sky::CharacterOptions options;
        options.networked = false;
        sky::CharacterBuilder::Build(hero, options);
        lock = &sky::GameObject::Create("Lock").AddComponent<sky::MouseLock>();
        lock->Character = hero.GetComponent<sky::CharacterMotor>();
        Frames(1);
    }

    // Gives the press and the release a frame each, so a later press of the same key starts from a
    // released key.
    void Press(const sky::KeyCode key) {
        app.input().SetKey(key, true);
        Frames(1);
        app.input().SetKey(key, false);
        Frames(1);
    }

    sky::MouseLock* lock = nullptr;
};

TEST_F(MouseLockTest, TheChosenStateHoldsAfterEveryFrame) {
    EXPECT_TRUE(lock->_isLocked);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
    EXPECT_FALSE(sky::Input::cursorVisible());

    // Something else frees the cursor: the lock takes it back at the end of the frame.
    sky::Input::SetCursorLockState(sky::CursorLockMode::None);
    sky::Input::SetCursorVisible(true);
    Frames(1);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
    EXPECT_FALSE(sky::Input::cursorVisible());

    Press(sky::KeyCode::Escape);
    EXPECT_FALSE(lock->_isLocked);
    // The free state is held just as firmly: a lock taken by other code is undone within one frame
    // while _isLocked is false.
    sky::Input::SetCursorLockState(sky::CursorLockMode::Locked);
    Frames(1);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::None);
    EXPECT_TRUE(sky::Input::cursorVisible());

    Press(sky::KeyCode::Mouse0);
    EXPECT_TRUE(lock->_isLocked);
    EXPECT_EQ(sky::Input::cursorLockState(), sky::CursorLockMode::Locked);
}

}  // namespace
