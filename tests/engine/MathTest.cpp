/*
 * Pins down the numeric behaviour of the engine's scalar, vector and rotation helpers with
 * hand-worked values and a few sweeps. Three helpers at the top do much of the comparing:
 * VectorsNear measures distance, AnglesNear wraps each angle difference and hands it to
 * VectorsNear, and InTurn checks the reported range, which AnglesNear cannot see. Throughout, x
 * points right, y up and z forward, and the angles passed to the helpers are in degrees. Stepping
 * tests feed each result, and the velocity where there is one, into the next call, so they check
 * the whole way to the target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Vectors.h"

namespace sky {
namespace {

constexpr float kTolerance = 1e-4f;

::testing::AssertionResult VectorsNear(const Vector3& actual, const Vector3& expected,
                                       const float tolerance) {
    // The bound is inclusive, so a tolerance of 0 demands an exact match, as the cross product
    // test does. A NaN component makes the comparison false and so counts as a failure.
    if (Vec3::Distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Euler angles compare modulo a full turn.
::testing::AssertionResult AnglesNear(const Vector3& actual, const Vector3& expected, const float tolerance) {
    // DeltaAngle takes out whole turns, so 359.99 and 0 differ by 0.01 here, not by 359.99.
    const Vector3 difference(Mathf::DeltaAngle(actual.x, expected.x), Mathf::DeltaAngle(actual.y, expected.y),
                             Mathf::DeltaAngle(actual.z, expected.z));
    // VectorsNear sees just the differences, so the angles themselves are added to its message.
    return VectorsNear(difference, Vec3::zero, tolerance)
           << " (comparing angles (" << actual.x << ", " << actual.y << ", " << actual.z << ") with ("
           << expected.x << ", " << expected.y << ", " << expected.z << "))";
}

::testing::AssertionResult InTurn(const Vector3& angles) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // reported as outside.
        if (!(angles[i] >= 0.0f && angles[i] < 360.0f)) {
            return ::testing::AssertionFailure()
                   << "component " << i << " = " << angles[i] << " is outside [0, 360)";
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- Mathf ----

TEST(MathfTest, InterpolationClampsUnlessUnclamped) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 40.0f), 1.0f);
    // Reversed ends work too: (12 - 20) / (10 - 20) = 0.8.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 12.0f), 0.8f);
    // Equal ends would mean dividing by zero; the result is defined as 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST(MathfTest, ClampKeepsTheEngineRuleForReversedBounds) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    // min > max: below min gives min, anything else gives max.
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.0f, 2.0f, 1.0f), 2.0f);
    // 1.5 is below min and above max at once, so this case shows that the test against min comes
    // first.
    EXPECT_FLOAT_EQ(Mathf::Clamp(1.5f, 2.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(3.0f, 2.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
}

TEST(MathfTest, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive even though its sign bit is
    // set.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(MathfTest, RoundToIntSendsHalvesToEven) {
    struct Case {
        float value;
        int expected;
    };
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2. The values 2.4999 and 2.5001 show
    // that the rule applies to exact halves alone. 16777216 is 2 to the 24th, the point past which
    // a float can no longer hold every whole number.
    const std::vector<Case> cases = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {-0.5f, 0},
                                     {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3},
                                     {-2.6f, -3}, {7.0f, 7},   {0.0f, 0},    {16777216.0f, 16777216}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.expected) << "value " << c.value;
    }
}

TEST(MathfTest, FloorAndCeilGoTowardsTheirInfinity) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(1.99f), 1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

// Converting a float that does not fit an int is undefined in C++, so the helpers must limit the
// value before the cast. Infinity takes the same route as a large number, while NaN has no nearest
// int and becomes 0.
TEST(MathfTest, IntConversionsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathfTest, AnglesTakeTheShortWayRound) {
    struct Case {
        float current;
        float target;
        float delta;
    };
    // Results lie above -180 and up to 180 inclusive. From 350 to 10 the plain difference is -340,
    // which wraps to 20; 190 wraps to -170, while exactly 180 stays positive. From -720 to 30 is
    // 750, which leaves 30 once two turns are removed.
    const std::vector<Case> cases = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f},  {0.0f, 180.0f, 180.0f},
        {0.0f, 190.0f, -170.0f}, {-720.0f, 30.0f, 30.0f}, {90.0f, 90.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, kTolerance)
            << c.current << " -> " << c.target;
    }
    // The result is not wrapped: half of the 20 degree turn is added to 350, giving 360 rather
    // than 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, kTolerance);
    // The factor 2 is clamped to 1, so the full turn of -20 is added to 10.
    EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f, kTolerance);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, kTolerance);
    // Close enough: arrives at the target as given, not at an equivalent angle.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
    float value = 0.0f;
    for (int step = 0; step < 10; ++step) {
        // Three steps reach about 0.9. The rest is then smaller than the step, so the fourth call
        // returns the target itself, which is what makes the exact comparison after the loop
        // possible.
        value = Mathf::MoveTowards(value, 1.0f, 0.3f);
        EXPECT_LE(value, 1.0f);
    }
    EXPECT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5.0f, -5.0f, 2.0f), 3.0f);
    // A negative step moves away from the target: 5 goes to 4 although the target is 6.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5.0f, 6.0f, -1.0f), 4.0f);
}

TEST(MathfTest, RepeatAndPingPongWrap) {
    struct Case {
        float t;
        float repeat;
        float pingPong;
    };
    // length 3
    const std::vector<Case> cases = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f},  {4.0f, 1.0f, 2.0f},
                                     {5.0f, 2.0f, 1.0f}, {-1.0f, 2.0f, 1.0f}, {6.0f, 0.0f, 0.0f}};
    // Repeat wraps over 3 and PingPong over 6, going up and then back down. For t = 4, Repeat
    // gives 4 - 3 = 1 and PingPong gives 6 - 4 = 2. A negative t wraps upwards: -1 becomes 2 for
    // Repeat, and 5 within the double length for PingPong, so 6 - 5 = 1.
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, 3.0f), c.repeat, kTolerance) << "t " << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, 3.0f), c.pingPong, kTolerance) << "t " << c.t;
    }
}

TEST(MathfTest, SmoothDampArrivesWithoutPassingTheTarget) {
    float value = 0.0f;
    float velocity = 0.0f;
    // 300 frames at 60 per second are 5 seconds, more than 16 times the smoothing time, so the
    // value has settled by the end.
    for (int frame = 0; frame < 300; ++frame) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        // ASSERT leaves the test at the first overshoot instead of reporting each later frame as
        // well.
        ASSERT_LE(value, 10.0f) << "frame " << frame;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

TEST(MathfTest, SmoothDampRespectsMaxSpeedAndZeroFrames) {
    float velocity = 0.0f;
    const float moved = Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 2.0f, 0.1f);
    EXPECT_GT(moved, 0.0f);
    // A top speed of 2 over 0.1 s allows a move of at most 0.2, however far away the target is.
    EXPECT_LE(moved, 2.0f * 0.1f + 1e-4f);

    velocity = 3.0f;
    // A frame of zero length must leave both value and velocity as they were. A velocity worked
    // out by dividing by the frame time would be lost here.
    EXPECT_EQ(Mathf::SmoothDamp(4.0f, 4.0f, velocity, 0.5f, Mathf::Infinity, 0.0f), 4.0f);
    EXPECT_EQ(velocity, 3.0f);
}

TEST(MathfTest, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance grows with the operands: 0.5 in a million is the same relative gap as 5e-7 at
    // 1, so both pass. It shrinks with them too, which is why 1e-30 does not pass for 0.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

// ---- Vec3 / Vec2 ----

TEST(VectorTest, NormalizingATinyVectorGivesZero) {
    // Below a small length the direction is not reliable, so the result is zero rather than a unit
    // vector. Callers therefore cannot count on length 1 without checking their input.
    EXPECT_EQ(Vec3::Normalized(Vector3(1e-6f, 0.0f, 0.0f)), Vec3::zero);
    EXPECT_EQ(Vec3::Normalized(Vec3::zero), Vec3::zero);
    EXPECT_TRUE(VectorsNear(Vec3::Normalized(Vector3(3.0f, 0.0f, 4.0f)), Vector3(0.6f, 0.0f, 0.8f), 1e-6f));
    EXPECT_EQ(Vec2::Normalized(Vector2(0.0f, 1e-6f)), Vec2::zero);
}

TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
    EXPECT_TRUE(VectorsNear(Vec3::Cross(Vec3::right, Vec3::up), Vec3::forward, 0.0f));
    EXPECT_TRUE(VectorsNear(Vec3::Cross(Vec3::up, Vec3::forward), Vec3::right, 0.0f));
}

TEST(VectorTest, SignedAngleTakesItsSignFromTheAxis) {
    struct Case {
        Vector3 from;
        Vector3 to;
        Vector3 axis;
        float expected;
    };
    // The cross product of forward and right points along up, so that turn is positive about up
    // and negative about down. For opposite vectors the cross product vanishes and the result is
    // +180. A zero vector has no direction and gives 0, and length plays no part.
    const std::vector<Case> cases = {
        {Vec3::forward, Vec3::right, Vec3::up, 90.0f},
        {Vec3::forward, Vec3::left, Vec3::up, -90.0f},
        {Vec3::forward, Vec3::right, Vec3::down, -90.0f},
        {Vec3::forward, Vec3::back, Vec3::up, 180.0f},
        {Vec3::forward, Vector3(1.0f, 0.0f, 1.0f), Vec3::up, 45.0f},
        {Vec3::forward, Vec3::forward * 3.0f, Vec3::up, 0.0f},
        {Vec3::zero, Vec3::right, Vec3::up, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vec3::SignedAngle(c.from, c.to, c.axis), c.expected, kTolerance);
        EXPECT_NEAR(Vec3::Angle(c.from, c.to), std::fabs(c.expected), kTolerance);
    }
    // Nearly parallel vectors keep their small angle.
    EXPECT_NEAR(Vec3::Angle(Vec3::forward, Vector3(std::sin(0.001f), 0.0f, std::cos(0.001f))),
                0.001f * Mathf::Rad2Deg, 1e-5f);
}

TEST(VectorTest, Vec2SignedAngleIsCounterClockwisePositive) {
    EXPECT_NEAR(Vec2::SignedAngle(Vec2::right, Vec2::up), 90.0f, kTolerance);
    EXPECT_NEAR(Vec2::SignedAngle(Vec2::up, Vec2::right), -90.0f, kTolerance);
    // The short way to (-1, -1) is 135 degrees clockwise, so the result is -135 and not 225.
    EXPECT_NEAR(Vec2::SignedAngle(Vec2::right, Vector2(-1.0f, -1.0f)), -135.0f, kTolerance);
    EXPECT_NEAR(Vec2::Angle(Vec2::right, Vector2(-1.0f, -1.0f)), 135.0f, kTolerance);
    EXPECT_NEAR(Vec2::Distance(Vec2::zero, Vector2(3.0f, 4.0f)), 5.0f, kTolerance);
    EXPECT_TRUE(Vec2::Lerp(Vec2::zero, Vec2::one, 3.0f) == Vec2::one);
}

TEST(VectorTest, ProjectionsAndReflection) {
    const Vector3 v(3.0f, 4.0f, 5.0f);
    // The normal has length 2 on purpose. The projection must divide by its squared length: the
    // dot product is 8, 8 / 4 = 2, and 2 times (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(VectorsNear(Vec3::ProjectOnPlane(v, Vec3::up * 2.0f), Vector3(3.0f, 0.0f, 5.0f), kTolerance));
    EXPECT_TRUE(VectorsNear(Vec3::Project(v, Vec3::up * 2.0f), Vector3(0.0f, 4.0f, 0.0f), kTolerance));
    // With a zero normal nothing can be projected, so Project gives zero and ProjectOnPlane the
    // whole vector. The two parts still add up to v.
    EXPECT_EQ(Vec3::ProjectOnPlane(v, Vec3::zero), v);
    EXPECT_EQ(Vec3::Project(v, Vec3::zero), Vec3::zero);
    EXPECT_TRUE(VectorsNear(Vec3::Reflect(Vector3(1.0f, -1.0f, 0.0f), Vec3::up), Vector3(1.0f, 1.0f, 0.0f),
                            kTolerance));
    EXPECT_TRUE(VectorsNear(Vec3::ClampMagnitude(Vector3(0.0f, 0.0f, 10.0f), 2.0f), Vector3(0.0f, 0.0f, 2.0f),
                            kTolerance));
    // A vector already shorter than the limit is returned unchanged, not stretched to it.
    EXPECT_EQ(Vec3::ClampMagnitude(Vector3(0.0f, 1.0f, 0.0f), 2.0f), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Vec3::Scale(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 3.0f, 4.0f)), Vector3(2.0f, 6.0f, 12.0f));
}

TEST(VectorTest, MoveTowardsStopsAtTheTarget) {
    const Vector3 target(3.0f, 0.0f, 4.0f);
    Vector3 position = Vec3::zero;
    // The target is 5 away, so the fifth step arrives. The sixth starts on the target, where there
    // is no direction left to move in, and must stay put.
    for (int step = 1; step <= 6; ++step) {
        position = Vec3::MoveTowards(position, target, 1.0f);
        EXPECT_NEAR(Vec3::Magnitude(position), std::fmin(5.0f, static_cast<float>(step)), kTolerance);
    }
    EXPECT_EQ(position, target);
}

TEST(VectorTest, SmoothDampArrivesWithoutPassingTheTarget) {
    const Vector3 target(5.0f, 0.0f, -5.0f);
    Vector3 position = Vec3::zero;
    Vector3 velocity = Vec3::zero;
    for (int frame = 0; frame < 300; ++frame) {
        position = Vec3::SmoothDamp(position, target, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(position.x, 5.0f);
        // The z component falls towards -5, so passing the target there means going below it,
        // hence the reversed comparison.
        ASSERT_GE(position.z, -5.0f);
    }
    EXPECT_TRUE(VectorsNear(position, target, 1e-3f));
}

TEST(VectorTest, SlerpTurnsAlongTheArcAndBlendsLength) {
    const float half = std::sqrt(0.5f);
    EXPECT_TRUE(
        VectorsNear(Vec3::Slerp(Vec3::forward, Vec3::right, 0.5f), Vector3(half, 0.0f, half), kTolerance));
    // Direction and length are blended separately: halfway between lengths 1 and 3 is 2, along the
    // 45 degree direction.
    EXPECT_TRUE(VectorsNear(Vec3::Slerp(Vec3::forward, Vec3::right * 3.0f, 0.5f),
                            Vector3(half, 0.0f, half) * 2.0f, kTolerance));
    EXPECT_TRUE(VectorsNear(Vec3::Slerp(Vec3::forward, Vec3::right, 7.0f), Vec3::right, kTolerance));
    // Opposite directions turn about up, passing through a unit vector on the horizon.
    const Vector3 halfTurn = Vec3::Slerp(Vec3::forward, Vec3::back, 0.5f);
    EXPECT_NEAR(Vec3::Magnitude(halfTurn), 1.0f, kTolerance);
    EXPECT_NEAR(halfTurn.y, 0.0f, kTolerance);
    EXPECT_NEAR(Vec3::Angle(halfTurn, Vec3::forward), 90.0f, kTolerance);
    // Here the vectors are parallel to up, so up cannot serve as the turning axis. The check asks
    // for a unit length and leaves the direction open.
    const Vector3 upsideDown = Vec3::Slerp(Vec3::up, Vec3::down, 0.5f);
    EXPECT_NEAR(Vec3::Magnitude(upsideDown), 1.0f, kTolerance);
}

// ---- Quat ----

TEST(QuatTest, EulerPitchTurnsForwardDownAndYawTurnsItRight) {
    EXPECT_TRUE(VectorsNear(Quat::Euler(90.0f, 0.0f, 0.0f) * Vec3::forward, Vec3::down, kTolerance));
    EXPECT_TRUE(VectorsNear(Quat::Euler(0.0f, 90.0f, 0.0f) * Vec3::forward, Vec3::right, kTolerance));
    EXPECT_TRUE(VectorsNear(Quat::Euler(0.0f, 0.0f, 90.0f) * Vec3::right, Vec3::up, kTolerance));
}

TEST(QuatTest, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;    // Z, then X, then Y
        Vector3 otherOrder;  // what a different order would give
    };
    const std::vector<Case> cases = {
        // X then Y: right stays put under the pitch, then yaws to back. (Y then X would give up.)
        {{90.0f, 90.0f, 0.0f}, Vec3::right, Vec3::back, Vec3::up},
        // Z then Y: right rolls to up, which the yaw leaves alone. (Y then Z would give back.)
        {{0.0f, 90.0f, 90.0f}, Vec3::right, Vec3::up, Vec3::back},
        // Z then X: right rolls to up, then pitches to forward. (X then Z would give up.)
        {{90.0f, 0.0f, 90.0f}, Vec3::right, Vec3::forward, Vec3::up},
    };
    for (const Case& c : cases) {
        const Vector3 rotated = Quat::Euler(c.euler) * c.input;
        EXPECT_TRUE(VectorsNear(rotated, c.expected, kTolerance));
        // Each wrong-order result is perpendicular to the right one, about 1.41 away, so 0.5
        // separates them clearly.
        EXPECT_FALSE(VectorsNear(rotated, c.otherOrder, 0.5f));
    }
}

TEST(QuatTest, EulerAnglesAreReportedWithinOneTurn) {
    struct Case {
        Vector3 euler;
        Vector3 reported;
    };
    // At a pitch of 90 or -90 yaw and roll turn about the same line, so one number holds both:
    // looking down, 30 - 20 = 10; looking up, 30 + 20 = 50. Elsewhere just whole turns are added
    // or removed, except for a pitch beyond the vertical.
    const std::vector<Case> cases = {
        {{-10.0f, 370.0f, 0.0f}, {350.0f, 10.0f, 0.0f}},
        {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        {{30.0f, 45.0f, -60.0f}, {30.0f, 45.0f, 300.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        // A pitch beyond the vertical comes back as the same rotation with yaw and roll flipped.
        {{100.0f, 0.0f, 0.0f}, {80.0f, 180.0f, 180.0f}},
        // Straight down and straight up: roll folds into yaw.
        {{90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 0.0f}},
        {{90.0f, 30.0f, 20.0f}, {90.0f, 10.0f, 0.0f}},
        {{-90.0f, 30.0f, 20.0f}, {270.0f, 50.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Vector3 reported = Quat::EulerAngles(Quat::Euler(c.euler));
        EXPECT_TRUE(InTurn(reported));
        EXPECT_TRUE(AnglesNear(reported, c.reported, 1e-2f))
            << "from (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
        // Checks the reported angles against the rotation itself, independently of the table: put
        // back into Euler, they must give the same orientation.
        EXPECT_LT(Quat::Angle(Quat::Euler(reported), Quat::Euler(c.euler)), 1e-2f);
    }
}

TEST(QuatTest, EulerAnglesRoundTripOverAGrid) {
    // Pitch stays within 85 degrees of level because nearer the vertical yaw and roll can no
    // longer be told apart. Yaw covers two full turns, so the input often lies outside the
    // reported range.
    for (float x = -85.0f; x <= 85.0f; x += 17.0f) {
        for (float y = -180.0f; y < 540.0f; y += 45.0f) {
            for (float z = -170.0f; z <= 170.0f; z += 34.0f) {
                const Vector3 euler(x, y, z);
                const Vector3 reported = Quat::EulerAngles(Quat::Euler(euler));
                ASSERT_TRUE(InTurn(reported));
                ASSERT_TRUE(AnglesNear(reported, euler, 1e-2f));
            }
        }
    }
}

TEST(QuatTest, LookRotationMatchesEulerOverAGrid) {
    EXPECT_TRUE(
        AnglesNear(Quat::EulerAngles(Quat::LookRotation(Vec3::right)), Vector3(0.0f, 90.0f, 0.0f), 1e-3f));
    for (float x = -80.0f; x <= 80.0f; x += 20.0f) {
        for (float y = 0.0f; y < 360.0f; y += 30.0f) {
            const Quaternion expected = Quat::Euler(x, y, 0.0f);
            // The factor 5 is applied after the rotation and shows that the length of the
            // direction does not matter.
            const Quaternion look = Quat::LookRotation(expected * Vec3::forward * 5.0f);
            ASSERT_TRUE(AnglesNear(Quat::EulerAngles(look), Vector3(x, y, 0.0f), 1e-2f));
            ASSERT_LT(Quat::Angle(look, expected), 1e-2f);
        }
    }
}

TEST(QuatTest, LookRotationKeepsUpAsCloseAsItCan) {
    const Vector3 forward = Vec3::Normalized(Vector3(1.0f, 0.0f, 1.0f));
    const Quaternion rolled = Quat::LookRotation(forward, Vec3::right);
    EXPECT_TRUE(VectorsNear(rolled * Vec3::forward, forward, kTolerance));
    EXPECT_NEAR(Vec3::Dot(rolled * Vec3::up, forward), 0.0f, kTolerance);
    // Up has to be perpendicular to forward, but right is 45 degrees from it. Taking the forward
    // part out of right leaves (0.5, 0, -0.5), which normalised has a dot product of 0.707 with
    // right, so 0.7 is just below the best possible value.
    EXPECT_GT(Vec3::Dot(rolled * Vec3::up, Vec3::right), 0.7f);
}

TEST(QuatTest, LookRotationHandlesDegenerateInput) {
    EXPECT_EQ(Quat::LookRotation(Vec3::zero), Quat::Identity());
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    // Up is parallel to forward or zero here, so it cannot fix the roll. The loop therefore checks
    // that forward is met and that the quaternion has unit length, not where up ends.
    const std::vector<Case> cases = {{Vec3::up, Vec3::up}, {Vec3::down, Vec3::up}, {Vec3::right, Vec3::zero}};
    for (const Case& c : cases) {
        const Quaternion look = Quat::LookRotation(c.forward, c.up);
        EXPECT_TRUE(VectorsNear(look * Vec3::forward, c.forward, kTolerance));
        EXPECT_NEAR(glm::length(look), 1.0f, kTolerance);
    }
    // Looking straight down is a pitch of 90.
    EXPECT_TRUE(
        AnglesNear(Quat::EulerAngles(Quat::LookRotation(Vec3::down)), Vector3(90.0f, 0.0f, 0.0f), 1e-3f));
}

TEST(QuatTest, FromToRotationTurnsOneDirectionOntoTheOther) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    const std::vector<Case> cases = {
        {Vec3::forward, Vec3::right},
        {Vec3::up, Vector3(1.0f, 1.0f, 0.0f) * 4.0f},
        {Vec3::forward, Vec3::back},
        {Vec3::up, Vec3::down},
        {Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, 3.0f)},
        {Vector3(1.0f, 2.0f, 3.0f), -Vector3(1.0f, 2.0f, 3.0f)},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quat::FromToRotation(c.from, c.to);
        // A rotation keeps lengths, so both sides are normalised before comparing.
        EXPECT_TRUE(VectorsNear(q * Vec3::Normalized(c.from), Vec3::Normalized(c.to), kTolerance));
        // Many rotations carry one direction onto another; equal angles show that this is the
        // smallest of them, with no extra twist.
        EXPECT_NEAR(Quat::Angle(Quat::Identity(), q), Vec3::Angle(c.from, c.to), 1e-2f);
    }
    // A half turn of a horizontal direction is a turn on the spot: up stays up.
    EXPECT_TRUE(
        VectorsNear(Quat::FromToRotation(Vec3::forward, Vec3::back) * Vec3::up, Vec3::up, kTolerance));
    EXPECT_EQ(Quat::FromToRotation(Vec3::zero, Vec3::up), Quat::Identity());
}

TEST(QuatTest, InterpolationTakesTheShorterArc) {
    const Quaternion a = Quat::Euler(0.0f, 10.0f, 0.0f);
    const Quaternion b = Quat::Euler(0.0f, 350.0f, 0.0f);
    // From 10 to 350 the short way leads through 0, so the midpoint is 0 and not 180.
    EXPECT_TRUE(AnglesNear(Quat::EulerAngles(Quat::Slerp(a, b, 0.5f)), Vec3::zero, 1e-2f));
    EXPECT_TRUE(AnglesNear(Quat::EulerAngles(Quat::Lerp(a, b, 0.5f)), Vec3::zero, 1e-2f));
    // The factor 4 is clamped to 1 and lands on b.
    EXPECT_TRUE(AnglesNear(Quat::EulerAngles(Quat::Slerp(a, b, 4.0f)), Vector3(0.0f, 350.0f, 0.0f), 1e-2f));
    // Constant speed: a quarter of the way is a quarter of the angle.
    const Quaternion wide = Quat::Euler(0.0f, 160.0f, 0.0f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Slerp(Quat::Identity(), wide, 0.25f)), 40.0f, 1e-2f);
    // A plain blend of the components is too short, about 0.83 here, so Lerp has to normalise its
    // result.
    EXPECT_NEAR(glm::length(Quat::Lerp(Quat::Identity(), wide, 0.25f)), 1.0f, 1e-5f);
}

TEST(QuatTest, RotateTowardsStepsWithoutOvershooting) {
    const Quaternion target = Quat::Euler(0.0f, 100.0f, 0.0f);
    Quaternion current = Quat::Identity();
    // Steps of 30 give 30, 60 and 90; the fourth has 10 degrees left and stops at 100.
    for (int step = 1; step <= 4; ++step) {
        current = Quat::RotateTowards(current, target, 30.0f);
        EXPECT_NEAR(Quat::Angle(Quat::Identity(), current),
                    std::fmin(100.0f, 30.0f * static_cast<float>(step)), 1e-2f);
    }
    EXPECT_LT(Quat::Angle(current, target), 1e-3f);
}

TEST(QuatTest, AngleAxisInverseAndAngle) {
    // The axis has length 3 and is normalised first; otherwise the quaternion would not be a pure
    // rotation.
    const Quaternion q = Quat::AngleAxis(90.0f, Vec3::up * 3.0f);
    EXPECT_TRUE(VectorsNear(Quat::Rotate(q, Vec3::forward), Vec3::right, kTolerance));
    EXPECT_TRUE(VectorsNear(Quat::Inverse(q) * Vec3::right, Vec3::forward, kTolerance));
    EXPECT_EQ(Quat::AngleAxis(45.0f, Vec3::zero), Quat::Identity());
    // A quaternion and its negative describe the same rotation, so the angle between them is 0.
    EXPECT_NEAR(Quat::Angle(q, -q), 0.0f, 1e-3f);
    // 270 degrees one way equals 90 the other, and Angle reports the shorter.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0.0f, 0.0f, 270.0f)), 90.0f, 1e-2f);
    // For 0.1 degrees the cosine of the half angle is about 4e-7 below 1, a handful of float
    // steps. An arccosine of it in float would jump by about 0.008 degrees per step, far coarser
    // than the tolerance.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0.0f, 0.1f, 0.0f)), 0.1f, 1e-4f);
}

}  // namespace
}  // namespace sky
