/*
 * Collects the engine's triangles into batches and sends each batch to SDL in one call.
 * drawTriangles checks a call, maps it from design to output space and appends it; flush sends
 * what is pending whenever the texture, blend mode or clip changes and at both ends of a frame.
 * Pictures are uploaded on first use and kept by texture id until the engine releases the texture
 * or purgeTextures runs. beginFrame sets the scale that drawing and clipping depend on, so it
 * comes before them.
 */
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/ClipMath.h"
#include "engine/render/EdgeBleed.h"
#include "engine/render/Texture.h"

namespace engine::sdl {

namespace {

// Textures die wherever their last user lets go; every live renderer hears about it so the
// uploaded copy goes with them.
std::vector<SdlRenderer*>& liveRenderers() {
    static std::vector<SdlRenderer*> list;
    return list;
}

// Anything but Additive becomes ordinary alpha blending.
SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size designSize)
    : renderer_(renderer), design_(designSize) {
    // The first live renderer installs the shared hook and the last one to go removes it, so one
    // hook serves them all.
    if (liveRenderers().empty()) Texture::setReleaseHook(&SdlRenderer::onTextureReleased);
    liveRenderers().push_back(this);
    // Room for 1024 quads, at 4 vertices and 6 indices each, before either vector has to grow;
    // clearing them keeps the capacity.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
}

SdlRenderer::~SdlRenderer() {
    // Needs the SDL renderer, which this class does not destroy, so its owner must keep it alive
    // until after this destructor.
    purgeTextures();
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (live.empty()) Texture::setReleaseHook({});
}

void SdlRenderer::onTextureReleased(std::uint64_t textureId) {
    for (SdlRenderer* r : liveRenderers()) r->forget(textureId);
}

void SdlRenderer::forget(std::uint64_t textureId) {
    failed_.erase(textureId);
    auto it = textures_.find(textureId);
    if (it == textures_.end()) return;
    // The pending batch may still point at it.
    if (batchTexture_ == it->second) flush();
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

void SdlRenderer::purgeTextures() {
    // The pending batch may use one of the textures about to be destroyed.
    flush();
    for (auto& entry : textures_) SDL_DestroyTexture(entry.second);
    textures_.clear();
    // Pictures that failed before get another try on their next use.
    failed_.clear();
}

void SdlRenderer::beginFrame(const Rgba& clear) {
    flush();
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    // Each axis has its own scale, so the design fills the output exactly: 640 x 960 on 960 x 1440
    // gives 1.5 and 1.5. A design size of zero falls back to 1 instead of dividing by it.
    sx_ = design_.width > 0 ? float(outW_) / design_.width : 1.0f;
    sy_ = design_.height > 0 ? float(outH_) / design_.height : 1.0f;
    // A pushClip left unmatched in the last frame must not narrow this one.
    clips_.clear();
    clippedOut_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    calls_ = 0;
}

void SdlRenderer::endFrame() {
    flush();
}

// With a design height of 960 and both scales 1.5, (100, 900) becomes (150, 90); outputToDesign
// takes it back.
Vec2 SdlRenderer::designToOutput(const Vec2& p) const {
    return Vec2(p.x * sx_, (design_.height - p.y) * sy_);
}

Vec2 SdlRenderer::outputToDesign(const Vec2& p) const {
    return Vec2(p.x / sx_, design_.height - p.y / sy_);
}

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
    auto it = textures_.find(texture->getId());
    if (it != textures_.end()) return it->second;
    // A failed upload is remembered, so it is not retried and logged for each draw; forget or
    // purgeTextures lifts that.
    if (failed_.count(texture->getId())) return nullptr;

    const int w = texture->getWidth(), h = texture->getHeight();
    SDL_Texture* t = nullptr;
    if (w > 0 && h > 0) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        std::unique_ptr<std::vector<std::uint8_t>> bled;
        if (!texture->takePreparedUpload(bled))
            bled = bleedTransparentEdges(texture->getPixels(), w, h);
        // A null bled means the texture's own pixels go up as they are. Rows are tightly packed, w
        // * 4 bytes each.
        const std::uint8_t* pixels = bled ? bled->data() : texture->getPixels().data();
        if (t && SDL_UpdateTexture(t, nullptr, pixels, w * 4) != 0) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    }
    if (!t) {
        log("Renderer: cannot upload picture '%s' (%d x %d): %s", texture->getPath().c_str(), w, h,
            w > 0 && h > 0 ? SDL_GetError() : "empty");
        failed_.insert(texture->getId());
        return nullptr;
    }
    // Rotated and scaled sprites look jagged with nearest sampling.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_.emplace(texture->getId(), t);
    return t;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices,
                                std::size_t vertexCount, const std::uint16_t* indices,
                                std::size_t indexCount, BlendMode blend) {
    // Fewer than three indices make no triangle, and a clip with no area hides everything.
    if (clippedOut_ || vertexCount == 0 || indexCount < 3) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = textureFor(texture);
        // Going on with null would draw the shape in plain vertex colours, as if it had no
        // texture.
        if (!sdlTexture) return;
    }
    // One bad index would make SDL reject the whole batch, so the offending call is dropped
    // before it can spoil its neighbours.
    // A NaN or infinite corner (a broken file's numbers multiplied out) has no place on
    // the screen; some backends turn it into wild integers.
    for (std::size_t i = 0; i < vertexCount; ++i) {
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) ||
            !std::isfinite(vertices[i].u) || !std::isfinite(vertices[i].v)) {
            if (!warnedVertices_) {
                log("Renderer: a vertex that is not a finite number; call dropped");
                warnedVertices_ = true;
            }
            return;
        }
    }
    // Both checks finish before anything is appended, so a dropped call leaves the batch as it
    // was.
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            if (!warnedIndices_) {
                log("Renderer: triangle index %u beyond %zu vertices; call dropped",
                    unsigned(indices[i]), vertexCount);
                warnedIndices_ = true;
            }
            return;
        }
    }
    if (sdlTexture != batchTexture_ || blend != batchBlend_) {
        // Must come before the two assignments, since flush draws with the old texture and blend
        // mode.
        flush();
        batchTexture_ = sdlTexture;
        batchBlend_ = blend;
    }
    // Indices count from the start of their own call; with 4 vertices already in the batch, index
    // 2 becomes 6.
    const int base = static_cast<int>(vertices_.size());
    const float h = design_.height;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex out;
        out.position.x = v.x * sx_;
        out.position.y = (h - v.y) * sy_;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        vertices_.push_back(out);
    }
    // Leftover indices are cut, 8 becoming 6, because a partial triangle would shift the grouping
    // of every later one in the batch.
    const std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole; ++i) indices_.push_back(base + indices[i]);
}

void SdlRenderer::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    // SDL takes the blend mode from the texture when there is one and from the renderer's draw
    // state otherwise.
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, sdlBlend(batchBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(batchBlend_));
    }
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size())) != 0) {
        log("Renderer: SDL_RenderGeometry failed: %s", SDL_GetError());
    }
    // A failed batch is counted and discarded too, so it cannot be sent again.
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::pushClip(const Rect& designRect) {
    // Triangles already queued belong to the clip in force until now.
    flush();
    // Whole pixels that the design rectangle covers, in output space (y down); any size of
    // rectangle, infinite ones included, gives sound integers.
    PixelRect p = clipToPixels(designRect, design_.height, sx_, sy_);
    // A nested clip can only shrink: 50 to 150 inside 0 to 100 leaves 50 to 100.
    if (!clips_.empty()) {
        const SDL_Rect& top = clips_.back();
        p = intersectPixels(PixelRect{top.x, top.y, top.w, top.h}, p);
    }
    // Pushed even when empty, so that the matching popClip has an entry to remove.
    clips_.push_back(SDL_Rect{p.x, p.y, p.w, p.h});
    applyClip();
}

void SdlRenderer::popClip() {
    flush();
    if (clips_.empty()) {
        ENGINE_ASSERT(false, "popClip without a matching pushClip");
        // Calling pop_back on an empty vector is undefined, so an unmatched pop leaves the clips
        // alone.
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        clippedOut_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect& r = clips_.back();
    // SDL treats an empty clip rectangle as "no clipping", so nothing may be sent at all.
    clippedOut_ = r.w <= 0 || r.h <= 0;
    // For an empty clip SDL keeps its previous rectangle; that has no effect, as drawTriangles
    // drops calls until a later clip change or beginFrame sets it anew.
    if (!clippedOut_) SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace engine::sdl
