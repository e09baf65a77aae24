// BMFont descriptors: parsed, then a label of the font's own characters (and some it
// lacks) laid out plain, wrapped and aligned, and drawn.
#include "FuzzSupport.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapTextLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BitmapFont* font = engine::BitmapFont::parse(text, "fuzz.fnt");
    if (!font->isEmpty()) {
        font->retain();
        fuzz::CheckingRenderer r(true);
        const char* samples[] = {"0123456789", "A B C\nX*/ 12", "",
                                 "\xe4\xb8\xad\xe6\x96\x87 wide"};
        for (const char* s : samples) {
            engine::BitmapTextLabel* l =
                engine::BitmapTextLabel::createWithFont(s, font, engine::TextHAlign::Center, 40);
            if (!l) continue;
            l->draw(r, engine::Transform2D::identity());
            l->setMaxLineWidth(0);
            l->setAlignment(engine::TextHAlign::Right);
            l->draw(r, engine::Transform2D::identity());
        }
        font->release();
    }
    fuzz::endInput();
    return 0;
}
