#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace engine::sdl {

// Draws the engine's design-space triangles through one SDL_Renderer. The whole design
// canvas is stretched over the output (window or render target) in both directions, y
// flipped, and consecutive triangles that share a texture and blend mode go out as a single
// SDL_RenderGeometry call.
class SdlRenderer : public Renderer {
public:
    // Does not take ownership of `renderer`; it must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer, Size designSize = Size(640, 960));
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Picks up the current output size (after a resize or a target switch), drops any clip
    // left over, and clears to `clear`.
    void beginFrame(const Rgba& clear = Rgba(0, 0, 0, 255));
    // Sends the pending batch; call before presenting or reading pixels.
    void endFrame();

    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount,
                       BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    // Frees every uploaded texture; they are uploaded again when next drawn.
    void purgeTextures();
    std::size_t uploadedTextures() const { return textures_.size(); }
    // SDL_RenderGeometry calls since beginFrame.
    std::size_t geometryCalls() const { return calls_; }

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    const Size& designSize() const { return design_; }
    void setDesignSize(const Size& s) { design_ = s; }
    // Output size in pixels as of the last beginFrame.
    Size outputSize() const { return Size(float(outW_), float(outH_)); }
    // Exact-fit mapping between design points (y up) and output pixels (y down).
    Vec2 designToOutput(const Vec2& p) const;
    Vec2 outputToDesign(const Vec2& p) const;

private:
    SDL_Texture* textureFor(const Texture* texture);
    void flush();
    void applyClip();
    void forget(std::uint64_t textureId);
    static void onTextureReleased(std::uint64_t textureId);

    SDL_Renderer* renderer_;
    Size design_;
    int outW_ = 0, outH_ = 0;
    float sx_ = 1, sy_ = 1;

    std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
    std::unordered_set<std::uint64_t> failed_;

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;

    std::vector<SDL_Rect> clips_;
    bool clippedOut_ = false;
    std::size_t calls_ = 0;
    bool warnedIndices_ = false;
    bool warnedVertices_ = false;
};

}  // namespace engine::sdl
