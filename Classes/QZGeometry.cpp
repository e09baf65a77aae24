/*
 * Turns fractions of the screen or of a node into positions and scales, and computes distances,
 * travel times, angles, points along a path and border crossings. The functions keep no state of
 * their own; the placement ones read the shared Director at each call, so their results follow its
 * current sizes. Distances, durations and path lengths go through lengthOf(), and both path
 * overloads share pointAtTime().
 */
#include "QZGeometry.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {

// Squaring in double also keeps large components finite: 1e20 squared overflows a float but not a
// double.
float lengthOf(const engine::Vec2& d) {
    return static_cast<float>(std::sqrt(static_cast<double>(d.x) * static_cast<double>(d.x) +
                                        static_cast<double>(d.y) * static_cast<double>(d.y)));
}

constexpr double kPi = 3.141592653589793;

// `get` turns an element into a Vec2, so one walk serves both plain vectors and retained point
// objects.
template <typename Points, typename Get>
engine::Vec2 pointAtTime(float time, const Points* points, float duration, Get get) {
    engine::Vec2 result(0, 0);
    if (!points || points->empty()) return result;
    const std::size_t n = points->size();
    // Comes before the test for time 0, so a duration of 0 at time 0 gives the last point and
    // never reaches the division below.
    if (n < 2 || time >= duration) return get((*points)[n - 1]);
    if (time == 0) return get((*points)[0]);

    std::vector<float> lengths(n - 1);
    float total = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        lengths[i] = lengthOf(get((*points)[i + 1]) - get((*points)[i]));
        total += lengths[i];
    }
    // A path whose points all coincide has nowhere to go: stay at its end.
    if (total == 0) return get((*points)[n - 1]);

    // Distance covered so far. For (0,0), (10,0), (10,30) with duration 4 and time 2, the total is
    // 40 and the target 20. The first segment reaches only 10; the second reaches 40, so the
    // result lies (20 - 10) / 30 along it, at (10,10).
    const float target = (total / duration) * time;
    float acc = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        acc += lengths[k];
        if (acc >= target) {
            engine::Vec2 from = get((*points)[k]);
            // Repeated points make a segment of length 0, which the next division could not take.
            if (lengths[k] == 0) return from;
            engine::Vec2 to = get((*points)[k + 1]);
            return from + (to - from) * ((target - (acc - lengths[k])) / lengths[k]);
        }
    }
    // Rounding left the summed lengths just short of the target: that is the end.
    return get((*points)[n - 1]);
}

// Lines a-b and c-d; s runs along a->b, t along c->d. Parallel, coincident and degenerate
// lines report no crossing.
bool lineIntersect(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c,
                   const engine::Vec2& d, float* s, float* t) {
    if ((a.x == b.x && a.y == b.y) || (c.x == d.x && c.y == d.y)) return false;
    const float bax = b.x - a.x, bay = b.y - a.y;
    const float dcx = d.x - c.x, dcy = d.y - c.y;
    const float acx = a.x - c.x, acy = a.y - c.y;
    // The cross product of the two directions, 0 when they are parallel. s and t are not limited
    // to 0..1, so the caller must check that the crossing lies within both segments; on false they
    // are left unset.
    const float denom = dcy * bax - dcx * bay;
    if (denom == 0) return false;
    *s = (dcx * acy - dcy * acx) / denom;
    *t = (bax * acy - bay * acx) / denom;
    return true;
}

}  // namespace

// With origin (0,40) and visible size 640 x 880, (0.5, 0.5) gives (320, 480).
engine::Vec2 QZVec2Make(float x, float y) {
    const engine::Director& director = engine::Director::shared();
    const engine::Size size = director.visibleSize();
    const engine::Vec2 origin = director.visibleOrigin();
    return engine::Vec2(origin.x + size.width * x, origin.y + size.height * y);
}

// Relative to the node's own content size, with no position or scale added. Where the assertion
// does not stop the program, a null node gives (0, 0).
engine::Vec2 QZVec2RateMake(const engine::Node* node, float x, float y) {
    if (!node) {
        ENGINE_ASSERT(false, "QZVec2RateMake needs a node");
        return engine::Vec2(0, 0);
    }
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width * x, size.height * y);
}

engine::Vec2 QZScaleRate() {
    const engine::Director& director = engine::Director::shared();
    const engine::Size visible = director.visibleSize();
    const engine::Size& design = director.designSize();
    return engine::Vec2(visible.width / design.width, visible.height / design.height);
}

// Replaces the node's scale rather than multiplying it, and treats each axis separately, so
// proportions can change.
void fitToVisibleSize(engine::Node* node) {
    if (!node) return;
    const engine::Vec2 rate = QZScaleRate();
    node->setScaleX(rate.x);
    node->setScaleY(rate.y);
}

float QZDistance(const engine::Vec2& a, const engine::Vec2& b) {
    return lengthOf(a - b);
}

float QZDistanceRate(const engine::Vec2& a, const engine::Vec2& b, float rate) {
    return lengthOf(a - b) / rate;
}

float QZMoveDurationWithSpeed(const engine::Vec2& from, const engine::Vec2& to, float speed) {
    // Tested before the speed, so equal points take 0 even at speed 0.
    if (from.equals(to)) return 0;
    if (speed <= 0) return 1000000.0f;
    return lengthOf(from - to) / speed;
}

// `distance` and `time` only set the pace: 100 in 2 is a speed of 50, so points 150 apart take 3.
float QZMoveDuration(const engine::Vec2& from, const engine::Vec2& to, float distance, float time) {
    if (time <= 0) return 0;
    return QZMoveDurationWithSpeed(from, to, distance / time);
}

float QZccpAngle(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = a - b;
    // The axis directions are answered first, which also keeps d.x = 0 away from the division
    // unless the points are equal.
    if (d.y == 0 && a.x > b.x) return 0;
    if (d.x == 0 && a.y > b.y) return 1.5707964f;
    if (d.y == 0 && a.x < b.x) return 3.1415927f;
    if (d.x == 0 && a.y < b.y) return 4.712389f;
    float theta = std::atan(d.y / d.x);
    // atan() only covers -pi/2 to pi/2, so the signs pick the quadrant. For d = (-1, 1) it gives
    // -0.785, and adding pi makes 2.356, or 135 degrees.
    if ((d.x < 0 && d.y > 0) || (d.x < 0 && d.y < 0))
        theta = static_cast<float>(static_cast<double>(theta) + kPi);
    else if (d.x > 0 && d.y < 0)
        theta = static_cast<float>(static_cast<double>(theta) + 2 * kPi);
    return theta;
}

float QZccpAngleDegree(const engine::Vec2& a, const engine::Vec2& b) {
    return QZccpAngle(a, b) * 57.29578f;
}

engine::Vec2 QZGetVec2AtTime(float time, const std::vector<engine::Retained<QZPoint>>* points,
                             float duration) {
    return pointAtTime(time, points, duration, [](const engine::Retained<QZPoint>& p) {
        return p ? p->getPoint() : engine::Vec2(0, 0);
    });
}

engine::Vec2 QZGetVec2AtTime(float time, const std::vector<engine::Vec2>* points, float duration) {
    return pointAtTime(time, points, duration, [](const engine::Vec2& p) { return p; });
}

engine::Vec2 QZRectIsSegmentIntersect(const engine::Rect& rect, const engine::Vec2& p1,
                                      const engine::Vec2& p2) {
    // Listed in order around the border, so each corner and the next, wrapping at the end, form
    // one edge.
    const engine::Vec2 corners[4] = {
        {rect.minX(), rect.minY()},
        {rect.minX(), rect.maxY()},
        {rect.maxX(), rect.maxY()},
        {rect.maxX(), rect.minY()},
    };
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2& e0 = corners[i];
        const engine::Vec2& e1 = corners[(i + 1) % 4];
        float s = 0, t = 0;
        // The limits are inclusive, so touching a corner counts. The result follows edge order,
        // not nearness to p1: from (15,5) to (-5,5) across a 10 x 10 rectangle at the origin, it
        // is (0,5), not (10,5). A segment wholly inside crosses nothing.
        if (lineIntersect(e0, e1, p1, p2, &s, &t) && s >= 0 && s <= 1 && t >= 0 && t <= 1)
            return e0 + (e1 - e0) * s;
    }
    return engine::Vec2(-1, -1);
}
