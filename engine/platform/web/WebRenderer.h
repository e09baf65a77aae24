#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/VisibleRegion.h"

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

    // Sends `texture` to the GPU now unless it is there already, so the frame that first
    // draws it does not pay for it (pictures decoded ahead for the next scene).
    void prepare(const Texture* texture);

    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount,
                       BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    // What the renderer does to fill fewer pixels, each of which can be turned off to check
    // that it changes no pixel (or to measure what it saves): with none, every draw goes to
    // the GPU as it is given.
    enum FillCut : unsigned {
        kMergeLayers = 1,    // an opaque full-screen layer and the one drawn over it, as one
        kVisiblePieces = 2,  // a large quad of a mostly transparent picture, where it shows
        kSkipClear = 4,      // no clear under a first batch that covers the whole buffer
        kAllCuts = 7,
    };
    void setFillCuts(unsigned cuts) { cuts_ = cuts; }
    unsigned fillCuts() const { return cuts_; }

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
    void drawBatch();
    void forget(std::uint64_t textureId);
    static void onTextureReleased(std::uint64_t textureId);

    Size design_{640, 960};
    unsigned cuts_ = kAllCuts;
    int width_ = 0, height_ = 0;
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    int uTexture_ = -1, uScale_ = -1;
    struct GpuTexture {
        unsigned id = 0;
        bool opaque = false;  // every pixel fully opaque
        // Where the picture can show, worked out the first time it is drawn large.
        bool regionKnown = false;
        VisibleRegion region;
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
    // The clear waits for the first batch: one that covers the whole buffer without blending
    // (the battlefield's backdrop) makes it a wasted full-screen fill.
    bool clearPending_ = false;
    bool batchCovers_ = false;
    Rgba clear_{0, 0, 0, 255};
    void clearNow();
    // A large quad of a mostly transparent picture, drawn only where the picture can show.
    std::vector<Vertex> pieces_;
    std::vector<std::uint16_t> pieceIndices_;
    // Full-screen layers: an opaque one is held back for one call. With the full-screen layer
    // drawn straight over it (the battlefield's sky and mountains), or alone, it is drawn
    // once into a texture of the buffer's size, exactly as a frame would draw it, and each
    // frame copies that texture texel for pixel: one fill without blending or filtering
    // instead of a filtered one and a blended one.
    const Texture* held_ = nullptr;
    Vertex heldVertices_[4];
    std::uint16_t heldIndices_[6];
    struct Backdrop {
        unsigned texture = 0, fbo = 0;
        int width = 0, height = 0;
        std::uint64_t lastUse = 0;
    };
    using BackdropKey = std::pair<std::uint64_t, std::uint64_t>;  // under, over (0: none)
    std::map<BackdropKey, Backdrop> backdrops_;
    // A buffer-sized texture each (6.8 MB at 887 x 1920): the menu's and a battle's.
    static constexpr std::size_t kBackdropsKept = 2;
    bool backdropFailed_ = false;
    std::uint64_t frame_ = 0;
    // Draws the held layer `under` (with `over`, when given, over it) through its backdrop;
    // false when it cannot, and nothing is drawn.
    bool drawBackdrop(const Texture* under, const Texture* over, const Vertex* overVertices,
                      const std::uint16_t* overIndices);
    std::map<BackdropKey, Backdrop>::iterator dropBackdrop(
        std::map<BackdropKey, Backdrop>::iterator b);
};

}  // namespace engine::web
