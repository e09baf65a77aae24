/*
 * Stateless helpers for random numbers, angles, saturating sums, save paths and log dumps. The
 * random ones draw once from the shared generator, and getRand finishes through truncToInt so that
 * its cast stays in range. getLocalVersionPath also touches the disk, as it may create a
 * directory.
 */
#include "QZTools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/ui/Widget.h"

namespace {
// Truncation toward zero that stays defined when a float lands outside the int range.
int truncToInt(float r) {
    if (!(r == r)) return 0;
    // 2147483648 is the first float above int's largest value, so it is already out; its negative
    // is int's smallest value and still converts, hence the strict test below.
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
}  // namespace

int QZTools::getRand(int min, int max) {
    float u = engine::Random::shared().uniform();
    // The span is formed in 64 bits so the extremes of int do not overflow; the value is
    // the same float as the 32-bit sum wherever that one is defined.
    float span = static_cast<float>(static_cast<std::int64_t>(max) + 1 - min);
    // For min 1 and max 2 the span is 2: u = 0.25 gives 1.5 and so 1, u = 0.75 gives 2.5 and so 2.
    float r = u * span + static_cast<float>(min);
    return truncToInt(r);
}

float QZTools::getRandFloat(float min, float max) {
    float u = engine::Random::shared().uniform();
    float m = static_cast<float>(static_cast<double>(max) + 1.0);
    return u * (m - min) + min;
}

float QZTools::getAngle(const engine::Vec2& a, const engine::Vec2& b) {
    engine::Vec2 d = a - b;
    float g = std::atan2(d.y, d.x);
    // atan2 counts counter-clockwise, so the factor is negative: a - b = (0, 1) gives 90 degrees,
    // then -90, then 270 after the wrap.
    float r = static_cast<float>(static_cast<double>(g) * -57.29577951);
    if (r < 0) r = r + 360.0f;
    return r;
}

float QZTools::getVec2Anage(const engine::Vec2& a, const engine::Vec2& b) {
    // Swapping the points flips both differences and keeps the slope: (1, 1) and (0, 0) give -45
    // either way.
    float t = std::atan((a.y - b.y) / (a.x - b.x));
    return t * -57.29578f;
}

std::int32_t QZTools::saturatingAdd(std::int32_t a, std::int64_t b) {
    // |b| is not bounded, so clamp it first: a + b then fits in 64 bits.
    const std::int64_t lo = INT32_MIN, hi = INT32_MAX;
    // The clamp is int32's full width, 4294967295, so it never changes the result: even a =
    // -2147483648 plus that reaches 2147483647.
    const std::int64_t sum = std::int64_t(a) + std::max(lo - hi, std::min(b, hi - lo));
    return static_cast<std::int32_t>(std::max(lo, std::min(sum, hi)));
}

std::string QZTools::getLocalVersionPath(const std::string& version, const std::string& name) {
    engine::Files& files = engine::Files::shared();
    std::string dir = files.writablePath() + version;
    // A failed creation is only logged and the path is returned all the same, so callers must
    // handle a file that cannot be opened.
    if (!files.isDirectory(dir) && !files.createDirectory(dir))
        engine::log("QZTools: cannot create the save directory %s", dir.c_str());
    return dir + "/" + name + ".qzm";
}

void QZTools::PrintUIWidgetChildrenInfo(const engine::ui::Widget* widget) {
    if (!widget) {
        engine::log("---root is null");
        return;
    }
    const std::string type = widget->getDescription();
    const engine::Node* parent = widget->getParent();
    if (!parent) {
        engine::log("---ChildsType:%s,name:%s", type.c_str(), widget->getName().c_str());
    } else if (const auto* p = dynamic_cast<const engine::ui::Widget*>(parent)) {
        engine::log("---ParentName:%s,ChildsType:%s,name:%s", p->getName().c_str(), type.c_str(),
                    widget->getName().c_str());
    } else {
        engine::log("---ParentName:null,ChildsType:%s,name:%s", type.c_str(),
                    widget->getName().c_str());
    }
    for (const engine::Node* child : widget->getChildren())
        if (const auto* w = dynamic_cast<const engine::ui::Widget*>(child))
            PrintUIWidgetChildrenInfo(w);
}

void QZTools::PrintMovementNames(const engine::Armature* armature) {
    if (!armature || !armature->getArmatureData()) {
        engine::log("---Armature is null");
        return;
    }
    for (const engine::MovementData& m : armature->getArmatureData()->movements)
        engine::log("---name:%s", m.name.c_str());
}
