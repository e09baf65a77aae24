#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

// One glyph of a bitmap font, in the page picture's pixels (y down from its top).
struct BitmapGlyph {
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

// A bitmap font read from the text form of the BMFont descriptor (.fnt). A file that is
// truncated or garbled logs what is wrong and yields an empty font, which draws nothing.
class BitmapFont : public Object {
public:
    // Parses descriptor text; `name` only labels log lines. Never null.
    static BitmapFont* parse(const std::string& text, const std::string& name);
    // Loads, parses and caches by path; page pictures are found beside the file. Never null.
    static BitmapFont* load(const std::string& fntPath);
    static void purgeCache();
    // Drops the fonts no label holds any more (their page pictures can then go from the
    // texture cache). The director calls it after a scene switch has freed the old scene.
    // Returns how many were dropped.
    static std::size_t purgeUnusedCache();
    static std::size_t cacheSize();

    bool isEmpty() const { return glyphs_.empty(); }
    const std::string& getFace() const { return face_; }
    int getSize() const { return size_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    int getScaleW() const { return scaleW_; }
    int getScaleH() const { return scaleH_; }
    // Page picture file names as the descriptor writes them, by page id.
    const std::vector<std::string>& getPages() const { return pages_; }
    std::size_t getGlyphCount() const { return glyphs_.size(); }
    const BitmapGlyph* glyph(int codepoint) const;
    int kerning(int first, int second) const;
    // The page picture (through the texture cache), or null for a page the font lacks.
    Texture* pageTexture(int page);

    // True the first time a missing code point is reported, so each is logged once.
    bool noteMissing(int codepoint) { return missing_.insert(codepoint).second; }
    const std::string& getName() const { return name_; }

private:
    BitmapFont() = default;
    bool parseText(const std::string& text);
    void clear();

    std::string name_;
    std::string directory_;  // of the .fnt, with a trailing '/' (or empty)
    std::string face_;
    int size_ = 0, lineHeight_ = 0, base_ = 0, scaleW_ = 0, scaleH_ = 0;
    std::vector<std::string> pages_;
    std::vector<Retained<Texture>> pageTextures_;
    std::unordered_map<int, BitmapGlyph> glyphs_;
    std::map<std::pair<int, int>, int> kernings_;
    std::set<int> missing_;
};

}  // namespace engine
