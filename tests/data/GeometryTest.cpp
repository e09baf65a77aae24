/*
 * Pins the results of the geometry, random and placement helpers, mostly through tables of inputs
 * with worked answers. The angle tests cover direction, degenerate points and the exact rounding,
 * while the later ones cover distances, paths, rectangle borders, random ranges and fractions of
 * the screen. Shared state matters in two places: the random test seeds the common generator
 * before comparing numbers, and the placement test sets the director's design size before asking
 * for positions. Tests that create engine objects let go of them and drain the release pool before
 * they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QZGeometry.h"
#include "QZTools.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using engine::Rect;
using engine::Vec2;

namespace {

TEST(QZGeometry, AnglesAtTheAxesAndDiagonals) {
    struct Case {
        Vec2 a;
        float ccp;      // QZccpAngle(a, origin), radians counter-clockwise
        float degrees;  // QZTools::getAngle(a, origin), clockwise
    };
    const Case cases[] = {
        {{1, 0}, 0.0f, 0.0f},           {{0, 1}, 1.5707964f, 270.0f},
        {{-1, 0}, 3.1415927f, 180.0f},  {{0, -1}, 4.712389f, 90.0f},
        {{1, -1}, 5.4977871f, 45.0f},   {{-1, 1}, 2.3561945f, 225.0f},
        {{-1, -1}, 3.9269908f, 135.0f}, {{2, 1}, 0.4636476f, 333.43494f},
    };
    const Vec2 origin(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a = (" << c.a.x << ", " << c.a.y << ")");
        EXPECT_FLOAT_EQ(QZccpAngle(c.a, origin), c.ccp);
        EXPECT_FLOAT_EQ(QZTools::getAngle(c.a, origin), c.degrees);
        EXPECT_FLOAT_EQ(QZccpAngleDegree(c.a, origin), c.ccp * 57.29578f);
    }
    // The axis results are the exact float constants, not computed approximations.
    EXPECT_EQ(QZccpAngle({0, 1}, origin), 1.5707964f);
    EXPECT_EQ(QZccpAngle({0, -1}, origin), 4.712389f);
    // Equal points: NaN for the radians form, negative zero for the clockwise one.
    EXPECT_TRUE(std::isnan(QZccpAngle(origin, origin)));
    // atan2(0, 0) is 0, and multiplying it by a negative constant gives -0. That is not below
    // zero, so no 360 is added.
    const float same = QZTools::getAngle({3, 3}, {3, 3});
    EXPECT_EQ(same, 0.0f);
    // -0 compares equal to 0, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(same));
}

// The result is the negated arctangent of the slope, in degrees, so direction is lost: (4, 1) and
// (2, 3) have slope -1 and give 45 in either order.
TEST(QZGeometry, BulletAngleUsesTheSlopeOnly) {
    struct Case {
        Vec2 a, b;
        float expected;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, -45.0f}, {{0, 0}, {1, 1}, -45.0f}, {{4, 1}, {2, 3}, 45.0f},
        {{2, 3}, {4, 1}, 45.0f},  {{0, 1}, {0, 0}, -90.0f},  // vertical, a above b
        {{0, -1}, {0, 0}, 90.0f},                            // vertical, a below b
        {{5, 2}, {-5, 2}, -0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.a.x << "," << c.a.y << ") (" << c.b.x << "," << c.b.y << ")");
        EXPECT_FLOAT_EQ(QZTools::getVec2Anage(c.a, c.b), c.expected);
        // Symmetric in the points, except for vertical lines, where the sign of the
        // infinite slope says which point is above.
        if (c.a.x != c.b.x) {
            EXPECT_EQ(QZTools::getVec2Anage(c.a, c.b), QZTools::getVec2Anage(c.b, c.a));
        }
    }
    // Equal points make the slope 0 / 0, and the NaN is passed on to the caller.
    EXPECT_TRUE(std::isnan(QZTools::getVec2Anage({1, 1}, {1, 1})));
}

// Bullets and placement must come out the same bit for bit on every build, so the mixed
// precision is pinned where it shows: each case is one where the all-float shortcut (or the
// other angle constant) lands one unit in the last place away. The angle itself comes from
// the same libm the code uses.
TEST(QZGeometry, AnglesKeepTheirMixedPrecisionBitForBit) {
    const Vec2 o(0, 0);
    for (Vec2 a : {Vec2(-39, 54), Vec2(-81, -187)}) {
        SCOPED_TRACE(testing::Message() << "getAngle (" << a.x << ", " << a.y << ")");
        const float g = std::atan2(a.y, a.x);
        // getAngle() multiplies in double and rounds to float once, at the end; the shortcut below
        // rounds the constant first.
        float exact = static_cast<float>(static_cast<double>(g) * -57.29577951);
        if (exact < 0) exact += 360.0f;
        float shortcut = g * -57.29578f;
        if (shortcut < 0) shortcut += 360.0f;
        // A guard on the test itself: if both ways gave the same float on some platform, the check
        // that follows would pass without proving anything.
        ASSERT_NE(exact, shortcut) << "the case must tell the two apart";
        EXPECT_EQ(QZTools::getAngle(a, o), exact);
    }
    {
        // Here the rule is reversed: getVec2Anage() works in float throughout, and the double
        // product is the wrong answer.
        const float t = std::atan(6.0f / 1.0f);
        const float exact = t * -57.29578f;
        ASSERT_NE(exact, static_cast<float>(static_cast<double>(t) * -57.29577951));
        EXPECT_EQ(QZTools::getVec2Anage({1, 6}, o), exact);
        EXPECT_EQ(QZTools::getVec2Anage(o, {1, 6}), exact);
    }
    // The arctangent of a slope covers only half a circle, so a turn is added by quadrant. For
    // (-102, 38) it is about -0.357, and adding pi gives 2.785; for (89, -239) it is about -1.214,
    // and a full turn gives 5.069.
    struct Turn {
        Vec2 a;
        double add;  // the quadrant's turn, added in double
        float floatAdd;
    };
    const Turn turns[] = {
        {{-102, 38}, 3.141592653589793, 3.1415927f},
        {{89, -239}, 2 * 3.141592653589793, 6.2831855f},
    };
    for (const Turn& c : turns) {
        SCOPED_TRACE(testing::Message() << "QZccpAngle (" << c.a.x << ", " << c.a.y << ")");
        const float t = std::atan(c.a.y / c.a.x);
        const float exact = static_cast<float>(static_cast<double>(t) + c.add);
        ASSERT_NE(exact, t + c.floatAdd) << "the case must tell the two apart";
        EXPECT_EQ(QZccpAngle(c.a, o), exact);
    }
}

TEST(QZGeometry, DistancesAndDurations) {
    const Vec2 a(0, 0), b(3, 4);
    EXPECT_EQ(QZDistance(a, b), 5.0f);
    EXPECT_EQ(QZDistanceRate(a, b, 2.0f), 2.5f);
    // A rate of zero is not caught but divides through to infinity, unlike the duration functions
    // below, which answer 1000000.
    EXPECT_TRUE(std::isinf(QZDistanceRate(a, b, 0.0f)));
    // Squares taken in double: in float these would overflow to infinity.
    EXPECT_FLOAT_EQ(QZDistance({1e20f, 1e20f}, a), 1.41421356e20f);

    struct Case {
        Vec2 from, to;
        float speed;
        float expected;
    };
    // Equal points are tested before the speed, so they take 0 even at speed 0 or -3. Only a real
    // distance with a speed of zero or less gives 1000000.
    const Case speeds[] = {
        {a, a, 0, 0},          {a, a, -3, 0},
        {a, {1e-8f, 0}, 0, 0},  // equal within float epsilon
        {a, b, 0, 1000000.0f}, {a, b, -1, 1000000.0f},
        {a, b, 10, 0.5f},
    };
    for (const Case& c : speeds)
        EXPECT_EQ(QZMoveDurationWithSpeed(c.from, c.to, c.speed), c.expected) << c.speed;

    // The last two arguments form the speed as a distance over a time: 20 in 2 is speed 10, and
    // the 5 points from a to b take 0.5. A time of zero or less gives 0, whereas a distance of 0
    // is a speed of 0 and gives 1000000.
    EXPECT_EQ(QZMoveDuration(a, b, 10, 0), 0.0f);
    EXPECT_EQ(QZMoveDuration(a, b, 10, -1), 0.0f);
    EXPECT_EQ(QZMoveDuration(a, b, 0, 1), 1000000.0f);
    EXPECT_EQ(QZMoveDuration(a, b, 20, 2), 0.5f);
}

// Both segments are 10 long and take 1 of the total 2.0 each, so time 1.5 is halfway up the
// second, at (10, 5). Times past the end stay on the last point, but negative ones run on
// backwards along the first segment: -0.5 gives (-5, 0).
TEST(QZGeometry, PointAlongAPolylineInBothForms) {
    const std::vector<Vec2> path = {{0, 0}, {10, 0}, {10, 10}};
    std::vector<engine::Retained<QZPoint>> boxed;
    for (const Vec2& p : path) boxed.emplace_back(QZPoint::create(p));

    struct Case {
        float time;
        Vec2 expected;
    };
    const Case cases[] = {
        {0, {0, 0}},   {0.5f, {5, 0}}, {1, {10, 0}},     {1.5f, {10, 5}},
        {2, {10, 10}}, {7, {10, 10}},  {-0.5f, {-5, 0}},  // before the start, on segment 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Vec2 plain = QZGetVec2AtTime(c.time, &path, 2.0f);
        Vec2 objects = QZGetVec2AtTime(c.time, &boxed, 2.0f);
        EXPECT_FLOAT_EQ(plain.x, c.expected.x);
        EXPECT_FLOAT_EQ(plain.y, c.expected.y);
        // Compared exactly, not within a tolerance: the plain and the boxed form must produce the
        // same floats.
        EXPECT_EQ(plain, objects);
    }

    const std::vector<Vec2> single = {{3, 4}};
    const std::vector<Vec2> empty;
    // A path without length has no direction to move in, and must give its point rather than a
    // division by zero.
    const std::vector<Vec2> still = {{2, 2}, {2, 2}, {2, 2}};
    for (float t : {0.0f, 0.7f, 5.0f}) {
        EXPECT_EQ(QZGetVec2AtTime(t, &single, 2.0f), Vec2(3, 4));
        EXPECT_EQ(QZGetVec2AtTime(t, &empty, 2.0f), Vec2(0, 0));
        EXPECT_EQ(QZGetVec2AtTime(t, &still, 2.0f), Vec2(2, 2));
    }
    // The cast picks the overload, since a bare nullptr would fit the pointer parameter of either
    // form.
    EXPECT_EQ(QZGetVec2AtTime(1.0f, static_cast<const std::vector<Vec2>*>(nullptr), 2.0f),
              Vec2(0, 0));
    // The vector's references go first and the pool's after them, so the boxed points are freed
    // within this test.
    boxed.clear();
    engine::ReleasePool::current().drain();
}

// Only the first border met in test order is returned, not the one nearest p1: going up from (5,
// -5) the segment crosses the bottom first, yet the answer is (5, 10) on the top. (-1, -1) means
// no crossing, which is also the answer for a segment that merely runs along an edge or has no
// length.
TEST(QZGeometry, SegmentMeetsRectangleBorderInEdgeOrder) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        const char* what;
        Vec2 p1, p2, expected;
    };
    const Case cases[] = {
        {"inside to outside across the right edge", {5, 5}, {15, 5}, {10, 5}},
        {"across left and right: left is tested first", {-5, 5}, {15, 5}, {0, 5}},
        {"through the top-right corner: top before right", {5, 5}, {15, 15}, {10, 10}},
        {"up through the bottom and top: top before bottom", {5, -5}, {5, 15}, {5, 10}},
        {"along the bottom edge, inside it", {2, 0}, {8, 0}, {-1, -1}},
        {"along the bottom edge, crossing the left one", {-2, 0}, {8, 0}, {0, 0}},
        {"wholly inside", {2, 2}, {8, 8}, {-1, -1}},
        {"wholly outside", {20, 20}, {30, 25}, {-1, -1}},
        {"a point on the edge", {10, 5}, {10, 5}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec2 got = QZRectIsSegmentIntersect(r, c.p1, c.p2);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
    }
}

// Seeding alike before each call lets the formula be checked against a known u. With u below 1, u
// * 10 + 3 truncates to 3 through 12, so both ends are included.
TEST(QZRandom, GetRandFollowsItsFormulaAndSpreadsEvenly) {
    engine::Random& rng = engine::Random::shared();
    rng.seed(20261222);
    const float u = rng.uniform();
    rng.seed(20261222);
    EXPECT_EQ(QZTools::getRand(3, 12), static_cast<int>(u * 10.0f + 3.0f));
    rng.seed(20261222);
    // The float form also spans max - min + 1, so getRandFloat(1, 2) reaches up to 3 and not 2.
    EXPECT_EQ(QZTools::getRandFloat(1, 2), u * (3.0f - 1.0f) + 1.0f);

    int counts[3] = {0, 0, 0};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        int v = QZTools::getRand(1, 2);
        // Asserted before the increment because v is the index into counts; slot 0 stays unused.
        ASSERT_TRUE(v == 1 || v == 2) << v;
        ++counts[v];
    }
    // The tolerance of 1000 is wide: the standard deviation for 20000 even draws is about 71.
    EXPECT_NEAR(counts[1], draws / 2, draws / 20);
    EXPECT_NEAR(counts[2], draws / 2, draws / 20);

    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(QZTools::getRand(5, 5), 5);
        float f = QZTools::getRandFloat(1, 2);
        EXPECT_GE(f, 1.0f);
        EXPECT_LT(f, 3.0f);
    }
    // The extremes of int stay defined.
    const int big = QZTools::getRand(0, std::numeric_limits<int>::max());
    // Only the sign is checked. Float cannot hold the largest int and rounds it to 2147483648, so
    // an exact result would say little.
    EXPECT_GE(big, 0);
}

}  // namespace

namespace {

// Fractions are taken of the 640 by 960 design size set here, so 0.8 of the height is 768.
TEST(QZPlacement, FractionsOfTheVisibleAreaAndOfANode) {
    engine::Director::shared().setDesignSize(engine::Size(640, 960));
    EXPECT_EQ(QZVec2Make(0, 0), Vec2(0, 0));
    EXPECT_EQ(QZVec2Make(0.5f, 0.5f), Vec2(320, 480));
    EXPECT_EQ(QZVec2Make(1, 1), Vec2(640, 960));
    EXPECT_EQ(QZVec2Make(0.5f, 0.8f), Vec2(320, 768));
    EXPECT_EQ(QZScaleRate(), Vec2(1, 1));

    engine::Retained<engine::Node> node(engine::Node::create());
    node->setContentSize(engine::Size(200, 95));
    node->setScale(3.0f);
    // The node's scale of 3 must not enter: half of the content size of 200 by 95 is (100, 47.5).
    EXPECT_EQ(QZVec2RateMake(node.get(), 0.5f, 0.5f), Vec2(100, 47.5f));
    EXPECT_EQ(QZVec2RateMake(node.get(), 0.12f, 1), Vec2(24, 95));
    // Overwrites the scale of 3 with 1, the value of QZScaleRate() above. It does not stretch the
    // node to fill the screen, which would need 640 / 200 = 3.2 across.
    fitToVisibleSize(node.get());
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
    node.reset();
    engine::ReleasePool::current().drain();
}

}  // namespace
