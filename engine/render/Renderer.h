#pragma once

// engine/render uses core, math, platform.

#include <cstddef>
#include <cstdint>

#include "engine/math/Geometry.h"

namespace engine {

class Texture;

enum class BlendMode { Normal, Additive };

// One vertex in design coordinates (origin bottom-left, y up), texture coordinates in
// [0, 1] with v = 0 at the top row of the picture, and a colour already multiplied by the
// node's displayed opacity.
struct Vertex {
    float x, y;
    float u, v;
    Rgba color;
};

// The drawing interface every node kind draws through. The SDL backend batches these into
// few SDL_RenderGeometry calls; the null renderer only counts.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Indexed triangle list. A null texture draws untextured (solid colour) triangles.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices,
                               std::size_t vertexCount, const std::uint16_t* indices,
                               std::size_t indexCount, BlendMode blend) = 0;
    // Clip rectangle in design coordinates (nested clips intersect).
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
};

// Counts what would be drawn; the headless default.
class NullRenderer : public Renderer {
public:
    void drawTriangles(const Texture*, const Vertex*, std::size_t vertexCount, const std::uint16_t*,
                       std::size_t indexCount, BlendMode) override {
        vertices += vertexCount;
        triangles += indexCount / 3;
        ++calls;
    }
    void pushClip(const Rect&) override { ++clipDepth; }
    void popClip() override { --clipDepth; }
    void reset() { vertices = triangles = calls = 0; }

    std::size_t vertices = 0, triangles = 0, calls = 0;
    int clipDepth = 0;
};

}  // namespace engine
