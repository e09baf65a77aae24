#pragma once

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Node.h"

namespace engine {

// A container of ImageMenuItems with its own touch listener. A touch that begins on an
// enabled, visible item is claimed and swallowed; the item looks selected while the finger
// is on it and is activated when the touch ends on it. Touches elsewhere pass through.
// The menu sits at its position with anchor (0, 0) and no size: items are placed in the
// parent's frame, offset by the menu's position.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(const std::vector<ImageMenuItem*>& items);

    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The enabled, visible item under a world point (the one drawn last wins), or null.
    ImageMenuItem* itemAt(const Vec2& worldPoint) const;
    // The item under the finger right now, or null.
    ImageMenuItem* getSelectedItem() const { return selected_.get(); }
    TouchListener* getTouchListener() const { return listener_.get(); }

    void onExit() override;

protected:
    Menu() = default;

private:
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void touchCancelled(const Touch& touch);
    bool shownOnScreen() const;

    Retained<TouchListener> listener_;
    Retained<ImageMenuItem> selected_;
    bool enabled_ = true;
};

}  // namespace engine
