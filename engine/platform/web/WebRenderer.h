#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine::web {

// Draws the engine's design-space triangles with WebGL 1 (emscripten's GLES2), the same
// batches as the desktop: position, texture coordinates and colour per vertex, one draw call
// per run of triangles that share a texture and blend mode, additive blending and nested
// clips (scissor). The design canvas is stretched over the whole drawing buffer.
class WebRenderer : public Renderer {
public:
    // Needs the current WebGL context; false when the shaders cannot be built.
    bool init(Size designSize = Size(640, 960));
    ~WebRenderer() override;

    // Starts a frame over a drawing buffer of `width` x `height` pixels, cleared to `clear`.
    void beginFrame(int width, int height, const Rgba& clear = Rgba(0, 0, 0, 255));
    // Sends the pending batch.
    void endFrame();

    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount,
                       BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    std::size_t drawCalls() const { return calls_; }
    std::size_t uploadedTextures() const { return textures_.size(); }

private:
    struct GpuVertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    void flush();
    void applyClip();
    // The drawing itself, after the full-screen layers had their chance to merge.
    void submit(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                const std::uint16_t* indices, std::size_t indexCount, BlendMode blend);
    // A picture drawn over the whole canvas, plain: one quad, white, opaque, normal blend,
    // the whole picture from corner to corner.
    bool isFullScreenLayer(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                           std::size_t indexCount, BlendMode blend) const;
    // The held opaque layer, drawn as it is (nothing merged with it).
    void releaseHeldLayer();
    unsigned uploadPixels(const std::uint8_t* rgba, int w, int h);
    void forget(std::uint64_t textureId);
    static void onTextureReleased(std::uint64_t textureId);

    Size design_{640, 960};
    int width_ = 0, height_ = 0;
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    int uTexture_ = -1, uScale_ = -1;
    struct GpuTexture {
        unsigned id = 0;
        bool opaque = false;  // every pixel fully opaque
    };
    const GpuTexture* textureFor(const Texture* texture);
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::unordered_set<std::uint64_t> failed_;
    std::vector<GpuVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    unsigned batchTexture_ = 0;
    BlendMode batchBlend_ = BlendMode::Normal;
    // Opaque pictures drawn fully opaque skip blending: a software WebGL (and a phone's
    // fill rate) pays for every blended pixel of the full-screen backgrounds.
    bool batchOpaque_ = false;
    std::vector<Rect> clips_;  // output pixels, origin bottom-left
    bool clippedOut_ = false;
    std::size_t calls_ = 0;
    bool warnedIndices_ = false;
    // Full-screen layers: an opaque one is held back for one call; when the next call is a
    // full-screen layer of the same size drawn over it, the two are drawn as one opaque
    // picture, composed once and kept (the battlefield's sky and mountains): one full-screen
    // fill without blending instead of one without and one with.
    const Texture* held_ = nullptr;
    Vertex heldVertices_[4];
    std::uint16_t heldIndices_[6];
    std::map<std::pair<std::uint64_t, std::uint64_t>, unsigned> composites_;
};

}  // namespace engine::web
