/*
 * Gathers textured triangles given in design points into batches and draws them with WebGL in the
 * order they came. A frame goes through beginFrame, drawTriangles between clip changes, and
 * endFrame; submit fills one shared batch, and flush sends it when texture, blending or clip must
 * change. An opaque picture over the whole canvas is held back for one step, so that it and a
 * second full-screen layer can be kept as one ready-made backdrop. The frame's clear is also put
 * off, since a batch that opens with such a picture needs none. Pictures are uploaded on first use
 * and dropped through the texture release hook.
 */
#include "engine/platform/web/WebRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/EdgeBleed.h"
#include "engine/render/Texture.h"

namespace engine::web {

namespace {

// The renderer that the static release hook reaches: set at the end of a successful init, cleared
// by that renderer's destructor.
WebRenderer* g_live = nullptr;

// A quad covering this share of the canvas is worth drawing only where its picture shows,
// when that is at most kSplitCoverage of the picture (the pieces cost triangles and a little
// work each draw; small sprites are not worth it).
constexpr float kLargeQuad = 0.125f;
constexpr float kSplitCoverage = 0.7f;

// Area of the upright box around four vertices, in square design points. For a turned quad this is
// more than the quad itself: a 100 x 100 square at 45 degrees counts as about 20000, not 10000.
float quadArea(const engine::Vertex* v) {
    const float x0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x});
    const float x1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
    const float y0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y});
    const float y1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
    return (x1 - x0) * (y1 - y0);
}

// uScale is 2 / design size, so design points land in GL's -1 to 1 range: with a design 960 wide,
// x = 480 gives 480 * 2 / 960 - 1 = 0, the middle.
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos * uScale - 1.0, 0.0, 1.0);
}
)";

// Texture coordinates in full precision where there is any: at half precision a coordinate
// near 1 is off by most of a texel across a 1920-pixel buffer.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 vUv;
#else
varying vec2 vUv;
#endif
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vUv) * vColor;
}
)";

// Returns 0 when the source does not compile, with the shader already deleted and the reason
// logged, so the caller has nothing to release for it.
GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        log("Renderer: shader does not compile: %s", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Needs a current GL context. The release hook is installed last, so an init that fails part way
// never becomes the live renderer.
bool WebRenderer::init(Size designSize) {
    design_ = designSize;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations must be bound before linking to take effect; beginFrame and drawBatch rely on the
    // numbers 0, 1 and 2.
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    // The shaders are still attached, so GL only marks them here and keeps them as long as the
    // program uses them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("Renderer: shader program does not link");
        return false;
    }
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    uScale_ = glGetUniformLocation(program_, "uScale");
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Untextured triangles sample one white pixel, so one shader draws both kinds.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this line the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    vertices_.reserve(8192);
    indices_.reserve(12288);
    g_live = this;
    Texture::setReleaseHook(&WebRenderer::onTextureReleased);
    return true;
}

// The hook is taken away only when it leads to this renderer; another one that has become live
// since keeps it.
WebRenderer::~WebRenderer() {
    if (g_live == this) {
        g_live = nullptr;
        Texture::setReleaseHook({});
    }
    for (auto& t : textures_) glDeleteTextures(1, &t.second.id);
    for (auto& b : backdrops_) {
        glDeleteTextures(1, &b.second.texture);
        glDeleteFramebuffers(1, &b.second.fbo);
    }
}

void WebRenderer::onTextureReleased(std::uint64_t id) {
    if (g_live) g_live->forget(id);
}

// Removes what is kept under this picture's id. Backdrops go before the picture's own texture,
// because they contain its pixels and would otherwise outlive it.
void WebRenderer::forget(std::uint64_t id) {
    failed_.erase(id);
    // A held layer of this picture is dropped without being drawn, so that releaseHeldLayer is not
    // left with a pointer to a released picture.
    if (held_ && held_->getId() == id) held_ = nullptr;
    // The key is (picture under, picture over), and a match on either side makes the backdrop
    // stale. dropBackdrop returns the next entry, so the loop goes on after an erase.
    for (auto b = backdrops_.begin(); b != backdrops_.end();) {
        if (b->first.first == id || b->first.second == id)
            b = dropBackdrop(b);
        else
            ++b;
    }
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // Triangles waiting in the batch refer to the GL texture by name alone, so they must be drawn
    // before it is deleted.
    if (batchTexture_ == it->second.id) flush();
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

// Resets the per-frame state and sets the GL state that drawBatch takes for granted: program,
// buffers, attribute arrays and texture unit. Width and height are in buffer pixels, while
// vertices stay in design points.
void WebRenderer::beginFrame(int width, int height, const Rgba& clear) {
    ++frame_;
    width_ = width;
    height_ = height;
    calls_ = 0;
    held_ = nullptr;
    clips_.clear();
    clippedOut_ = false;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The clear is only noted here. The first flush with triangles carries it out or skips it, and
    // endFrame does it when nothing was drawn.
    clear_ = clear;
    clearPending_ = true;
    batchCovers_ = false;
    glUseProgram(program_);
    glUniform1i(uTexture_, 0);
    glUniform2f(uScale_, 2.0f / design_.width, 2.0f / design_.height);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnable(GL_BLEND);
}

// The order matters: the held layer must join the batch before the flush, and only after the flush
// is it known whether a clear is still owed. An empty frame thus shows the clear colour instead of
// the previous picture.
void WebRenderer::endFrame() {
    releaseHeldLayer();
    flush();
    if (clearPending_) clearNow();
}

void WebRenderer::clearNow() {
    clearPending_ = false;
    // The whole buffer, whatever clip the batch is drawn under.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, clear_.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Disabling the scissor test leaves its rectangle as it was, so enabling it again is enough to
    // restore the clip.
    if (!clips_.empty()) glEnable(GL_SCISSOR_TEST);
}

// Uploads the picture now, so that its first draw finds it ready. This binds another texture,
// which does no harm to a waiting batch because drawBatch binds its own.
void WebRenderer::prepare(const Texture* texture) {
    if (texture) textureFor(texture);
}

// True for a quad with each vertex on a corner of the design area, showing the whole picture
// upright and untinted, with normal blending and no clip. With a 960 x 640 design, the vertex at
// (960, 640) must have u = 1 and v = 0. Whether the picture is opaque is left to drawTriangles.
bool WebRenderer::isFullScreenLayer(const Texture* texture, const Vertex* v, std::size_t n,
                                    std::size_t indexCount, BlendMode blend) const {
    if (!texture || n != 4 || indexCount != 6 || blend != BlendMode::Normal || !clips_.empty())
        return false;
    const float w = design_.width, h = design_.height;
    constexpr float kEps = 1e-3f;
    bool left = false, right = false, bottom = false, top = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Rgba& c = v[i].color;
        // Tinted or faded quads are refused because drawBackdrop writes plain white for its vertex
        // colours.
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return false;
        const bool atLeft = std::fabs(v[i].x) < kEps, atRight = std::fabs(v[i].x - w) < kEps;
        const bool atBottom = std::fabs(v[i].y) < kEps, atTop = std::fabs(v[i].y - h) < kEps;
        if (!(atLeft || atRight) || !(atBottom || atTop)) return false;
        // The whole picture, upright: u from 0 at the left, v from 0 at the top.
        if (std::fabs(v[i].u - (atRight ? 1.0f : 0.0f)) > kEps) return false;
        if (std::fabs(v[i].v - (atTop ? 0.0f : 1.0f)) > kEps) return false;
        left = left || atLeft;
        right = right || atRight;
        bottom = bottom || atBottom;
        top = top || atTop;
    }
    // All four sides must be touched, so a quad collapsed onto one edge does not pass.
    return left && right && bottom && top;
}

// Puts the held layer into the batch, from a backdrop of that single picture if possible,
// otherwise as an ordinary quad. It must run before anything else is drawn or the clip changes, or
// the layer would land out of order.
void WebRenderer::releaseHeldLayer() {
    if (!held_) return;
    const Texture* t = held_;
    held_ = nullptr;
    if (drawBackdrop(t, nullptr, nullptr, nullptr)) return;
    submit(t, heldVertices_, 4, heldIndices_, 6, BlendMode::Normal);
    // Opaque and over the whole canvas: when it opens the frame's first batch, nothing needs
    // clearing under it.
    if (clearPending_ && indices_.size() == 6) batchCovers_ = true;
}

// Finds the picture's GL texture, uploading it on first use. Returns null for a picture that
// cannot be uploaded; its id stays in failed_, so the message is logged once and not every frame,
// until forget removes it.
const WebRenderer::GpuTexture* WebRenderer::textureFor(const Texture* texture) {
    auto it = textures_.find(texture->getId());
    if (it != textures_.end()) return &it->second;
    if (failed_.count(texture->getId())) return nullptr;
    const int w = texture->getWidth(), h = texture->getHeight();
    // Four bytes per pixel are required exactly: a 2 x 3 picture needs 24. A shorter array would
    // make glTexImage2D read past its end.
    if (w <= 0 || h <= 0 || texture->getPixels().size() != std::size_t(w) * h * 4) {
        log("Renderer: cannot upload picture '%s' (%d x %d)", texture->getPath().c_str(), w, h);
        failed_.insert(texture->getId());
        return nullptr;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    const auto bled = bleedTransparentEdges(texture->getPixels(), w, h);
    const std::uint8_t* pixels = bled ? bled->data() : texture->getPixels().data();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // WebGL 1 cannot repeat or mip-map pictures of any size; clamping and linear filtering
    // work for every size and keep rotated sprites smooth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GpuTexture gpu;
    gpu.id = t;
    gpu.opaque = true;
    const auto& px = texture->getPixels();
    // Looks at the alpha bytes (3, 7, 11 and so on) of the picture's own pixels, not the bled
    // copy, and stops at the first that is not 255.
    for (std::size_t i = 3; i < px.size() && gpu.opaque; i += 4) gpu.opaque = px[i] == 255;
    // Compares picture pixels with design area: for a 960 x 640 design the limit is 0.125 * 614400
    // = 76800, which a 320 x 240 picture just reaches. Smaller pictures are measured in submit if
    // they are drawn large.
    if (!gpu.opaque && float(w) * float(h) >= kLargeQuad * design_.width * design_.height) {
        // Known before its first draw, which may be a scene's first frame.
        gpu.region = VisibleRegion::of(px.data(), w, h);
        gpu.regionKnown = true;
    }
    return &textures_.emplace(texture->getId(), gpu).first->second;
}

// Decides whether a call is held, merged or batched. An opaque full-screen layer waits for the
// next call; if that is a full-screen layer too, both become one backdrop, and if not, the held
// one goes into the batch first, which keeps the draw order.
void WebRenderer::drawTriangles(const Texture* texture, const Vertex* vertices,
                                std::size_t vertexCount, const std::uint16_t* indices,
                                std::size_t indexCount, BlendMode blend) {
    if (clippedOut_ || vertexCount == 0 || indexCount < 3) return;
    // The indices are checked here because a layer drawn into a backdrop does not pass through
    // submit, where other calls are checked.
    const bool layer = (cuts_ & kMergeLayers) &&
                       isFullScreenLayer(texture, vertices, vertexCount, indexCount, blend) &&
                       std::all_of(indices, indices + indexCount,
                                   [vertexCount](std::uint16_t i) { return i < vertexCount; });
    if (held_) {
        if (layer) {
            const Texture* under = held_;
            // Only the pointer is cleared: drawBackdrop still reads the lower layer's quad from
            // heldVertices_ and heldIndices_.
            held_ = nullptr;
            if (drawBackdrop(under, texture, vertices, indices)) return;
            // No backdrop could be made, so the lower layer is batched on its own and the new one
            // carries on below, where it may be held in turn.
            submit(under, heldVertices_, 4, heldIndices_, 6, BlendMode::Normal);
            if (clearPending_ && indices_.size() == 6) batchCovers_ = true;
        }
        releaseHeldLayer();
    }
    if (layer) {
        const GpuTexture* t = textureFor(texture);
        // Only an opaque picture may be the lower layer, since drawBackdrop draws it without
        // blending. Others go straight to submit.
        if (t && t->opaque) {
            held_ = texture;
            // Copied because the caller's arrays need not outlive this call, while the layer is
            // drawn in a later one.
            std::copy(vertices, vertices + 4, heldVertices_);
            std::copy(indices, indices + 6, heldIndices_);
            return;
        }
    }
    submit(texture, vertices, vertexCount, indices, indexCount, blend);
}

// Adds triangles to the batch, flushing first when texture, blend mode or opacity differ from what
// is waiting. A call whose picture cannot be uploaded is dropped.
void WebRenderer::submit(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                         const std::uint16_t* indices, std::size_t indexCount, BlendMode blend) {
    unsigned gl = white_;
    bool opaque = blend == BlendMode::Normal;
    if (texture) {
        const GpuTexture* t = textureFor(texture);
        if (!t) return;
        gl = t->id;
        opaque = opaque && t->opaque;
    }
    // An index out of range would, once base is added, point at vertices of another call in the
    // same batch. The whole call is dropped, and the message appears once per renderer.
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
    // One vertex that is not fully opaque is enough to need blending, even with an opaque picture.
    for (std::size_t i = 0; i < vertexCount && opaque; ++i) opaque = vertices[i].color.a == 255;
    // The test for empty pieces_ also ends the recursion: the inner call finds them filled, so it
    // neither splits again nor overwrites the arrays it is reading.
    if ((cuts_ & kVisiblePieces) && texture && !opaque && vertexCount == 4 && indexCount == 6 &&
        pieces_.empty()) {
        GpuTexture& t = textures_.find(texture->getId())->second;
        // A picture small in pixels but drawn large is measured at this point, once per upload,
        // since regionKnown then stays set.
        if (!t.regionKnown && quadArea(vertices) >= kLargeQuad * design_.width * design_.height) {
            t.region = VisibleRegion::of(texture->getPixels().data(), texture->getWidth(),
                                         texture->getHeight());
            t.regionKnown = true;
        }
        // A picture with 0.4 coverage is split, one with 0.8 is drawn whole. The whole quad is
        // also used when splitQuadByRegion returns false.
        if (t.regionKnown && t.region.coverage <= kSplitCoverage &&
            splitQuadByRegion(vertices, indices, t.region,
                              Rect(0, 0, design_.width, design_.height), pieces_, pieceIndices_)) {
            // Drawn piece by piece (nothing in it is split again).
            submit(texture, pieces_.data(), pieces_.size(), pieceIndices_.data(),
                   pieceIndices_.size(), blend);
            // Emptying pieces_ lets the next large quad be split.
            pieces_.clear();
            pieceIndices_.clear();
            return;
        }
    }
    // Indices have 16 bits, so a batch stops at 65535 vertices: 65530 waiting and 4 more still
    // fit, 65533 and 4 more start a new batch.
    if (gl != batchTexture_ || blend != batchBlend_ || opaque != batchOpaque_ ||
        vertices_.size() + vertexCount > 65535) {
        flush();
        batchTexture_ = gl;
        batchBlend_ = blend;
        batchOpaque_ = opaque;
    }
    // Indices count from the call's own first vertex; with 8 vertices waiting, its index 2 becomes
    // 10.
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        vertices_.push_back(
            GpuVertex{v.x, v.y, v.u, v.v, v.color.r, v.color.g, v.color.b, v.color.a});
    }
    // Leftover indices that make no full triangle are cut off (8 become 6); in a shared batch they
    // would join up with the next call's and shift its triangles.
    const std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole; ++i)
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
}

// Sends the batch to the canvas, settling the frame's clear first. With no triangles waiting the
// clear stays owed, so flushing early in a frame costs nothing.
void WebRenderer::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    if (clearPending_ && (!batchCovers_ || !(cuts_ & kSkipClear))) clearNow();
    clearPending_ = false;
    batchCovers_ = false;
    drawBatch();
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

// Draws the waiting arrays into whichever framebuffer is bound, without touching the arrays, the
// call count or the pending clear. That lets drawBackdrop use it for its own texture.
void WebRenderer::drawBatch() {
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    // Pictures hold straight (not premultiplied) alpha.
    if (batchOpaque_) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
    }
    if (batchBlend_ == BlendMode::Additive) {
        // Adds light to the colours and leaves the buffer's alpha unchanged.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Alpha has factors of its own so that an opaque buffer stays opaque: 0.5 drawn over 1
        // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GpuVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(std::uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    // The offsets 0, 8 and 16 must match GpuVertex: two floats of position, two of texture
    // coordinates, then four colour bytes, which GL_TRUE scales from 0-255 to 0-1.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(16));
    glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
}

// Deletes a backdrop, first drawing any batch that still uses its texture, and returns the entry
// after it.
std::map<WebRenderer::BackdropKey, WebRenderer::Backdrop>::iterator WebRenderer::dropBackdrop(
    std::map<BackdropKey, Backdrop>::iterator b) {
    if (batchTexture_ == b->second.texture) flush();
    glDeleteTextures(1, &b->second.texture);
    glDeleteFramebuffers(1, &b->second.fbo);
    return backdrops_.erase(b);
}

// Draws the held layer, with another over it if given, as one quad from a texture made once and
// reused while the pair and buffer size stay the same. The lower quad must still be in
// heldVertices_. On false nothing has been added to the batch, and the caller submits the layers
// itself.
bool WebRenderer::drawBackdrop(const Texture* under, const Texture* over,
                               const Vertex* overVertices, const std::uint16_t* overIndices) {
    if (backdropFailed_ || width_ <= 0 || height_ <= 0) return false;
    const GpuTexture* a = textureFor(under);
    const GpuTexture* b = over ? textureFor(over) : nullptr;
    if (!a || (over && !b)) return false;
    // A second id of 0 means no layer on top: picture 7 under 9 is kept as (7, 9), picture 7 alone
    // as (7, 0).
    const auto key = std::make_pair(under->getId(), over ? over->getId() : 0);
    auto it = backdrops_.find(key);
    // A backdrop is copied one texel to one pixel, so it is of no use once the buffer's size
    // changes and is made again.
    if (it != backdrops_.end() && (it->second.width != width_ || it->second.height != height_)) {
        dropBackdrop(it);
        it = backdrops_.end();
    }
    if (it == backdrops_.end()) {
        // Makes room by dropping the backdrop unused for longest: with last uses in frames 40, 12
        // and 57, the one from frame 12 goes.
        while (backdrops_.size() >= kBackdropsKept) {
            auto oldest = backdrops_.begin();
            for (auto o = backdrops_.begin(); o != backdrops_.end(); ++o)
                if (o->second.lastUse < oldest->second.lastUse) oldest = o;
            dropBackdrop(oldest);
        }
        // Whatever is pending goes to the screen first.
        flush();
        Backdrop made;
        // The same size as the canvas buffer, so the viewport set in beginFrame also fits the
        // texture.
        made.width = width_;
        made.height = height_;
        glGenTextures(1, &made.texture);
        glBindTexture(GL_TEXTURE_2D, made.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Read back texel for pixel: nothing to filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &made.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, made.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.texture,
                               0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("Renderer: cannot draw into a texture here; full-screen layers drawn one by one");
            // The canvas must be bound again before returning, or the layers the caller now
            // submits would go into the failed framebuffer. backdropFailed_ then stops further
            // attempts.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteTextures(1, &made.texture);
            glDeleteFramebuffers(1, &made.fbo);
            backdropFailed_ = true;
            return false;
        }
        // The layers exactly as a frame draws them (the opaque one without blending, the
        // other blended over it), at the buffer's own size: the same pixels, once.
        glDisable(GL_SCISSOR_TEST);
        // Takes the indices as they are, with no base added, so vertices_ must be empty before
        // each use.
        auto put = [this](const Vertex* v, const std::uint16_t* idx) {
            for (int k = 0; k < 4; ++k)
                vertices_.push_back(GpuVertex{v[k].x, v[k].y, v[k].u, v[k].v, 255, 255, 255, 255});
            indices_.assign(idx, idx + 6);
        };
        // The batch fields are set by hand and drawBatch is called directly, because flush would
        // settle the canvas's pending clear inside this texture.
        batchBlend_ = BlendMode::Normal;
        batchTexture_ = a->id;
        batchOpaque_ = true;
        put(heldVertices_, heldIndices_);
        drawBatch();
        vertices_.clear();
        indices_.clear();
        if (b) {
            batchTexture_ = b->id;
            batchOpaque_ = b->opaque;
            put(overVertices, overIndices);
            drawBatch();
            vertices_.clear();
            indices_.clear();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        applyClip();
        it = backdrops_.emplace(key, made).first;
    }
    it->second.lastUse = frame_;
    if (it->second.texture != batchTexture_ || batchBlend_ != BlendMode::Normal || !batchOpaque_ ||
        vertices_.size() + 4 > 65535) {
        flush();
        batchTexture_ = it->second.texture;
        batchBlend_ = BlendMode::Normal;
        batchOpaque_ = true;
    }
    // This opaque quad opens the frame's first batch and covers the canvas, so flush may leave out
    // the clear.
    if (clearPending_ && indices_.empty()) batchCovers_ = true;
    // One quad over the buffer; the texture's rows run bottom up, as the buffer's do.
    const float w = design_.width, h = design_.height;
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    vertices_.push_back(GpuVertex{0, 0, 0, 0, 255, 255, 255, 255});
    vertices_.push_back(GpuVertex{w, 0, 1, 0, 255, 255, 255, 255});
    vertices_.push_back(GpuVertex{0, h, 0, 1, 255, 255, 255, 255});
    vertices_.push_back(GpuVertex{w, h, 1, 1, 255, 255, 255, 255});
    for (std::uint16_t i : {0, 1, 2, 1, 3, 2})
        indices_.push_back(static_cast<std::uint16_t>(base + i));
    return true;
}

// Narrows drawing to a rectangle in design points. What is held or waiting belongs to the clip
// before, so it is drawn first.
void WebRenderer::pushClip(const Rect& designRect) {
    releaseHeldLayer();
    flush();
    const float sx = design_.width > 0 ? width_ / design_.width : 1;
    const float sy = design_.height > 0 ? height_ / design_.height : 1;
    // Design space and GL's window space both have y up.
    Rect r(std::floor(designRect.minX() * sx), std::floor(designRect.minY() * sy), 0, 0);
    // Edges are rounded outwards so that no partly covered pixel is lost: at scale 1.5, a span
    // from 1 to 3 becomes 1.5 to 4.5, then pixels 1 to 5, a width of 4.
    r.size.width = std::ceil(designRect.maxX() * sx) - r.origin.x;
    r.size.height = std::ceil(designRect.maxY() * sy) - r.origin.y;
    // Each entry is stored already cut to the one around it, so applyClip needs only the last.
    // Rectangles that do not meet get size 0: 0-100 with 150-200 gives max(0, 100 - 150) = 0.
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
        const float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

// Draws what was made under the inner clip before the outer one returns. On an empty stack it just
// leaves drawing unclipped.
void WebRenderer::popClip() {
    releaseHeldLayer();
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void WebRenderer::applyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        clippedOut_ = false;
        return;
    }
    const Rect& r = clips_.back();
    // With an empty clip, drawTriangles returns at once and nothing is batched for it.
    clippedOut_ = r.size.width <= 0 || r.size.height <= 0;
    glEnable(GL_SCISSOR_TEST);
    // The rectangle is already in buffer pixels. Sizes are kept at 0 or more because glScissor
    // refuses negative ones.
    glScissor(GLint(r.origin.x), GLint(r.origin.y), GLsizei(std::max(0.0f, r.size.width)),
              GLsizei(std::max(0.0f, r.size.height)));
}

}  // namespace engine::web
