/*
 * Checks name-based message dispatch with a base component and a derived one that registers its
 * own handler under an inherited name. Handlers append to a per-instance list, so the test sends
 * the same messages to three components and then compares what they recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

using namespace sky;

namespace {

class Greeter : public Behaviour {
public:
    Greeter() {
        RegisterOperation("Hello", &Greeter::Hello);
        RegisterOperation("Wave", &Greeter::Wave);
    }
    void Hello() { heard.push_back("greeter hello"); }
    void Wave(int times) { heard.push_back("wave " + std::to_string(times)); }

    std::vector<std::string> heard;
};

class LoudGreeter : public Greeter {
public:
    // The base constructor has already registered "Hello" by now. Shout is neither virtual nor
    // named Hello, so "loud hello" can only come from the table preferring this entry.
    LoudGreeter() { RegisterOperation("Hello", &LoudGreeter::Shout); }
    void Shout() { heard.push_back("loud hello"); }
};

using OperationTableTest = EngineTest;

// Operations live in one table per class, filled by the first instance: every instance answers the
// same names, a derived class's name hides its base's, and an argument of another type gives the
// default.
TEST_F(OperationTableTest, InstancesShareTheirClasssOperationsAndDerivedNamesWin) {
    Greeter& first = GameObject::Create("a").AddComponent<Greeter>();
    Greeter& second = GameObject::Create("b").AddComponent<Greeter>();
    LoudGreeter& loud = GameObject::Create("c").AddComponent<LoudGreeter>();
    for (Greeter* greeter : {&first, &second, static_cast<Greeter*>(&loud)}) {
        EXPECT_TRUE(greeter->HandlesMessage("Hello"));
        EXPECT_TRUE(greeter->HandlesMessage("Wave"));
        EXPECT_FALSE(greeter->HandlesMessage("Bow"));
        EXPECT_TRUE(greeter->ReceiveMessage("Hello", {}));
        EXPECT_TRUE(greeter->ReceiveMessage("Wave", std::any(2)));
        // The string does not match Wave's int, yet the message counts as received and Wave runs
        // with 0, recorded as "wave 0".
        EXPECT_TRUE(greeter->ReceiveMessage("Wave", std::any(std::string("twice"))));
    }
    const std::vector<std::string> plain{"greeter hello", "wave 2", "wave 0"};
    EXPECT_EQ(first.heard, plain);
    EXPECT_EQ(second.heard, plain);
    EXPECT_EQ(loud.heard, (std::vector<std::string>{"loud hello", "wave 2", "wave 0"}));
}

}  // namespace
