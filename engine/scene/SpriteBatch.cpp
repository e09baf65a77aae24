/*
 * Draws a sub-tree of sprites with few renderer calls. visit() wraps the real renderer in a
 * merging one for a single traversal; the children draw into it as usual, and their triangles
 * collect in buffers owned by the batch node. Collected triangles go out when the texture, blend
 * mode or clip changes or the vertex limit would be passed, and the remainder goes out when the
 * wrapper is destroyed. Draw order is kept throughout.
 */
#include "engine/scene/SpriteBatch.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Sits between the batch's sub-tree and the real renderer and merges consecutive calls
// with the same texture and blend mode into one.
// The buffers are the batch's own, kept from frame to frame: a steady frame allocates nothing.
class MergingRenderer : public Renderer {
public:
    MergingRenderer(Renderer& out, std::vector<Vertex>& vertices,
                    std::vector<std::uint16_t>& indices)
        : out_(out), vertices_(vertices), indices_(indices) {
        vertices_.clear();
        indices_.clear();
    }
    // Sends the last run of triangles, which no later call would push out.
    ~MergingRenderer() override { flush(); }

    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount,
                       BlendMode blend) override {
        if (vertexCount == 0 || indexCount == 0) return;
        // texture_ and blend_ describe the waiting triangles, so they are compared only when there
        // are some.
        if (!indices_.empty() && (texture != texture_ || blend != blend_ ||
                                  vertices_.size() + vertexCount > kMaxVertices)) {
            flush();
        }
        // A call too big for the buffer is passed on unmerged. This comes after the flush above,
        // so earlier triangles are still drawn first.
        if (vertexCount > kMaxVertices) {
            out_.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
            return;
        }
        texture_ = texture;
        blend_ = blend;
        // Each call numbers its vertices from 0, so its indices are shifted by what is already
        // stored: a second quad's 0, 1, 2, 1, 3, 2 becomes 4, 5, 6, 5, 7, 6.
        const auto base = std::uint16_t(vertices_.size());
        vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
        for (std::size_t i = 0; i < indexCount; ++i) {
            indices_.push_back(std::uint16_t(base + indices[i]));
        }
    }
    void pushClip(const Rect& r) override {
        // The waiting triangles belong to the clip in force until now, so they must leave before
        // it changes.
        flush();
        out_.pushClip(r);
    }
    void popClip() override {
        flush();
        out_.popClip();
    }
    void flush() {
        if (indices_.empty()) return;
        out_.drawTriangles(texture_, vertices_.data(), vertices_.size(), indices_.data(),
                           indices_.size(), blend_);
        vertices_.clear();
        indices_.clear();
    }

private:
    // Keeps the highest index at 65534, within the 16-bit index type.
    static constexpr std::size_t kMaxVertices = 65535;
    Renderer& out_;
    std::vector<Vertex>& vertices_;
    std::vector<std::uint16_t>& indices_;
    const Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace

SpriteBatch* SpriteBatch::create(const std::string& path, std::size_t capacity) {
    return createWithTexture(TextureCache::shared().get(path), capacity);
}

SpriteBatch* SpriteBatch::createWithTexture(Texture* texture, std::size_t capacity) {
    auto* b = new SpriteBatch();
    if (!b->initWithTexture(texture, capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool SpriteBatch::initWithTexture(Texture* texture, std::size_t capacity) {
    if (!Node::init()) return false;
    ENGINE_ASSERT(texture != nullptr, "sprite batch needs a texture");
    texture_.reset(texture);
    capacity_ = capacity;
    // A quad takes four vertices and six indices, so a capacity of 29 reserves 116 and 174. More
    // sprites than that simply make the vectors grow.
    vertices_.reserve(capacity * 4);
    indices_.reserve(capacity * 6);
    return true;
}

void SpriteBatch::onChildAdded(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    ENGINE_ASSERT(sprite != nullptr, "a sprite batch holds only sprites");
    // Null is let through here because the assertion above already reports it, and getTexture()
    // must not be called on it.
    ENGINE_ASSERT(sprite == nullptr || sprite->getTexture() == texture_.get(),
                  "a sprite in a batch must show the batch's texture");
}

void SpriteBatch::visit(Renderer& renderer, const Transform2D& parentToWorld) {
    if (!isVisible()) return;
    // The wrapper has to live until the whole sub-tree has been visited; leaving this function
    // destroys it and so flushes.
    MergingRenderer merged(renderer, vertices_, indices_);
    Node::visit(merged, parentToWorld);
}

}  // namespace engine
