#pragma once

#include "engine/scene/Node.h"

// Tells when the node that holds it is freed: add it as a child and watch the flag.
class Sentinel : public engine::Node {
public:
    explicit Sentinel(bool* freed) : freed_(freed) {}
    ~Sentinel() override { *freed_ = true; }

private:
    bool* freed_;
};
