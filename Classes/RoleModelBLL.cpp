/*
 * Forces the stats of loaded heroes into the class's limits, in place, and logs one line with the
 * number of values changed, or nothing when all were in range.
 */
#include "RoleModelBLL.h"

#include <algorithm>

template class QZModelTable<RoleModel>;

RoleModelBLL::RoleModelBLL() = default;
RoleModelBLL::~RoleModelBLL() = default;

void RoleModelBLL::clampLoaded(const std::string& path) {
    int changed = 0;
    auto hold = [&changed](std::int32_t& v, int lo, int hi) {
        const std::int32_t held = std::clamp<std::int32_t>(v, lo, hi);
        // The comparison adds 0 or 1: an Hp of 0 becomes 1 and counts once.
        changed += held != v;
        v = held;
    };
    for (int i = 0; i < kCount; ++i) {
        RoleModel& m = data()[i];
        hold(m.Hp, 1, kMaxHp);
        hold(m.MackOverTime, 1, kMaxMackOverTime);
        hold(m.Attack, 0, kMaxAttack);
        hold(m.AttackKill, 0, kMaxAttack);
    }
    if (changed > 0)
        engine::log("Records: %s had %d hero stats out of range; held to their limits",
                    path.c_str(), changed);
}
