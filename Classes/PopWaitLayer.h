#pragma once

#include "QZPopLayer.h"

namespace engine {
class Node;
}

// A full-screen dimming that swallows every touch while it is up (a request in flight).
class PopWaitLayer : public QZPopLayer {
public:
    static constexpr int kTag = 12345678;

    static PopWaitLayer* create();
    bool init() override;

    // Adds an overlay to `parent` at kPopLayerZOrder with tag kTag.
    static void addWaitLayer(engine::Node* parent);
    // Removes one overlay (the child with tag kTag), if `parent` has one.
    static void removeWaitLayer(engine::Node* parent);

protected:
    PopWaitLayer() = default;
};
