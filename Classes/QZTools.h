#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Geometry.h"

namespace engine {
class Armature;
namespace ui {
class Widget;
}
}  // namespace engine

// The game's grab-bag of stateless helpers: random numbers on the shared generator, the
// two bullet-angle conventions, and where the player's record files live.
class QZTools {
public:
    // An integer in [min, max], both ends included (for min >= 0): one uniform draw u,
    // then trunc(u * (max + 1 - min) + min).
    static int getRand(int min, int max);
    // A float in [min, max + 1) — the upper end is one past max, matching getRand.
    static float getRandFloat(float min, float max);

    // Direction of a - b in degrees, [0, 360), clockwise from +x (the node rotation sense).
    static float getAngle(const engine::Vec2& a, const engine::Vec2& b);
    // Rotation in degrees, [-90, 90], that lays a sprite drawn along +x on the line through
    // a and b. Uses the slope only, so the order of the points does not matter.
    static float getVec2Anage(const engine::Vec2& a, const engine::Vec2& b);

    // a + b, stopping at int32's ends instead of wrapping round: balances and levels from
    // hand-edited records must not overflow.
    static std::int32_t saturatingAdd(std::int32_t a, std::int64_t b);

    // <writable path><version>/<name>.qzm, creating the version directory when missing.
    static std::string getLocalVersionPath(const std::string& version, const std::string& name);

    // Developer dumps to the log; they change nothing. One line for `widget` and one for
    // each widget below it, depth first in child order.
    static void PrintUIWidgetChildrenInfo(const engine::ui::Widget* widget);
    // One line per movement name of the armature's animation data, in file order.
    static void PrintMovementNames(const engine::Armature* armature);
};
