/*
 * A renderer for tests that draws nothing and appends a copy of each drawTriangles call to a
 * public list, in call order.
 */
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace enginetest {

// Keeps every draw call so tests can look at the geometry a node emits.
class RecordingRenderer : public engine::Renderer {
public:
    struct Call {
        // Only the pointer is kept; the record does not keep the texture alive.
        const engine::Texture* texture;
        // Copied, because a caller may reuse its buffers for the next call, as AtlasText does.
        std::vector<engine::Vertex> vertices;
        std::vector<std::uint16_t> indices;
        engine::BlendMode blend;
    };

    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount, engine::BlendMode blend) override {
        calls.push_back(Call{
            texture, {vertices, vertices + vertexCount}, {indices, indices + indexCount}, blend});
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}

    std::vector<Call> calls;
};

}  // namespace enginetest
