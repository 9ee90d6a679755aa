/*
 * Samples RandomGen and the static Random facade from fixed seeds, so a failure repeats with the
 * same numbers. The first tests compare whole draw sequences, both against each other and against
 * pinned values. The middle ones take many integer, float, point and rotation draws and check the
 * ends and averages of the results. The last test compares facade draws, made while an App::Scope
 * is active, with a bare RandomGen of the same seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/Random.h"
#include "platform/engine/RandomGen.h"

namespace sky {
namespace {

// The generator is taken by reference and moves on, so a second call continues the sequence
// instead of repeating it.
std::vector<std::uint32_t> Draws(RandomGen& random, const int count) {
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.NextUInt());
    }
    return draws;
}

TEST(RandomGenTest, SameSeedGivesTheSameSequence) {
    RandomGen first(42);
    RandomGen second(42);
    EXPECT_EQ(Draws(first, 1000), Draws(second, 1000));

    // A new generator with seed 42 is needed here because the two above have already moved on by
    // 1000 draws.
    RandomGen other(43);
    RandomGen again(42);
    EXPECT_NE(Draws(other, 16), Draws(again, 16));
}

TEST(RandomGenTest, InitStateRestartsTheSequence) {
    RandomGen random(7);
    const std::vector<std::uint32_t> start = Draws(random, 8);
    random.InitState(7);
    EXPECT_EQ(Draws(random, 8), start);
    // Seed 0 is an ordinary seed, not a stuck generator.
    random.InitState(0);
    // A repeated value would collapse in the set and leave fewer than three entries.
    EXPECT_EQ(std::set<std::uint32_t>({random.NextUInt(), random.NextUInt(), random.NextUInt()}).size(), 3u);
}

// Replays and simulations depend on these exact numbers on every compiler; a change here is a change
// of every seeded match.
TEST(RandomGenTest, SequenceIsPinned) {
    RandomGen random(12345);
    EXPECT_EQ(Draws(random, 4),
              (std::vector<std::uint32_t>{0x1eea3cc1u, 0x1a40a62eu, 0xfc4cd240u, 0xdffc5b56u}));
    // The Range calls continue the same generator, so their values depend on the four raw draws
    // above as well as on the seed. Adding or reordering a draw shifts the results after it.
    EXPECT_EQ(random.Range(0, 100), 13);
    EXPECT_EQ(random.Range(-361, -31), -176);
    EXPECT_EQ(random.Range(45, 55), 50);
}

TEST(RandomGenTest, IntRangeIsHalfOpenAndCoversEveryValue) {
    struct Case {
        int min;
        int max;
        int lowest;   // expected smallest result
        int highest;  // expected largest result
    };
    const std::vector<Case> cases = {
        {0, 5, 0, 4},
        {-361, -355, -361, -356},
        {2, 3, 2, 2},
        // Reversed bounds: (max, min].
        {5, 0, 1, 5},
        {4, 4, 4, 4},
    };
    // With at most six possible values per case, 2000 draws leave practically no chance of missing
    // one.
    RandomGen random(1);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            seen.insert(random.Range(c.min, c.max));
        }
        EXPECT_EQ(*seen.begin(), c.lowest) << c.min << ", " << c.max;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.min << ", " << c.max;
        // The two ends alone would not reveal a gap between them. For {-361, -355} the count must
        // be -356 - (-361) + 1 = 6.
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << c.min << ", " << c.max;
    }
}

// The width of this span is 2^32 - 1, which does not fit in an int, so a signed subtraction of the
// bounds would overflow. The bound passed second is excluded in both directions.
TEST(RandomGenTest, IntRangeHandlesTheWholeIntSpan) {
    RandomGen random(3);
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        const int forward = random.Range(lowest, highest);
        EXPECT_LT(forward, highest);
        const int backward = random.Range(highest, lowest);
        EXPECT_GT(backward, lowest);
        sawNegative = sawNegative || forward < 0;
        sawPositive = sawPositive || forward > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(RandomGenTest, IntRangeIsRoughlyUniform) {
    RandomGen random(9);
    std::vector<int> counts(8, 0);
    constexpr int draws = 80000;
    for (int i = 0; i < draws; ++i) {
        ++counts[static_cast<std::size_t>(random.Range(0, 8))];
    }
    for (const int count : counts) {
        // 10000 hits are expected per value and 1000 either way are allowed, about ten standard
        // deviations, so only a real bias fails.
        EXPECT_NEAR(count, draws / 8, draws / 80);
    }
}

TEST(RandomGenTest, UnitMappingReachesBothEnds) {
    EXPECT_EQ(RandomGen::UnitFromBits(0), 0.0f);
    EXPECT_EQ(RandomGen::UnitFromBits(std::numeric_limits<std::uint32_t>::max()), 1.0f);
    // The top 24 bits of these two inputs are 0xFFFFFE and 0x000001, one step in from the ends,
    // and they must not round onto 1 or 0.
    EXPECT_LT(RandomGen::UnitFromBits(0xFFFFFE00u), 1.0f);
    EXPECT_GT(RandomGen::UnitFromBits(0x00000100u), 0.0f);
}

TEST(RandomGenTest, FloatRangeIsClosed) {
    RandomGen random(5);
    // Between two neighbouring floats every draw lands on one end or the other: both must turn up.
    const float low = 1.0f;
    const float high = std::nextafter(1.0f, 2.0f);
    std::set<float> ends;
    for (int i = 0; i < 200; ++i) {
        ends.insert(random.Range(low, high));
    }
    EXPECT_EQ(ends, (std::set<float>{low, high}));

    double sum = 0.0;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const float v = random.Range(2.0f, 15.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 15.0f);
        const float reversed = random.Range(15.0f, 2.0f);
        ASSERT_GE(reversed, 2.0f);
        ASSERT_LE(reversed, 15.0f);
        sum += v;
    }
    // The mean of a uniform draw from 2 to 15 is (2 + 15) / 2 = 8.5. Only the forward draws are
    // summed.
    EXPECT_NEAR(sum / draws, 8.5, 0.1);
    EXPECT_EQ(random.Range(3.5f, 3.5f), 3.5f);
}

TEST(RandomGenTest, PointsLieInsideTheUnitShapesAndFillThem) {
    RandomGen random(11);
    constexpr int draws = 20000;
    int circleInner = 0;
    int sphereInner = 0;
    Vector3 directionSum(0.0f);
    for (int i = 0; i < draws; ++i) {
        const Vector2 c = random.insideUnitCircle();
        ASSERT_LE(glm::dot(c, c), 1.0f);
        // Squared lengths avoid a square root, so radius 1/2 becomes 0.25.
        circleInner += glm::dot(c, c) <= 0.25f ? 1 : 0;

        const Vector3 s = random.insideUnitSphere();
        ASSERT_LE(glm::dot(s, s), 1.0f);
        sphereInner += glm::dot(s, s) <= 0.25f ? 1 : 0;

        const Vector3 d = random.onUnitSphere();
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
        directionSum += d;
    }
    // Uniform over the area: a quarter of the circle's points lie within radius 1/2, an eighth of the
    // sphere's.
    EXPECT_NEAR(static_cast<double>(circleInner) / draws, 0.25, 0.02);
    EXPECT_NEAR(static_cast<double>(sphereInner) / draws, 0.125, 0.02);
    // Evenly spread directions cancel out, so their average is close to the zero vector; a lean
    // towards one side would leave a longer one.
    EXPECT_LT(glm::length(directionSum) / draws, 0.03f);
}

TEST(RandomGenTest, RotationsAreUnitAndUniform) {
    RandomGen random(13);
    constexpr int draws = 20000;
    Vector3 forwardSum(0.0f);
    for (int i = 0; i < draws; ++i) {
        const Quaternion q = random.rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // Rotating one fixed axis shows where the rotations send it. Roll about that axis does not
        // show up in this sum.
        forwardSum += q * Vec3::forward;
    }
    EXPECT_LT(glm::length(forwardSum) / draws, 0.03f);
}

App::Options QuietApp(const unsigned int seed) {
    App::Options options;
    options.name = "random";
    options.consoleLog = false;
    options.seed = seed;
    return options;
}

// The facade takes no app argument and draws from the current one. The scope ends on return, so
// calls for different apps can alternate.
std::vector<int> FacadeDraws(App& app, const int count) {
    const App::Scope scope(app);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(Random::Range(0, 1000));
    }
    return draws;
}

TEST(RandomFacadeTest, EachAppDrawsItsOwnSeededSequence) {
    App first(QuietApp(21));
    App second(QuietApp(21));
    RandomGen reference(21);
    std::vector<int> expected;
    for (int i = 0; i < 6; ++i) {
        expected.push_back(reference.Range(0, 1000));
    }
    // Interleaved draws on two devices do not disturb each other.
    std::vector<int> fromFirst = FacadeDraws(first, 3);
    // The first app draws three, the second six, then the first three more. With a shared
    // generator the second would start at the fourth number and neither list would match.
    const std::vector<int> fromSecond = FacadeDraws(second, 6);
    const std::vector<int> rest = FacadeDraws(first, 3);
    fromFirst.insert(fromFirst.end(), rest.begin(), rest.end());
    EXPECT_EQ(fromFirst, expected);
    EXPECT_EQ(fromSecond, expected);

    const App::Scope scope(first);
    // The first app has already drawn six numbers, so getting expected[0] again shows that the
    // reseed went back to the start.
    Random::InitState(21);
    EXPECT_EQ(Random::Range(0, 1000), expected[0]);
}

}  // namespace
}  // namespace sky
