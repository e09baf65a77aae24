#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A parent for many sprites of one picture, drawn together in as few renderer calls as
// their order and blend modes allow (one, for plain tiles). Every child must be a Sprite
// showing the batch's texture.
class SpriteBatch : public Node {
public:
    static SpriteBatch* create(const std::string& path, std::size_t capacity = 29);
    static SpriteBatch* createWithTexture(Texture* texture, std::size_t capacity = 29);

    bool initWithTexture(Texture* texture, std::size_t capacity);

    Texture* getTexture() const { return texture_.get(); }
    // How many sprites the batch expects; only sizes its vertex buffer up front.
    std::size_t getCapacity() const { return capacity_; }

    void visit(Renderer& renderer, const Transform2D& parentToWorld) override;

protected:
    SpriteBatch() = default;
    void onChildAdded(Node* child) override;

private:
    Retained<Texture> texture_;
    std::size_t capacity_ = 0;
    // The merged triangles of the last draw; kept so the next one reuses their memory.
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace engine
