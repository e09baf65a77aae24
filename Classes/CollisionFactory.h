#pragma once

#include "CollisionBase.h"

// The one way the battle makes pickups: by type id (CollisionBase::type_id, 1000 to 1005).
class CollisionFactory {
public:
    // The new pickup (autoreleased) with its type id set; null, with a log line and an
    // assertion, for any other id.
    static CollisionBase* createObject(int type_id);
};
