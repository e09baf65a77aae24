#include "engine/render/RenderFilters.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TransformRenderer::drawTriangles(const Texture* texture, const Vertex* vertices,
                                      std::size_t vertexCount, const std::uint16_t* indices,
                                      std::size_t indexCount, BlendMode blend) {
    scratch_.assign(vertices, vertices + vertexCount);
    for (Vertex& v : scratch_) {
        const Vec2 p = transform_.apply(Vec2(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
    }
    inner_.drawTriangles(texture, scratch_.data(), vertexCount, indices, indexCount, blend);
}

void TransformRenderer::pushClip(const Rect& designRect) {
    inner_.pushClip(transform_.applyToRect(designRect));
}

void TintRenderer::drawTriangles(const Texture* texture, const Vertex* vertices,
                                 std::size_t vertexCount, const std::uint16_t* indices,
                                 std::size_t indexCount, BlendMode blend) {
    scratch_.assign(vertices, vertices + vertexCount);
    const float k = std::clamp(alpha_, 0.0f, 1.0f);
    for (Vertex& v : scratch_) v.color.a = static_cast<std::uint8_t>(std::lround(v.color.a * k));
    inner_.drawTriangles(texture, scratch_.data(), vertexCount, indices, indexCount,
                         additive_ ? BlendMode::Additive : blend);
}

}  // namespace engine
