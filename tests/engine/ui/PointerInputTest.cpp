/*
 * Checks which behaviours hear of a press, a drag and a release, and in what order. Recording
 * behaviours write labelled lines to a journal shared with the test, which then compares the whole
 * sequence. PointerInput keeps the held object between its static calls, so these tests end with a
 * release to leave nothing held.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ui/PointerInput.h"

using sky::GameObject;
using sky::PointerInput;
using Journal = std::vector<std::string>;

namespace {

class Pressable : public sky::Behaviour {
public:
    // Sharing ownership of the journal lets the entries outlive a behaviour that is destroyed
    // during a test.
    Pressable(std::shared_ptr<Journal> journal, std::string label)
        : m_journal(std::move(journal)), m_label(std::move(label)) {}
    void OnMouseDown() override { Note("down"); }
    void OnMouseDrag() override { Note("drag"); }
    void OnMouseUp() override { Note("up"); }

private:
    void Note(const char* what) { m_journal->push_back(m_label + " " + what); }
    std::shared_ptr<Journal> m_journal;
    std::string m_label;
};

// Added ahead of the recorder, it shows that an exception from one behaviour is logged and does
// not keep the press from the next.
class Throwing : public sky::Behaviour {
public:
    void OnMouseDown() override { throw std::runtime_error("pressed wrong"); }
};

using PointerInputTest = EngineTest;

}  // namespace

TEST_F(PointerInputTest, PressDragAndReleaseReachTheLiveBehavioursOfThePressedObject) {
    auto journal = std::make_shared<Journal>();
    GameObject& crate = GameObject::Create("Crate");
    crate.AddComponent<Throwing>();
    crate.AddComponent<Pressable>(journal, "a");
    // Its label must never appear in the journal, because a disabled behaviour is passed over.
    crate.AddComponent<Pressable>(journal, "off").SetEnabled(false);
    GameObject& other = GameObject::Create("Other");
    other.AddComponent<Pressable>(journal, "other");

    PointerInput::Press(crate);
    PointerInput::Drag();
    PointerInput::Drag();
    EXPECT_EQ(PointerInput::pressedObject(), &crate);
    // Pressing elsewhere first releases the object still held.
    PointerInput::Press(other);
    PointerInput::Release();
    // With nothing held, this drag and the second release do nothing, so the journal ends at
    // "other up".
    PointerInput::Drag();
    PointerInput::Release();
    EXPECT_EQ(*journal, (Journal{"a down", "a drag", "a drag", "a up", "other down", "other up"}));
    EXPECT_TRUE(app.log().Contains("pressed wrong"));
    EXPECT_EQ(PointerInput::pressedObject(), nullptr);
}

TEST_F(PointerInputTest, AnObjectDestroyedWhileHeldGetsNoFurtherCalls) {
    auto journal = std::make_shared<Journal>();
    GameObject& target = GameObject::Create("Target");
    target.AddComponent<Pressable>(journal, "t");
    PointerInput::Press(target);
    // The held object goes away between press and drag; not even an "up" follows.
    sky::Object::DestroyImmediate(target);
    PointerInput::Drag();
    PointerInput::Release();
    EXPECT_EQ(*journal, (Journal{"t down"}));

    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Pressable>(journal, "h");
    hidden.SetActive(false);
    PointerInput::Press(hidden);
    PointerInput::Release();
    // The single entry is still "t down": pressing an inactive object reaches none of its
    // behaviours.
    EXPECT_EQ(journal->size(), 1u);
}
