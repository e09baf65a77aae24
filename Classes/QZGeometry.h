#pragma once

#include <vector>

#include "QZPoint.h"
#include "engine/core/Object.h"
#include "engine/math/Geometry.h"

namespace engine {
class Node;
}

// Placement at fractions of the visible area or of a node, so layouts hold on every aspect
// ratio (the director's visible area; under exact fit it is the whole design canvas).
engine::Vec2 QZVec2Make(float x, float y);
engine::Vec2 QZVec2RateMake(const engine::Node* node, float x, float y);
void fitToVisibleSize(engine::Node* node);
engine::Vec2 QZScaleRate();

// Distances and travel times. Lengths are taken in double precision and narrowed to float
// so bullets and paths come out the same on every platform.
float QZDistance(const engine::Vec2& a, const engine::Vec2& b);
// No guard: a zero rate gives an infinite or not-a-number result.
float QZDistanceRate(const engine::Vec2& a, const engine::Vec2& b, float rate);
// 0 for equal points, 1000000 for a speed of 0 or less, otherwise distance / speed.
float QZMoveDurationWithSpeed(const engine::Vec2& from, const engine::Vec2& to, float speed);
// 0 when time <= 0, otherwise QZMoveDurationWithSpeed at distance / time.
float QZMoveDuration(const engine::Vec2& from, const engine::Vec2& to, float distance, float time);

// Direction of a - b in radians, [0, 2pi), counter-clockwise from +x; equal points give NaN.
float QZccpAngle(const engine::Vec2& a, const engine::Vec2& b);
float QZccpAngleDegree(const engine::Vec2& a, const engine::Vec2& b);

// The point reached after `time` when the polyline is travelled at constant speed in
// `duration`. An absent or empty path gives (0, 0); a path of zero length gives its last
// point. Null elements of the object form count as (0, 0).
engine::Vec2 QZGetVec2AtTime(float time, const std::vector<engine::Retained<QZPoint>>* points,
                             float duration);
engine::Vec2 QZGetVec2AtTime(float time, const std::vector<engine::Vec2>* points, float duration);

// First crossing of segment p1-p2 with the rectangle's border, edges tested left, top,
// right, bottom; (-1, -1) when there is none.
engine::Vec2 QZRectIsSegmentIntersect(const engine::Rect& rect, const engine::Vec2& p1,
                                      const engine::Vec2& p2);
