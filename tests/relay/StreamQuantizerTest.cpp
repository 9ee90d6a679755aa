/*
 * Checks the compact form in which positions and rotations are streamed. Positions become whole
 * centimetres measured from an origin, and rotations are packed smaller at the cost of a slight
 * turn. The tests bound the error after a round trip, then compare the encoded size with plain
 * floats. Reading does not depend on the sender's choice: a stream takes either form and falls
 * back to a given value when it finds neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayStream.h"
#include "platform/relay/StreamQuantizer.h"
#include "platform/wire/Codec.h"
#include "platform/wire/Messages.h"

namespace sky::test {

namespace {

// q and -q are the same rotation, hence the absolute value. Rounding can push the product just
// above 1, where acos would give NaN, hence the cap.
float AngleBetweenDegrees(const Quaternion& a, const Quaternion& b) {
    const float dot = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(dot));
}

}  // namespace

// Rounding to a centimetre costs at most 0.005; the tolerance of 0.006 leaves a little for float
// error.
TEST(StreamQuantizer, PositionsKeepTheirCentimetreFromTheOrigin) {
    const Vector3 origin(-500.0f, 0.0f, 250.0f);
    const std::vector<Vector3> cases = {
        origin, {0.0f, 0.0f, 0.0f}, {-123.456f, 7.891f, 999.994f}, {1e9f, -1e9f, 0.004f}};
    for (const Vector3& p : cases) {
        const auto cm = StreamQuantizer::Centimetres(p, origin);
        const Vector3 back = StreamQuantizer::Position(cm, origin);
        if (std::fabs(p.x) < 1e6f) {
            EXPECT_NEAR(back.x, p.x, 0.006f);
            EXPECT_NEAR(back.y, p.y, 0.006f);
            EXPECT_NEAR(back.z, p.z, 0.006f);
        } else {
            // 1e9 units are about 1e11 centimetres, far above the 2147483647 an int32 holds. The
            // value must stop at the limit and not wrap round to the other side of the map.
            EXPECT_EQ(cm[0], std::numeric_limits<std::int32_t>::max()) << "far outside the map: clamped";
            EXPECT_EQ(cm[1], std::numeric_limits<std::int32_t>::min());
        }
    }
}

TEST(StreamQuantizer, RotationsComeBackWithinAFifthOfADegree) {
    // A fixed seed gives the same rotations on each run.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Quaternion> cases = {Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0), Quaternion(-1, 0, 0, 0),
                                     glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)),
                                     Quaternion(0.5f, -0.5f, 0.5f, -0.5f)};
    for (int i = 0; i < 200; ++i) {
        cases.push_back(glm::normalize(Quaternion(u(random), u(random), u(random), u(random))));
    }
    for (const Quaternion& q : cases) {
        const Quaternion back = StreamQuantizer::UnpackRotation(StreamQuantizer::PackRotation(q));
        EXPECT_LT(AngleBetweenDegrees(q, back), 0.2f);
    }
}

TEST(StreamQuantizer, ACompactPoseTakesLessThanHalfTheFloatBytes) {
    const Vector3 position(-87.25f, 3.5f, 140.125f);
    const Quaternion rotation = glm::angleAxis(glm::radians(37.0f), Vector3(0, 1, 0));
    RelayStream compact;
    compact.SendPosition(position);
    compact.SendRotation(rotation);
    RelayStream floats;
    floats.SetFormat({false, Vector3(0.0f)});
    floats.SendPosition(position);
    floats.SendRotation(rotation);
    // Both messages differ only in their values, so the subtraction below cancels the rest of the
    // message.
    const auto bytesOf = [](const RelayStream& s) {
        return wire::Encode(wire::SendStream{1001, s.values(), 1}).size();
    };
    // 3 + 3 + 3 bytes of centimetres and 5 of rotation against 15 and 18.
    EXPECT_EQ(bytesOf(floats) - bytesOf(compact), 33u - 14u);
    // Both read back, whichever form came.
    for (RelayStream* s : {&compact, &floats}) {
        // The reading stream is built from the values alone, without being told the format.
        RelayStream reading(s->values());
        const Vector3 p = reading.ReceivePosition(Vector3(0.0f));
        EXPECT_NEAR(glm::length(p - position), 0.0f, 0.01f);
        EXPECT_LT(AngleBetweenDegrees(reading.ReceiveRotation(Quaternion(1, 0, 0, 0)), rotation), 0.2f);
    }
    // Values of neither form give the fallback.
    RelayStream odd(std::vector<Value>{Value(std::string("x")), Value(true)});
    EXPECT_EQ(odd.ReceivePosition(Vector3(7.0f)), Vector3(7.0f));
    EXPECT_EQ(odd.ReceiveRotation(Quaternion(1, 0, 0, 0)), Quaternion(1, 0, 0, 0));
}

}  // namespace sky::test
