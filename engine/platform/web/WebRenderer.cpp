#include "engine/platform/web/WebRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/EdgeBleed.h"
#include "engine/render/Texture.h"

namespace engine::web {

namespace {

WebRenderer* g_live = nullptr;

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

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vUv) * vColor;
}
)";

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

bool WebRenderer::init(Size designSize) {
    design_ = designSize;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    vertices_.reserve(8192);
    indices_.reserve(12288);
    g_live = this;
    Texture::setReleaseHook(&WebRenderer::onTextureReleased);
    return true;
}

WebRenderer::~WebRenderer() {
    if (g_live == this) {
        g_live = nullptr;
        Texture::setReleaseHook({});
    }
    for (auto& t : textures_) glDeleteTextures(1, &t.second.id);
    for (auto& c : composites_) glDeleteTextures(1, &c.second);
}

void WebRenderer::onTextureReleased(std::uint64_t id) {
    if (g_live) g_live->forget(id);
}

void WebRenderer::forget(std::uint64_t id) {
    failed_.erase(id);
    if (held_ && held_->getId() == id) held_ = nullptr;
    for (auto c = composites_.begin(); c != composites_.end();) {
        if (c->first.first == id || c->first.second == id) {
            if (batchTexture_ == c->second) flush();
            glDeleteTextures(1, &c->second);
            c = composites_.erase(c);
        } else {
            ++c;
        }
    }
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (batchTexture_ == it->second.id) flush();
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

void WebRenderer::beginFrame(int width, int height, const Rgba& clear) {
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
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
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

void WebRenderer::endFrame() {
    releaseHeldLayer();
    flush();
}

bool WebRenderer::isFullScreenLayer(const Texture* texture, const Vertex* v, std::size_t n,
                                    std::size_t indexCount, BlendMode blend) const {
    if (!texture || n != 4 || indexCount != 6 || blend != BlendMode::Normal || !clips_.empty())
        return false;
    const float w = design_.width, h = design_.height;
    constexpr float kEps = 1e-3f;
    bool left = false, right = false, bottom = false, top = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Rgba& c = v[i].color;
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
    return left && right && bottom && top;
}

void WebRenderer::releaseHeldLayer() {
    if (!held_) return;
    const Texture* t = held_;
    held_ = nullptr;
    submit(t, heldVertices_, 4, heldIndices_, 6, BlendMode::Normal);
}

unsigned WebRenderer::uploadPixels(const std::uint8_t* rgba, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

const WebRenderer::GpuTexture* WebRenderer::textureFor(const Texture* texture) {
    auto it = textures_.find(texture->getId());
    if (it != textures_.end()) return &it->second;
    if (failed_.count(texture->getId())) return nullptr;
    const int w = texture->getWidth(), h = texture->getHeight();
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
    for (std::size_t i = 3; i < px.size() && gpu.opaque; i += 4) gpu.opaque = px[i] == 255;
    return &textures_.emplace(texture->getId(), gpu).first->second;
}

void WebRenderer::drawTriangles(const Texture* texture, const Vertex* vertices,
                                std::size_t vertexCount, const std::uint16_t* indices,
                                std::size_t indexCount, BlendMode blend) {
    if (clippedOut_ || vertexCount == 0 || indexCount < 3) return;
    const bool layer = isFullScreenLayer(texture, vertices, vertexCount, indexCount, blend) &&
                       std::all_of(indices, indices + indexCount,
                                   [vertexCount](std::uint16_t i) { return i < vertexCount; });
    if (held_) {
        const Texture* under = held_;
        if (layer && texture->getWidth() == under->getWidth() &&
            texture->getHeight() == under->getHeight()) {
            const auto key = std::make_pair(under->getId(), texture->getId());
            auto it = composites_.find(key);
            if (it == composites_.end()) {
                // Straight alpha over an opaque picture, rounded as the blend unit does.
                const auto& a = under->getPixels();
                const auto& b = texture->getPixels();
                std::vector<std::uint8_t> out(a.size());
                for (std::size_t p = 0; p + 3 < a.size(); p += 4) {
                    const unsigned alpha = b[p + 3];
                    for (int k = 0; k < 3; ++k)
                        out[p + k] =
                            std::uint8_t((b[p + k] * alpha + a[p + k] * (255 - alpha) + 127) / 255);
                    out[p + 3] = 255;
                }
                it = composites_
                         .emplace(key, uploadPixels(out.data(), texture->getWidth(),
                                                    texture->getHeight()))
                         .first;
            }
            held_ = nullptr;
            if (it->second != batchTexture_ || batchBlend_ != BlendMode::Normal || !batchOpaque_ ||
                vertices_.size() + 4 > 65535) {
                flush();
                batchTexture_ = it->second;
                batchBlend_ = BlendMode::Normal;
                batchOpaque_ = true;
            }
            const auto base = static_cast<std::uint16_t>(vertices_.size());
            for (const Vertex& v : heldVertices_)
                vertices_.push_back(GpuVertex{v.x, v.y, v.u, v.v, 255, 255, 255, 255});
            for (std::uint16_t i : heldIndices_)
                indices_.push_back(static_cast<std::uint16_t>(base + i));
            return;
        }
        releaseHeldLayer();
    }
    if (layer) {
        const GpuTexture* t = textureFor(texture);
        if (t && t->opaque) {
            held_ = texture;
            std::copy(vertices, vertices + 4, heldVertices_);
            std::copy(indices, indices + 6, heldIndices_);
            return;
        }
    }
    submit(texture, vertices, vertexCount, indices, indexCount, blend);
}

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
    for (std::size_t i = 0; i < vertexCount && opaque; ++i) opaque = vertices[i].color.a == 255;
    if (gl != batchTexture_ || blend != batchBlend_ || opaque != batchOpaque_ ||
        vertices_.size() + vertexCount > 65535) {
        flush();
        batchTexture_ = gl;
        batchBlend_ = blend;
        batchOpaque_ = opaque;
    }
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        vertices_.push_back(
            GpuVertex{v.x, v.y, v.u, v.v, v.color.r, v.color.g, v.color.b, v.color.a});
    }
    const std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole; ++i)
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
}

void WebRenderer::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    // Pictures hold straight (not premultiplied) alpha.
    if (batchOpaque_) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
    }
    if (batchBlend_ == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GpuVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(std::uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(16));
    glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

void WebRenderer::pushClip(const Rect& designRect) {
    releaseHeldLayer();
    flush();
    const float sx = design_.width > 0 ? width_ / design_.width : 1;
    const float sy = design_.height > 0 ? height_ / design_.height : 1;
    // Design space and GL's window space both have y up.
    Rect r(std::floor(designRect.minX() * sx), std::floor(designRect.minY() * sy), 0, 0);
    r.size.width = std::ceil(designRect.maxX() * sx) - r.origin.x;
    r.size.height = std::ceil(designRect.maxY() * sy) - r.origin.y;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
        const float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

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
    clippedOut_ = r.size.width <= 0 || r.size.height <= 0;
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(r.origin.x), GLint(r.origin.y), GLsizei(std::max(0.0f, r.size.width)),
              GLsizei(std::max(0.0f, r.size.height)));
}

}  // namespace engine::web
