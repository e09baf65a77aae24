#pragma once

#include <vector>

#include "engine/scene/Node.h"

// The direct children of `node` that are of type T, in child order.
template <typename T>
std::vector<T*> childrenOf(engine::Node* node) {
    std::vector<T*> out;
    for (engine::Node* child : node->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
    return out;
}
