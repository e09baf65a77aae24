#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// The pixels of an output `width` x `height` pixels that a stream of draws covers, split into
// those written without blending (an opaque picture, fully opaque, normal blend) and those
// blended, per picture: what a fill-bound renderer (a software WebGL, a phone's GPU at its
// screen's density) pays for each frame. Triangles are clipped to the output and to the clip
// rectangles; overlapping triangles count once each, as a rasteriser fills them.
class FillMeter : public Renderer {
public:
    FillMeter(Size design, int width, int height);

    struct Layer {
        std::string name;  // the picture's path; "(colour)" for untextured triangles
        BlendMode blend = BlendMode::Normal;
        double opaquePixels = 0, blendedPixels = 0;
        std::size_t calls = 0, triangles = 0;
    };

    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount,
                       BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    // Layers in the order each was first drawn.
    const std::vector<Layer>& layers() const { return layers_; }
    double opaquePixels() const;
    double blendedPixels() const;
    double screenPixels() const { return double(width_) * height_; }
    // Forgets the counts (the pictures' opacity stays known).
    void reset();

    // Every pixel of the picture has alpha 255.
    static bool isOpaquePicture(const Texture& texture);

private:
    bool opaque(const Texture* texture);
    Size design_;
    int width_, height_;
    std::vector<Rect> clips_;  // design space, intersected
    std::vector<Layer> layers_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::unordered_map<std::uint64_t, bool> opaque_;
};

// The area of a triangle's part inside `box` (design units squared).
double clippedTriangleArea(const Vec2& a, const Vec2& b, const Vec2& c, const Rect& box);

}  // namespace engine
