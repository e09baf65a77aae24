/*
 * Builds a tree of widgets from a JSON layout. load reads the file and hands its text to
 * loadFromString, which checks the document's type and root and lets Reader::build make each
 * widget, apply the keys of its kind through kindKeys and the shared ones through common, then
 * recurse into its children. The small readers check one key each: a missing key leaves the
 * caller's preset value, a wrong one records an error and returns false. That false travels up as
 * a null widget, so a layout loads whole or not at all.
 */
#include "engine/ui/LayoutReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/ui/AtlasText.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace engine::ui {

using nlohmann::json;

namespace {

// A JSON number that fits a float. A double past float's range would become infinity (and
// the narrowing itself is undefined), so it is refused, as is anything non-finite.
bool toFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The test is made on the double: 1e39 is finite there but beyond float's maximum of about
    // 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Reads one file, stopping at the first fault; `where` says which widget it is in.
class Reader {
public:
    // Empty until a fault is found; loadFromString prints it when build returns null.
    std::string error;

    Widget* build(const json& node, const std::string& where, int depth = 0);

private:
    // Keeps the first message only and returns false, so a caller can report and leave in one
    // statement and no later report replaces the original one.
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    bool number(const json& o, const char* key, float& out, const std::string& where);
    bool integer(const json& o, const char* key, int& out, const std::string& where);
    bool boolean(const json& o, const char* key, bool& out, const std::string& where);
    bool text(const json& o, const char* key, std::string& out, const std::string& where);
    bool pair(const json& o, const char* key, float& x, float& y, const std::string& where);
    bool colour(const json& o, const char* key, Rgba& out, bool& present, const std::string& where);
    bool insets(const json& o, CapInsets& out, bool& present, const std::string& where);
    bool common(Widget* w, const json& o, const std::string& where);
    bool kindKeys(Widget* w, const json& o, const std::string& where);
};

// A missing key counts as success and leaves out as it was, so callers set the default first: a
// fontSize preset to 24 stays 24 when the file has none. The other readers work the same way.
bool Reader::number(const json& o, const char* key, float& out, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!toFloat(*it, out))
        return fail(where, std::string("\"") + key + "\" must be a number within float's range");
    return true;
}

// Goes through double, so 3.0 is accepted as 3; the limit is exclusive, which makes 2147483646 the
// largest whole number read.
bool Reader::integer(const json& o, const char* key, int& out, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    // Past int's range the cast would be undefined; no sane tag or size gets near it.
    if (!it->is_number() || !(std::fabs(it->get<double>()) < 2147483647.0))
        return fail(where, std::string("\"") + key + "\" must be a whole number in int's range");
    out = static_cast<int>(it->get<double>());
    return true;
}

bool Reader::boolean(const json& o, const char* key, bool& out, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_boolean()) return fail(where, std::string("\"") + key + "\" must be true or false");
    out = it->get<bool>();
    return true;
}

bool Reader::text(const json& o, const char* key, std::string& out, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_string()) return fail(where, std::string("\"") + key + "\" must be a string");
    out = it->get<std::string>();
    return true;
}

bool Reader::pair(const json& o, const char* key, float& x, float& y, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    // Read into temporaries: with [5, "a"] the first number converts and the second does not, and
    // x must not change alone.
    float a = 0, b = 0;
    if (it->is_array() && it->size() == 2 && toFloat((*it)[0], a) && toFloat((*it)[1], b)) {
        x = a;
        y = b;
        return true;
    }
    return fail(
        where, std::string("\"") + key + "\" must be an array of two numbers within float's range");
}

// present lets a caller tell a missing colour from one that equals the preset, so a widget is
// tinted only when the file asks for it. Three components leave alpha at 255.
bool Reader::colour(const json& o, const char* key, Rgba& out, bool& present,
                    const std::string& where) {
    present = false;
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_array() || it->size() < 3 || it->size() > 4)
        return fail(where, std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a]");
    std::uint8_t c[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& v = (*it)[i];
        // Checked before the cast below, since a double such as 300 has no defined value as a
        // byte.
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 255)
            return fail(where, std::string("\"") + key + "\" components must be 0 to 255");
        c[i] = static_cast<std::uint8_t>(v.get<double>());
    }
    out = Rgba(c[0], c[1], c[2], c[3]);
    present = true;
    return true;
}

bool Reader::insets(const json& o, CapInsets& out, bool& present, const std::string& where) {
    present = false;
    auto it = o.find("capInsets");
    if (it == o.end()) return true;
    if (!it->is_array() || it->size() != 4)
        return fail(where, "\"capInsets\" must be [left, top, right, bottom]");
    float v[4];
    for (std::size_t i = 0; i < 4; ++i)
        if (!toFloat((*it)[i], v[i]))
            return fail(where, "\"capInsets\" must hold numbers within float's range");
    out = CapInsets{v[0], v[1], v[2], v[3]};
    present = true;
    return true;
}

// Applies the keys that all kinds share. Anchor and touch start from the widget's own values, so a
// Button stays touchable when the file is silent; name, tag, position, rotation, opacity and
// visibility start from fixed defaults and are set even when absent.
bool Reader::common(Widget* w, const json& o, const std::string& where) {
    std::string name;
    int tag = -1;
    float x = 0, y = 0, ax = w->getAnchorPoint().x, ay = w->getAnchorPoint().y;
    float rotation = 0;
    int opacity = 255;
    bool visible = true, touch = w->isTouchEnabled();
    if (!text(o, "name", name, where) || !integer(o, "tag", tag, where) ||
        !pair(o, "position", x, y, where) || !pair(o, "anchor", ax, ay, where) ||
        !number(o, "rotation", rotation, where) || !integer(o, "opacity", opacity, where) ||
        !boolean(o, "visible", visible, where) || !boolean(o, "touchEnabled", touch, where))
        return false;
    // Handled apart from the others because it has two forms: 2 scales both axes by 2, [2, 3] each
    // by its own factor. Without the key the widget's scale is untouched.
    auto scale = o.find("scale");
    if (scale != o.end()) {
        float sx = 1, sy = 1;
        if (scale->is_number()) {
            if (!toFloat(*scale, sx))
                return fail(where, "\"scale\" must be a number within float's range");
            sy = sx;
        } else if (!pair(o, "scale", sx, sy, where)) {
            return false;
        }
        w->setScale(sx, sy);
    }
    w->setName(name);
    w->setTag(tag);
    w->setPosition(x, y);
    w->setAnchorPoint(Vec2(ax, ay));
    w->setRotation(rotation);
    // Clamped while still an int: 300 becomes 255, where the cast alone would wrap it to 44.
    w->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)));
    w->setVisible(visible);
    w->setTouchEnabled(touch);
    return true;
}

// Reads the keys that several kinds use, then finds the widget's class with dynamic_cast and reads
// that class's own. The first group is checked for every kind, so a malformed "capInsets" fails
// the layout even on a widget that has no use for it.
bool Reader::kindKeys(Widget* w, const json& o, const std::string& where) {
    float sw = 0, sh = 0;
    const bool hasSize = o.contains("size");
    if (!pair(o, "size", sw, sh, where)) return false;
    const Size size(sw, sh);
    Rgba colour;
    bool hasColour = false;
    if (!this->colour(o, "color", colour, hasColour, where)) return false;
    bool scale9 = false, hasInsets = false;
    CapInsets caps;
    if (!boolean(o, "scale9", scale9, where) || !insets(o, caps, hasInsets, where)) return false;

    if (auto* sv = dynamic_cast<ScrollView*>(w)) {
        if (!hasSize) return fail(where, "a ScrollView needs \"size\"");
        // Without "innerSize" the scrolled area is exactly as large as the visible one.
        float iw = sw, ih = sh;
        bool bounce = true;
        std::string direction = "vertical";
        if (!pair(o, "innerSize", iw, ih, where) || !boolean(o, "bounce", bounce, where) ||
            !text(o, "direction", direction, where))
            return false;
        if (direction != "vertical" && direction != "none")
            return fail(where, "\"direction\" must be \"vertical\" or \"none\"");
        sv->setContentSize(size);
        sv->setInnerContainerSize(Size(iw, ih));
        sv->setBounceEnabled(bounce);
        sv->setDirection(direction == "none" ? ScrollDirection::None : ScrollDirection::Vertical);
    }
    // A plain if, not an else: a ScrollView that is also a Panel comes through here for its
    // background keys.
    if (auto* p = dynamic_cast<Panel*>(w)) {
        Rgba background;
        bool hasBackground = false;
        std::string image;
        bool clip = p->isClippingEnabled();
        if (!this->colour(o, "backgroundColor", background, hasBackground, where) ||
            !text(o, "backgroundImage", image, where) || !boolean(o, "clip", clip, where))
            return false;
        if (!dynamic_cast<ScrollView*>(w)) p->setContentSize(size);
        if (hasBackground) p->setBackgroundColor(background);
        if (!image.empty()) p->setBackgroundImage(image, scale9, hasInsets ? &caps : nullptr);
        // "clip" is checked for a ScrollView too but not applied, so its own clipping setting
        // stands.
        if (!dynamic_cast<ScrollView*>(w)) p->setClippingEnabled(clip);
        if (hasColour) p->setColor(colour.rgb());
        return true;
    }
    if (auto* iv = dynamic_cast<ImageView*>(w)) {
        std::string image;
        if (!text(o, "image", image, where)) return false;
        // Insets and mode come before the picture. With no path set yet they have nothing to load,
        // and loadTexture then builds the picture once in its final form.
        if (hasInsets) iv->setCapInsets(caps);
        iv->setScale9Enabled(scale9);
        iv->loadTexture(image);
        // "size" counts only with nine-slice; a plain picture keeps its own size.
        if (scale9 && hasSize) iv->setContentSize(size);
    } else if (auto* b = dynamic_cast<Button*>(w)) {
        std::string normal, pressed, disabled, style = "normal";
        bool enabled = true;
        // text() accepts a missing key, so a required one is tested by itself. Missing pressed or
        // disabled pictures are fine, because Button falls back to the normal one.
        if (!o.contains("normal")) return fail(where, "a Button needs a \"normal\" picture");
        if (!text(o, "normal", normal, where) || !text(o, "pressed", pressed, where) ||
            !text(o, "disabled", disabled, where) || !text(o, "brightStyle", style, where) ||
            !boolean(o, "enabled", enabled, where))
            return false;
        if (style != "normal" && style != "highlighted")
            return fail(where, "\"brightStyle\" must be \"normal\" or \"highlighted\"");
        // As for an ImageView, the mode is settled before the pictures are loaded, and "size" is
        // ignored without nine-slice.
        if (hasInsets) b->setCapInsets(caps);
        b->setScale9Enabled(scale9);
        b->loadTextures(normal, pressed, disabled);
        if (scale9 && hasSize) b->setContentSize(size);
        b->setEnabled(enabled);
        b->setHighlighted(style == "highlighted");
        auto title = o.find("title");
        if (title != o.end()) {
            if (!title->is_object()) return fail(where, "\"title\" must be an object");
            std::string t, font;
            float fontSize = 24, outlineWidth = 0;
            // The flag is not looked at afterwards: without the keys tc and oc keep their presets,
            // which makes the outline opaque black.
            Rgba tc, oc(0, 0, 0, 255);
            bool has = false;
            if (!text(*title, "text", t, where) || !text(*title, "font", font, where) ||
                !number(*title, "fontSize", fontSize, where) ||
                !number(*title, "outlineWidth", outlineWidth, where) ||
                !this->colour(*title, "color", tc, has, where) ||
                !this->colour(*title, "outlineColor", oc, has, where))
                return false;
            b->setTitleFontName(font);
            b->setTitleFontSize(fontSize);
            b->setTitleColor(tc.rgb());
            if (outlineWidth > 0) b->enableTitleOutline(oc.rgb(), outlineWidth);
            b->setTitleText(t);
        }
    } else if (auto* t = dynamic_cast<Text*>(w)) {
        std::string s, font, align = "center";
        float fontSize = 24, outlineWidth = 0, aw = 0, ah = 0;
        Rgba oc(0, 0, 0, 255);
        bool has = false;
        if (!text(o, "text", s, where) || !text(o, "font", font, where) ||
            !number(o, "fontSize", fontSize, where) ||
            !number(o, "outlineWidth", outlineWidth, where) ||
            !this->colour(o, "outlineColor", oc, has, where) ||
            !pair(o, "areaSize", aw, ah, where) || !text(o, "hAlign", align, where))
            return false;
        if (align != "left" && align != "center" && align != "right")
            return fail(where, "\"hAlign\" must be \"left\", \"center\" or \"right\"");
        t->setFontName(font);
        t->setFontSize(fontSize);
        if (hasColour) t->setTextColor(colour.rgb());
        if (outlineWidth > 0) t->enableOutline(oc.rgb(), outlineWidth);
        t->setTextHorizontalAlignment(align == "left"    ? TextHAlign::Left
                                      : align == "right" ? TextHAlign::Right
                                                         : TextHAlign::Center);
        t->setTextAreaSize(Size(aw, ah));
        t->setString(s);
        // The colour has already gone to setTextColor; falling through to the end would also set
        // it as the node's tint.
        return true;
    } else if (auto* bt = dynamic_cast<BitmapText*>(w)) {
        std::string s, font;
        if (!o.contains("font")) return fail(where, "a BitmapText needs a \"font\"");
        if (!text(o, "text", s, where) || !text(o, "font", font, where)) return false;
        // Text first: with no font yet BitmapText only stores it, and setFntFile then builds the
        // label once with the right text.
        bt->setString(s);
        bt->setFntFile(font);
    } else if (auto* at = dynamic_cast<AtlasText*>(w)) {
        std::string s, atlas, start = "0";
        int cw = 0, ch = 0;
        if (!o.contains("atlas") || !o.contains("cellWidth") || !o.contains("cellHeight"))
            return fail(where, "an AtlasText needs \"atlas\", \"cellWidth\" and \"cellHeight\"");
        if (!text(o, "text", s, where) || !text(o, "atlas", atlas, where) ||
            !integer(o, "cellWidth", cw, where) || !integer(o, "cellHeight", ch, where) ||
            !text(o, "startChar", start, where))
            return false;
        // Counted in bytes, so a character outside ASCII, which takes two or more in UTF-8, is
        // refused too.
        if (start.size() != 1) return fail(where, "\"startChar\" must be one character");
        at->setProperty(s, atlas, cw, ch, start[0]);
    } else if (auto* pb = dynamic_cast<ProgressBar*>(w)) {
        std::string image, direction = "leftToRight";
        float percent = 100;
        if (!o.contains("image")) return fail(where, "a ProgressBar needs an \"image\"");
        if (!text(o, "image", image, where) || !number(o, "percent", percent, where) ||
            !text(o, "direction", direction, where))
            return false;
        if (direction != "leftToRight" && direction != "rightToLeft")
            return fail(where, "\"direction\" must be \"leftToRight\" or \"rightToLeft\"");
        pb->loadTexture(image);
        pb->setDirection(direction == "rightToLeft" ? ProgressDirection::RightToLeft
                                                    : ProgressDirection::LeftToRight);
        pb->setPercent(percent);
    }
    // Reached by image, button, bitmap, atlas and progress widgets; panels and texts have returned
    // with their colour already set.
    if (hasColour) w->setColor(colour.rgb());
    return true;
}

// Far deeper than any screen needs; a file nested past it is broken, not ambitious.
constexpr int kMaxDepth = 64;

// Makes one widget and, by recursion, all those beneath it. label extends where with the widget's
// name, so a message starts with a path such as root 'menu' > children[2] 'ok' and points at the
// place in the file. A fault in any child makes the whole call return null.
Widget* Reader::build(const json& node, const std::string& where, int depth) {
    // The root has depth 0, so a widget at depth 64 is still built and one at 65 is refused; this
    // bounds the recursion.
    if (depth > kMaxDepth) {
        fail(where, "widgets nested more than " + std::to_string(kMaxDepth) + " deep");
        return nullptr;
    }
    if (!node.is_object()) {
        fail(where, "a widget must be an object");
        return nullptr;
    }
    std::string kind;
    // Only a kind that is not a string stops here; a missing one leaves kind empty and is reported
    // below.
    if (!text(node, "kind", kind, where)) return nullptr;
    std::string label = where;
    auto name = node.find("name");
    if (name != node.end() && name->is_string()) label += " '" + name->get<std::string>() + "'";

    Widget* w = nullptr;
    if (kind == "Panel")
        w = Panel::create();
    else if (kind == "ImageView")
        w = ImageView::create();
    else if (kind == "Button")
        w = Button::create();
    else if (kind == "Text")
        w = Text::create();
    else if (kind == "BitmapText")
        w = BitmapText::create();
    else if (kind == "AtlasText")
        w = AtlasText::create();
    else if (kind == "ProgressBar")
        w = ProgressBar::create();
    else if (kind == "ScrollView")
        w = ScrollView::create();
    if (!w) {
        fail(label, kind.empty() ? "missing \"kind\"" : "unknown kind \"" + kind + "\"");
        return nullptr;
    }
    // Keys that no reader asks for are ignored without a message.
    if (!kindKeys(w, node, label) || !common(w, node, label)) return nullptr;

    auto children = node.find("children");
    if (children != node.end()) {
        if (!children->is_array()) {
            fail(label, "\"children\" must be an array");
            return nullptr;
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            const json& c = (*children)[i];
            Widget* child = build(c, label + " > children[" + std::to_string(i) + "]", depth + 1);
            if (!child) return nullptr;
            int z = 0;
            // "z" is written in the child's object but orders it within this parent, so it is read
            // here, where addChild needs it.
            if (!integer(c, "z", z, label)) return nullptr;
            w->addChild(child, z);
        }
    }
    // Done last, when the sizes are set and the children are in place.
    if (auto* sv = dynamic_cast<ScrollView*>(w)) sv->jumpToTop();
    return w;
}

}  // namespace

Widget* LayoutReader::load(const std::string& path) {
    Files::ReadStatus status;
    // An empty result covers a failed read and a file with no text alike; status tells them apart,
    // so that a failure already logged is not logged twice.
    const std::string text = Files::shared().readText(path, Files::kMaxTextAssetBytes, &status);
    if (text.empty()) {
        // Files has logged every other failure.
        if (status == Files::ReadStatus::Ok || status == Files::ReadStatus::Missing)
            log("Layout '%s' is missing or empty", path.c_str());
        return nullptr;
    }
    return loadFromString(text, path);
}

Widget* LayoutReader::loadFromString(const std::string& text, const std::string& name) {
    // The false turns exceptions off: bad JSON comes back as a discarded value for the check
    // below.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log("Layout '%s' is not valid JSON", name.c_str());
        return nullptr;
    }
    auto type = doc.find("type");
    // The order matters: get<std::string> throws on any other type, and || stops before it when
    // "type" is missing or not a string.
    if (type == doc.end() || !type->is_string() || type->get<std::string>() != "layout") {
        log("Layout '%s' is not a layout file (\"type\" must be \"layout\")", name.c_str());
        return nullptr;
    }
    auto root = doc.find("root");
    if (root == doc.end()) {
        log("Layout '%s' has no \"root\" widget", name.c_str());
        return nullptr;
    }
    // Each document gets a fresh reader, since error holds on to the first fault it is given.
    Reader reader;
    Widget* w = reader.build(*root, "root");
    if (!w) {
        log("Layout '%s' is malformed: %s", name.c_str(), reader.error.c_str());
        return nullptr;
    }
    return w;
}

}  // namespace engine::ui
