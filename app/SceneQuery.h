#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {
class Node;
class Object;
}  // namespace engine

namespace runner {

// The class name as the game spells it ("GameStateRun", "PopLoseLayer"), no namespace.
std::string plainTypeName(const std::type_info& type);
// The dynamic class of any polymorphic object (a node, a state); empty for null.
template <typename T>
std::string className(const T* object) {
    return object ? plainTypeName(typeid(*object)) : std::string();
}

// What the running scene is: "logo", "comic", "menu", "battle", or "none".
std::string sceneName();

// A visible, touchable widget or menu item of the running scene.
struct TouchTarget {
    engine::Node* node = nullptr;
    std::string name;  // the node's name; for an unnamed menu item, the text on it
    int tag = -1;
    std::string kind;   // the layout kind ("Button", "ImageView", ...) or "MenuItem"
    engine::Rect rect;  // design points, origin lower left; only the part inside every
                        // clipping ancestor (a scroll view's window)
    engine::Vec2 centre() const {
        return engine::Vec2(rect.origin.x + rect.size.width / 2,
                            rect.origin.y + rect.size.height / 2);
    }
};

// Front-most first: the order in which a touch would ask them. Nothing under the
// front-most pop-up is listed, since it swallows every touch, nor anything wholly outside a
// clipping ancestor (a row scrolled out of its list).
std::vector<TouchTarget> touchTargets();

// The first target named `name` (or any name for "*"), with `tag` when `hasTag`; null
// when there is none.
const TouchTarget* findTarget(const std::vector<TouchTarget>& targets, const std::string& name,
                              bool hasTag, int tag);

// The open pop-ups (every QZPopLayer in the running scene), bottom first.
std::vector<engine::Node*> openPopups();

}  // namespace runner
