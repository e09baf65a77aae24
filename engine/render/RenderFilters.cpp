/*
 * Two drawing filters that copy the vertices they are given, change the copy and hand it to the
 * inner renderer. Each borrows its copy's buffer from a shared pool for as long as it lives. The
 * pool has no lock, so filters must be created and destroyed on one thread.
 */
#include "engine/render/RenderFilters.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Buffers no filter holds now, one for each filter that was alive at once.
std::vector<std::vector<Vertex>>& spareBuffers() {
    // Never destroyed: a filter may still be drawing while statics go.
    static auto* spares = new std::vector<std::vector<Vertex>>();
    return *spares;
}
}  // namespace

ScratchVertices::ScratchVertices() {
    // Takes the buffer returned last; with none spare, the filter starts with an empty one that
    // joins the pool later.
    auto& spares = spareBuffers();
    if (spares.empty()) return;
    buffer_ = std::move(spares.back());
    spares.pop_back();
}

ScratchVertices::~ScratchVertices() {
    // Clearing drops the vertices but keeps the capacity, which is what the next filter gains.
    buffer_.clear();
    spareBuffers().push_back(std::move(buffer_));
}

void TransformRenderer::drawTriangles(const Texture* texture, const Vertex* vertices,
                                      std::size_t vertexCount, const std::uint16_t* indices,
                                      std::size_t indexCount, BlendMode blend) {
    std::vector<Vertex>& moved = scratch_.get();
    moved.assign(vertices, vertices + vertexCount);
    for (Vertex& v : moved) {
        const Vec2 p = transform_.apply(Vec2(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
    }
    // The copy keeps the vertex order and count, so the caller's indices still fit.
    inner_.drawTriangles(texture, moved.data(), vertexCount, indices, indexCount, blend);
}

void TransformRenderer::pushClip(const Rect& designRect) {
    inner_.pushClip(transform_.applyToRect(designRect));
}

void TintRenderer::drawTriangles(const Texture* texture, const Vertex* vertices,
                                 std::size_t vertexCount, const std::uint16_t* indices,
                                 std::size_t indexCount, BlendMode blend) {
    std::vector<Vertex>& tinted = scratch_.get();
    tinted.assign(vertices, vertices + vertexCount);
    // Keeps the product within 0..255 for the cast: alpha 200 at 0.5 gives 100, and at 1.5 stays
    // 200.
    const float k = std::clamp(alpha_, 0.0f, 1.0f);
    for (Vertex& v : tinted) v.color.a = static_cast<std::uint8_t>(std::lround(v.color.a * k));
    inner_.drawTriangles(texture, tinted.data(), vertexCount, indices, indexCount,
                         additive_ ? BlendMode::Additive : blend);
}

}  // namespace engine
