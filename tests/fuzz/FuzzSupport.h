#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace fuzz {

// Once per process: quiet logs, a private writable directory, res/ on the search path, a
// decoder that makes every picture a small white square (so drawing has something to do)
// and, when `withText`, the TrueType rasteriser on the game's font.
void setUp(bool withText = false);
// The private writable directory, ending in '/'.
const std::string& writableDir();
// Writes bytes to a file (truncating); aborts when it cannot, which is the harness's fault.
void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size);
// Per input: drains the release pool and drops every cache an input can fill, so memory
// stays flat across millions of inputs.
void endInput();

// A renderer that checks what reaches it: every index inside its call's vertices, and (when
// `finiteOnly`) every vertex a finite number. A breach aborts, which libFuzzer reports.
class CheckingRenderer : public engine::Renderer {
public:
    explicit CheckingRenderer(bool finiteOnly) : finiteOnly_(finiteOnly) {}
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount, engine::BlendMode blend) override;
    void pushClip(const engine::Rect& rect) override;
    void popClip() override;
    std::size_t calls = 0;
    int depth = 0;

private:
    bool finiteOnly_;
};

}  // namespace fuzz
