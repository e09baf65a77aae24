/*
 * Parses a whole XML buffer in one pass into a tree of heap-allocated elements, then lets callers
 * walk it through small copyable handles. The load moves a cursor over a private copy of the text,
 * and its nesting state is a single pointer to the innermost open element. The document owns the
 * tree through its root while handles hold raw pointers, so a handle must not be used once its
 * document is destroyed or loads again. Lookups that find nothing give an empty handle, so calls
 * can be chained and checked once at the end.
 */
#pragma once
// The browser build has no compiled XML library (Debian ships it only for the host), so it
// gets this small reader instead: the subset of the host library's interface that the
// engine's property-list loader uses, over a plain DOM of elements and text. It understands
// elements, attributes (skipped), text, character entities, comments, CDATA, the XML
// declaration and a DOCTYPE line; anything malformed fails the load with an offset.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace pugi {

enum xml_parse_status { status_ok = 0, status_bad = 1 };

struct xml_parse_result {
    xml_parse_status status = status_bad;
    // Byte position of the cursor when parsing stopped; for a bad entity that is the end of the
    // text run, not the entity itself.
    std::ptrdiff_t offset = 0;
    const char* message = "no document";
    explicit operator bool() const { return status == status_ok; }
    const char* description() const { return status == status_ok ? "No error" : message; }
};

namespace detail {
// Elements and text share one type, told apart by the empty name, which is why the parser refuses
// a tag without a name.
struct Element {
    std::string name;  // empty for a text node
    std::string text;  // a text node's characters
    std::vector<std::unique_ptr<Element>> children;
    Element* parent = nullptr;
    // Lets a sibling search start at the next slot without scanning for this node; it stays right
    // because children are only ever appended.
    std::size_t index = 0;  // among the parent's children
};
}  // namespace detail

class xml_node {
public:
    xml_node() = default;
    explicit xml_node(detail::Element* e) : e_(e) {}
    explicit operator bool() const { return e_ != nullptr; }
    bool operator!() const { return e_ == nullptr; }

    const char* name() const { return e_ ? e_->name.c_str() : ""; }
    // May return a text node, whose name reads as an empty string.
    xml_node first_child() const {
        return e_ && !e_->children.empty() ? xml_node(e_->children.front().get()) : xml_node();
    }
    xml_node child(const char* name) const {
        if (!e_) return xml_node();
        for (auto& c : e_->children)
            if (c->name == name) return xml_node(c.get());
        return xml_node();
    }
    xml_node next_sibling() const { return sibling(nullptr); }
    xml_node next_sibling(const char* name) const { return sibling(name); }
    // The text of the first text child (what a leaf element holds).
    const char* child_value() const {
        if (!e_) return "";
        for (auto& c : e_->children)
            if (c->name.empty()) return c->text.c_str();
        return "";
    }

protected:
    detail::Element* e_ = nullptr;

private:
    // A null name accepts the next node of either kind, text included. The root has no parent, so
    // it has no siblings.
    xml_node sibling(const char* name) const {
        if (!e_ || !e_->parent) return xml_node();
        auto& list = e_->parent->children;
        for (std::size_t i = e_->index + 1; i < list.size(); ++i) {
                if (!name || list[i]->name == name) return xml_node(list[i].get());
        }
        return xml_node();
    }
};

class xml_document : public xml_node {
public:
    // Pointing the base handle at the root lets the document itself be queried as a node whose
    // children are the top-level elements.
    xml_document() : root_(new detail::Element()) { e_ = root_.get(); }

    xml_parse_result load_buffer(const void* data, std::size_t size) {
        // The old tree is freed here, before parsing, so handles from an earlier load dangle even
        // if this one fails.
        root_.reset(new detail::Element());
        e_ = root_.get();
        text_.assign(static_cast<const char*>(data), size);
        pos_ = 0;
        xml_parse_result r;
        detail::Element* open = root_.get();
        while (pos_ < text_.size()) {
            if (text_[pos_] != '<') {
                const std::size_t end = text_.find('<', pos_);
                std::string chars = text_.substr(pos_, end == std::string::npos ? end : end - pos_);
                pos_ = end == std::string::npos ? text_.size() : end;
                if (open != root_.get() && !decode(chars)) return fail(r, "bad entity");
                // Text outside the top-level element is dropped without decoding, so a stray
                // ampersand there does not fail the load.
                if (open != root_.get()) addText(open, chars);
                continue;
            }
            // The order of these tests matters: comments and CDATA also begin with the DOCTYPE
            // prefix, and tested after it they would end at their first closing bracket.
            if (starts("<?")) {
                if (!skipPast("?>")) return fail(r, "unterminated declaration");
            } else if (starts("<!--")) {
                if (!skipPast("-->")) return fail(r, "unterminated comment");
            } else if (starts("<![CDATA[")) {
                const std::size_t start = pos_ + 9;
                const std::size_t end = text_.find("]]>", start);
                if (end == std::string::npos) return fail(r, "unterminated CDATA");
                // CDATA goes in undecoded, so an entity written inside it stays as its literal
                // characters.
                addText(open, text_.substr(start, end - start));
                pos_ = end + 3;
            } else if (starts("<!")) {
                if (!skipPast(">")) return fail(r, "unterminated DOCTYPE");
            } else if (starts("</")) {
                const std::size_t end = text_.find('>', pos_);
                if (end == std::string::npos) return fail(r, "unterminated end tag");
                std::string name = trim(text_.substr(pos_ + 2, end - pos_ - 2));
                // The root test comes first so that a surplus end tag cannot step above the root,
                // whose parent is null.
                if (open == root_.get() || name != open->name) return fail(r, "mismatched end tag");
                open = open->parent;
                pos_ = end + 1;
            } else {
                const std::size_t end = text_.find('>', pos_);
                if (end == std::string::npos) return fail(r, "unterminated start tag");
                std::string inside = text_.substr(pos_ + 1, end - pos_ - 1);
                const bool selfClosing = !inside.empty() && inside.back() == '/';
                if (selfClosing) inside.pop_back();
                // The name ends at the first whitespace; what follows it, the attributes, is never
                // looked at.
                std::size_t n = 0;
                while (n < inside.size() && !isSpace(inside[n])) ++n;
                if (n == 0) return fail(r, "empty tag name");
                auto* e = addChild(open);
                e->name = inside.substr(0, n);
                // A self-closing element never becomes the open one, so what follows it is added
                // as its sibling.
                if (!selfClosing) open = e;
                pos_ = end + 1;
            }
        }
        // An empty buffer also gets here and succeeds, giving a document with no children.
        if (open != root_.get()) return fail(r, "unclosed element");
        r.status = status_ok;
        r.offset = 0;
        return r;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static std::string trim(const std::string& s) {
        std::size_t a = 0, b = s.size();
        while (a < b && isSpace(s[a])) ++a;
        while (b > a && isSpace(s[b - 1])) --b;
        return s.substr(a, b - a);
    }
    bool starts(const char* p) const { return text_.compare(pos_, std::char_traits<char>::length(p), p) == 0; }
    // On failure the cursor stays put, so the reported offset is the start of the unterminated
    // construct.
    bool skipPast(const char* p) {
        const std::size_t end = text_.find(p, pos_);
        if (end == std::string::npos) return false;
        pos_ = end + std::char_traits<char>::length(p);
        return true;
    }
    xml_parse_result& fail(xml_parse_result& r, const char* why) {
        r.status = status_bad;
        r.offset = static_cast<std::ptrdiff_t>(pos_);
        r.message = why;
        // Discards the half-built tree, so a failed load leaves an empty document rather than a
        // partial one.
        root_.reset(new detail::Element());
        e_ = root_.get();
        return r;
    }
    static detail::Element* addChild(detail::Element* parent) {
        auto* e = new detail::Element();
        e->parent = parent;
        e->index = parent->children.size();
        parent->children.emplace_back(e);
        return e;
    }
    // Whitespace-only text is dropped, as the host library does by default.
    static void addText(detail::Element* parent, const std::string& chars) {
        if (trim(chars).empty()) return;
        // Joins text split by a comment or CDATA into one node, so child_value, which reads only
        // the first text child, gets both parts.
        if (!parent->children.empty() && parent->children.back()->name.empty()) {
            parent->children.back()->text += chars;
            return;
        }
        addChild(parent)->text = chars;
    }
    // Replaces the five named entities and numeric references in place.
    static bool decode(std::string& s) {
        // Output is built separately and never rescanned, so "&amp;lt;" becomes "&lt;" and not
        // "<".
        std::string out;
        out.reserve(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '&') {
                out += s[i];
                continue;
            }
            const std::size_t semi = s.find(';', i);
            if (semi == std::string::npos) return false;
            const std::string ent = s.substr(i + 1, semi - i - 1);
            if (ent == "amp") out += '&';
            else if (ent == "lt") out += '<';
            else if (ent == "gt") out += '>';
            else if (ent == "quot") out += '"';
            else if (ent == "apos") out += '\'';
            else if (!ent.empty() && ent[0] == '#') {
                // Skips "#x" or "#" before converting: "#x41" and "#65" both give 65, the letter
                // A.
                const long cp = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X')
                                    ? std::strtol(ent.c_str() + 2, nullptr, 16)
                                    : std::strtol(ent.c_str() + 1, nullptr, 10);
                // Zero is also what strtol returns when there are no digits, so an empty reference
                // is refused here too.
                if (cp <= 0 || cp > 0x10FFFF) return false;
                appendUtf8(out, static_cast<unsigned long>(cp));
            } else {
                return false;
            }
            // Lands on the semicolon; the loop's increment then steps past it.
            i = semi;
        }
        s.swap(out);
        return true;
    }
    // The lead byte carries the length and top bits, each later byte six more: 0xE9 becomes C3 A9,
    // and 0x20AC becomes E2 82 AC.
    static void appendUtf8(std::string& out, unsigned long cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    std::unique_ptr<detail::Element> root_;
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace pugi
