/*
 * Turns a type number into a new pickup and stamps that number on it, so later code can tell the
 * kinds apart through getOType. An unknown number is logged and asserted on.
 */
#include "CollisionFactory.h"

#include "DevilCollision.h"
#include "GoldObject.h"
#include "HeartObject.h"
#include "LightCollision.h"
#include "MissiteCollision.h"
#include "StuntCollision.h"
#include "engine/core/Log.h"

CollisionBase* CollisionFactory::createObject(int type_id) {
    engine::log(engine::LogLevel::Debug, "type_id:%d", type_id);
    CollisionBase* object = nullptr;
    switch (type_id) {
        case CollisionBase::Stunt:
            object = StuntCollision::create();
            break;
        case CollisionBase::Missite:
            object = MissiteCollision::create();
            break;
        case CollisionBase::Light:
            object = LightCollision::create();
            break;
        case CollisionBase::Gold:
            object = GoldObject::create();
            break;
        case CollisionBase::Heart:
            object = HeartObject::create();
            break;
        case CollisionBase::Devil:
            object = DevilCollision::create();
            break;
        default:
            engine::log(engine::LogLevel::Error, "type_id:[%d]", type_id);
            ENGINE_ASSERT(false, "type_id error!");
            // Where the assertion doesn't stop the program, the caller gets null and has to check
            // for it.
            return nullptr;
    }
    // The cast is sound because the switch lets only the six listed ids get this far.
    if (object) object->setOType(static_cast<CollisionBase::type_id>(type_id));
    return object;
}
