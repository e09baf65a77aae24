#include "SceneQuery.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "QZPopLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Widget.h"

namespace runner {

std::string plainTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && plain) ? plain : mangled;
    std::free(plain);
    // Drop any namespace: the game's own classes have none.
    const std::size_t colon = name.rfind("::");
    if (colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

namespace {

// Mirrors the draw order (children below zero, the node, the rest) over visible nodes.
void walkInDrawOrder(engine::Node* node, std::vector<engine::Node*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walkInDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) walkInDrawOrder(children[i], out);
}

std::vector<engine::Node*> drawOrder() {
    std::vector<engine::Node*> out;
    if (engine::Scene* scene = engine::Director::shared().runningScene())
        walkInDrawOrder(scene, out);
    return out;
}

engine::Rect worldRectOf(const engine::Node* node) {
    return node->getNodeToWorldTransform().applyToRect(
        engine::Rect(engine::Vec2(), node->getContentSize()));
}

// `rect` cut to the windows of every clipping ancestor of `node` (scroll views, clipping
// panels): what of it can be seen and touched. False when nothing is left.
bool clipToAncestors(const engine::Node* node, engine::Rect& rect) {
    for (const engine::Node* n = node->getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const engine::ui::Widget*>(n);
        if (!w || !w->clipsChildren()) continue;
        const engine::Rect window = w->getWorldRect();
        const float x0 = std::max(rect.minX(), window.minX());
        const float y0 = std::max(rect.minY(), window.minY());
        const float x1 = std::min(rect.maxX(), window.maxX());
        const float y1 = std::min(rect.maxY(), window.maxY());
        if (x1 <= x0 || y1 <= y0) return false;
        rect = engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return true;
}

std::string itemText(const engine::Node* item) {
    for (const engine::Node* child : item->getChildren())
        if (auto* label = dynamic_cast<const engine::TextLabel*>(child)) return label->getString();
    return std::string();
}

}  // namespace

std::string sceneName() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene) return "none";
    // Asked every frame by the autopilot: remember the answer for this scene and its layers.
    static const void* cachedScene = nullptr;
    static const void* cachedFirst = nullptr;
    static std::size_t cachedCount = 0;
    static std::string cachedName;
    const auto& children = scene->getChildren();
    const void* first = children.empty() ? nullptr : children.front();
    if (scene == cachedScene && first == cachedFirst && children.size() == cachedCount)
        return cachedName;
    std::string name = "none";
    for (const engine::Node* child : children) {
        const std::string c = className(child);
        if (c == "GameLayer" || c == "GameUILayer")
            name = "battle";
        else if (c == "GameLogoLayer")
            name = "logo";
        else if (c == "CartoonLayer")
            name = "comic";
        else if (c == "MainMenuLayer")
            name = "menu";
        if (name != "none") break;
    }
    cachedScene = scene;
    cachedFirst = first;
    cachedCount = children.size();
    cachedName = name;
    return name;
}

std::vector<TouchTarget> touchTargets() {
    std::vector<TouchTarget> out;
    const std::vector<engine::Node*> order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        engine::Node* node = *it;
        // A pop-up claims every touch: what lies under the front-most one is out of reach.
        if (dynamic_cast<QZPopLayer*>(node)) break;
        TouchTarget t;
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
            if (!widget->isTouchEnabled() || !widget->isEnabled()) continue;
            t.kind = widget->getDescription();
            t.rect = widget->getWorldRect();
            t.name = widget->getName();
        } else if (auto* item = dynamic_cast<engine::ImageMenuItem*>(node)) {
            auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
            if (!item->isEnabled() || (menu && !menu->isEnabled())) continue;
            t.kind = "MenuItem";
            t.rect = worldRectOf(item);
            t.name = item->getName().empty() ? itemText(item) : item->getName();
        } else {
            continue;
        }
        // A row scrolled out of its list's window is neither seen nor touched there.
        if (!clipToAncestors(node, t.rect)) continue;
        t.node = node;
        t.tag = node->getTag();
        out.push_back(t);
    }
    return out;
}

const TouchTarget* findTarget(const std::vector<TouchTarget>& targets, const std::string& name,
                              bool hasTag, int tag) {
    for (const TouchTarget& t : targets) {
        if (name != "*" && t.name != name) continue;
        if (hasTag && t.tag != tag) continue;
        return &t;
    }
    return nullptr;
}

namespace {
// Pop-ups sit on the full-screen layers of the scene (and a message box on a pop-up), so
// only that top of the tree is searched: the autopilot asks every frame.
void collectPopups(engine::Node* node, std::vector<engine::Node*>& out, int depth) {
    for (engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (dynamic_cast<QZPopLayer*>(child)) {
            out.push_back(child);
            collectPopups(child, out, 0);
        } else if (depth > 0) {
            collectPopups(child, out, depth - 1);
        }
    }
}
}  // namespace

std::vector<engine::Node*> openPopups() {
    std::vector<engine::Node*> out;
    if (engine::Scene* scene = engine::Director::shared().runningScene())
        collectPopups(scene, out, 1);
    return out;
}

}  // namespace runner
