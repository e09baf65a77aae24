// UI layouts loaded and drawn: every widget built from the input, its text rasterised with
// the game's TrueType font, the tree drawn (clips included) and touched.
#include "FuzzSupport.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::ui::Widget* root = engine::ui::LayoutReader::loadFromString(text, "fuzz")) {
        // Layout transforms multiply freely (a scale of 1e30 in a scale of 1e30): the SDL
        // renderer drops non-finite corners, so here only indices and clips are checked.
        fuzz::CheckingRenderer r(false);
        root->retain();
        root->visit(r, engine::Transform2D::identity());
        if (r.depth != 0) __builtin_trap();
        root->findByName<engine::ui::Widget>("x");
        root->release();
    }
    fuzz::endInput();
    return 0;
}
