#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows. Covers the design canvas, anchored at its origin.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
