/*
 * Turns a text font descriptor into tables of glyphs, kernings and pages, and keeps loaded fonts
 * in a cache by path. Loading looks in the cache, reads the file and parses it line by line; a
 * failure at any line empties the tables, so users see a complete font or an empty one. Page
 * pictures are not touched then: each is fetched on first use, from the folder recorded while
 * loading. The cache holds one reference to each font, and purging gives that up, so a font still
 * in use elsewhere lives on.
 */
#include "engine/scene/BitmapFont.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {

// One descriptor line: a tag and its key=value pairs, values optionally in double quotes.
struct Line {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> pairs;
    // Pairs read before the fault stay in `pairs`, so check this before using them.
    bool malformed = false;

    // The first of several equal keys wins. The pointer is valid only as long as this line is.
    const std::string* find(const std::string& key) const {
        for (const auto& p : pairs) {
            if (p.first == key) return &p.second;
        }
        return nullptr;
    }
};

// `page id=0 file="a b.png"` gives the tag page and the pairs id, 0 and file, a b.png. A carriage
// return counts as space, so files with Windows line ends read the same. There are no escapes: the
// next double quote ends a quoted value.
Line splitLine(const std::string& s) {
    Line line;
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto skipSpace = [&] {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    };
    skipSpace();
    while (i < n && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') line.tag += s[i++];
    for (;;) {
        skipSpace();
        if (i >= n) break;
        std::string key, value;
        while (i < n && s[i] != '=' && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') key += s[i++];
        if (i >= n || s[i] != '=') {
            line.malformed = true;  // a bare word, or a pair cut short
            break;
        }
        ++i;
        if (i < n && s[i] == '"') {
            ++i;
            while (i < n && s[i] != '"') value += s[i++];
            if (i >= n) {
                line.malformed = true;  // unterminated string
                break;
            }
            ++i;
        } else {
            while (i < n && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') value += s[i++];
        }
        line.pairs.emplace_back(std::move(key), std::move(value));
    }
    return line;
}

// The whole text must be a decimal number: "12px" stops at the p and fails. On failure `out` keeps
// its value, which lets callers set a default first.
bool toInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    // `strtol` sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The int range is tested separately because long is wider than int on some platforms.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

// The map is never deleted, so no font is released during static destruction at exit.
std::unordered_map<std::string, Retained<BitmapFont>>& cache() {
    static auto* c = new std::unordered_map<std::string, Retained<BitmapFont>>();
    return *c;
}

}  // namespace

// A failed parse leaves the tables half filled, hence the clear. The font is returned
// autoreleased, so a caller that keeps it must retain it.
BitmapFont* BitmapFont::parse(const std::string& text, const std::string& name) {
    auto* f = new BitmapFont();
    f->name_ = name;
    if (!f->parseText(text)) f->clear();
    return autoreleased(f);
}

BitmapFont* BitmapFont::load(const std::string& fntPath) {
    auto it = cache().find(fntPath);
    if (it != cache().end()) return it->second.get();
    const std::string full = Files::shared().fullPath(fntPath);
    BitmapFont* f = nullptr;
    Files::ReadStatus status;
    const std::string text = Files::shared().readText(full, Files::kMaxTextAssetBytes, &status);
    if (status != Files::ReadStatus::Ok) {
        // Files has logged every failure but a missing file.
        if (status == Files::ReadStatus::Missing)
            log("Bitmap font '%s' not found; its labels stay empty", fntPath.c_str());
        f = autoreleased(new BitmapFont());
        f->name_ = fntPath;
    } else {
        f = parse(text, fntPath);
    }
    // "fonts/big.fnt" gives "fonts/", and a bare "big.fnt" gives an empty directory.
    const auto slash = fntPath.find_last_of('/');
    f->directory_ = slash == std::string::npos ? "" : fntPath.substr(0, slash + 1);
    // Empty fonts from failed loads are cached too, so a missing file is looked for and logged
    // once until a purge.
    cache()[fntPath].reset(f);
    return f;
}

void BitmapFont::purgeCache() {
    std::unordered_map<std::string, Retained<BitmapFont>> old;
    // Swapping first leaves the cache already empty when the fonts are released at the end of the
    // function.
    old.swap(cache());
}

std::size_t BitmapFont::purgeUnusedCache() {
    std::vector<Retained<BitmapFont>> dropped;  // released after the map is consistent
    for (auto it = cache().begin(); it != cache().end();) {
        // A count of 1 means the cache is the only holder.
        if (it->second && it->second->referenceCount() == 1) {
            dropped.push_back(std::move(it->second));
            it = cache().erase(it);
        } else {
            ++it;
        }
    }
    return dropped.size();
}

std::size_t BitmapFont::cacheSize() {
    return cache().size();
}

// The name and directory stay, so later log lines can still say which font is empty.
void BitmapFont::clear() {
    face_.clear();
    size_ = lineHeight_ = base_ = scaleW_ = scaleH_ = 0;
    pages_.clear();
    glyphs_.clear();
    kernings_.clear();
}

// Fills the members as it goes and returns false at the first fault, leaving the cleanup to
// `parse`. 'common' must come before 'page' and 'char', which are checked against its page count
// and size; the 'chars' and 'kernings' counts can stand anywhere, as they are compared at the end.
bool BitmapFont::parseText(const std::string& text) {
    if (text.empty()) {
        if (!name_.empty()) log("Bitmap font '%s' is empty", name_.c_str());
        return false;
    }
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool haveCommon = false;
    // -1 means not declared.
    int declaredPages = -1, declaredChars = -1, declaredKernings = -1;
    int charLines = 0, kerningLines = 0;
    const char* nm = name_.c_str();

    auto fail = [&](const char* what) {
        log("Bitmap font '%s' line %d: %s; the font is left empty", nm, lineNo, what);
        return false;
    };
    // False both for a missing key and for a value that is not an int.
    auto need = [&](const Line& l, const char* key, int& out) {
        const std::string* v = l.find(key);
        return v != nullptr && toInt(*v, out);
    };

    while (std::getline(in, raw)) {
        ++lineNo;
        const Line l = splitLine(raw);
        if (l.tag.empty()) continue;
        if (l.malformed) return fail("malformed key=value pair");
        if (l.tag == "info") {
            if (const auto* face = l.find("face")) face_ = *face;
            // The result is ignored: a bad size leaves 0 and does not fail the font.
            if (const auto* sz = l.find("size")) toInt(*sz, size_);
        } else if (l.tag == "common") {
            // A second one could shrink the page count or the page size under pages and
            // glyphs already checked against the first.
            if (haveCommon) return fail("a second 'common' line");
            if (!need(l, "lineHeight", lineHeight_) || lineHeight_ <= 0) {
                return fail("'common' needs a positive lineHeight");
            }
            // Base is optional and falls back to the line height.
            if (!need(l, "base", base_)) base_ = lineHeight_;
            if (!need(l, "scaleW", scaleW_) || !need(l, "scaleH", scaleH_) || scaleW_ <= 0 ||
                scaleH_ <= 0) {
                return fail("'common' needs positive scaleW and scaleH");
            }
            if (!need(l, "pages", declaredPages) || declaredPages <= 0 || declaredPages > 64) {
                return fail("'common' needs a page count from 1 to 64");
            }
            haveCommon = true;
        } else if (l.tag == "page") {
            int id = -1;
            const std::string* file = l.find("file");
            if (!haveCommon) return fail("'page' before 'common'");
            if (!need(l, "id", id) || id < 0 || id >= declaredPages || !file || file->empty()) {
                return fail("'page' needs an id below the page count and a file");
            }
            // Pages may come in any order: id 2 first makes three entries, with 0 and 1 empty
            // until their own lines fill them. The check after the loop catches those left empty.
            if (pages_.size() <= std::size_t(id)) pages_.resize(std::size_t(id) + 1);
            pages_[std::size_t(id)] = *file;
        } else if (l.tag == "chars") {
            if (!need(l, "count", declaredChars) || declaredChars < 0) {
                return fail("'chars' needs a count");
            }
        } else if (l.tag == "char") {
            if (!haveCommon) return fail("'char' before 'common'");
            BitmapGlyph g;
            if (!need(l, "id", g.id) || !need(l, "x", g.x) || !need(l, "y", g.y) ||
                !need(l, "width", g.width) || !need(l, "height", g.height) ||
                !need(l, "xoffset", g.xoffset) || !need(l, "yoffset", g.yoffset) ||
                !need(l, "xadvance", g.xadvance) || !need(l, "page", g.page)) {
                // A line cut short would otherwise pass with a wrong advance or offset.
                return fail(
                    "'char' lacks one of id x y width height xoffset yoffset xadvance page");
            }
            if (g.page < 0 || g.page >= declaredPages)
                return fail("'char' on a page the font lacks");
            // Wide sums: a hostile file's huge x plus width must not overflow.
            if (g.width < 0 || g.height < 0 || g.x < 0 || g.y < 0 ||
                std::int64_t(g.x) + g.width > scaleW_ || std::int64_t(g.y) + g.height > scaleH_) {
                return fail("'char' rectangle lies outside the page");
            }
            // A repeated id replaces the earlier glyph, yet each line is counted, so the total
            // still matches a declared count of lines.
            glyphs_[g.id] = g;
            ++charLines;
        } else if (l.tag == "kernings") {
            if (!need(l, "count", declaredKernings) || declaredKernings < 0) {
                return fail("'kernings' needs a count");
            }
        } else if (l.tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!need(l, "first", first) || !need(l, "second", second) ||
                !need(l, "amount", amount)) {
                return fail("'kerning' needs first, second and amount");
            }
            kernings_[{first, second}] = amount;
            ++kerningLines;
        }
        // Other tags are not ours to judge.
    }
    if (!haveCommon) return fail("no 'common' line");
    // Every page id below the count needs its file.
    bool allPages = pages_.size() == std::size_t(declaredPages);
    for (const auto& p : pages_) allPages = allPages && !p.empty();
    if (!allPages) return fail("a page declared by 'common' has no 'page' line with a file");
    // A file cut short loses its last lines; the declared counts tell.
    if (declaredChars > charLines)
        return fail("fewer 'char' lines than 'chars' declares (truncated?)");
    // Extra lines pass; only a shortfall fails. An undeclared count of -1 is below any number of
    // lines read.
    if (declaredKernings > kerningLines) {
        return fail("fewer 'kerning' lines than 'kernings' declares (truncated?)");
    }
    if (glyphs_.empty()) return fail("no glyphs");
    return true;
}

const BitmapGlyph* BitmapFont::glyph(int codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// The order of the pair matters: A then V is a different entry from V then A. A pair not listed
// kerns by 0.
int BitmapFont::kerning(int first, int second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

// Slots are made on first use, one per page. If the texture cache gives null the slot stays empty,
// so the next call asks again.
Texture* BitmapFont::pageTexture(int page) {
    if (page < 0 || std::size_t(page) >= pages_.size()) return nullptr;
    if (pageTextures_.size() < pages_.size()) pageTextures_.resize(pages_.size());
    auto& slot = pageTextures_[std::size_t(page)];
    if (!slot) slot.reset(TextureCache::shared().get(directory_ + pages_[std::size_t(page)]));
    return slot.get();
}

}  // namespace engine
