#pragma once

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"

// A point boxed in a reference-counted object, for paths kept in containers of objects.
class QZPoint : public engine::Object {
public:
    static QZPoint* create(const engine::Vec2& p) { return engine::autoreleased(new QZPoint(p)); }
    static QZPoint* create(float x, float y) { return create(engine::Vec2(x, y)); }

    const engine::Vec2& getPoint() const { return point_; }
    void setPoint(const engine::Vec2& p) { point_ = p; }

private:
    explicit QZPoint(const engine::Vec2& p) : point_(p) {}
    engine::Vec2 point_;
};
