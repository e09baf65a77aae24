#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Renderers that pass everything on to another one with a change made on the way. They
// only ever touch what is drawn, never a node, so the game's rules see nothing of them.

// The vertex buffer a filter rewrites what it passes on into. Filters live for one visit (one
// per flashing or ghosted node, one for the shake), so the buffers are lent and kept for the
// next filter instead: a steady frame allocates nothing. Drawing is single-threaded.
class ScratchVertices {
public:
    ScratchVertices();
    ~ScratchVertices();
    ScratchVertices(const ScratchVertices&) = delete;
    ScratchVertices& operator=(const ScratchVertices&) = delete;
    std::vector<Vertex>& get() { return buffer_; }

private:
    std::vector<Vertex> buffer_;
};

// Moves (and scales) every vertex and clip rectangle: the camera shake is drawn through it.
class TransformRenderer : public Renderer {
public:
    TransformRenderer(Renderer& inner, const Transform2D& transform)
        : inner_(inner), transform_(transform) {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount,
                       BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override { inner_.popClip(); }

private:
    Renderer& inner_;
    Transform2D transform_;
    ScratchVertices scratch_;
};

// Draws through with every vertex's alpha scaled by `alpha` (0..1) and, when `additive`,
// in additive blend: the ghost of a blinking node and the white flash of a hit node.
class TintRenderer : public Renderer {
public:
    TintRenderer(Renderer& inner, float alpha, bool additive)
        : inner_(inner), alpha_(alpha), additive_(additive) {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount,
                       BlendMode blend) override;
    void pushClip(const Rect& designRect) override { inner_.pushClip(designRect); }
    void popClip() override { inner_.popClip(); }

private:
    Renderer& inner_;
    float alpha_;
    bool additive_;
    ScratchVertices scratch_;
};

}  // namespace engine
