#pragma once

// engine/scene uses core, math, render, platform, actions and input (both use scene back).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"

namespace engine {

class Action;
class Renderer;
class Scene;

// Base of everything in the scene graph. A node owns (retains) its children; the parent
// pointer is weak. Positions are in the parent's space, y up, rotation in degrees clockwise.
class Node : public Object {
public:
    // Prefer create()/makeNode(); the constructor is public so makeNode can reach it.
    Node();
    static Node* create();
    // Second construction step; subclasses chain to it. Returns false on failure.
    virtual bool init();
    ~Node() override;

    // ---- hierarchy -------------------------------------------------------------------
    // Equal z keeps insertion order (order of arrival).
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, const std::string& name);
    // cleanup = stop the child's actions and scheduled callbacks (recursively) before it is
    // released; without it a removed node may be re-added and continue.
    virtual void removeChild(Node* child, bool cleanup = true);
    // Quiet (one log line) when there is no child with that tag: "remove it if it is there"
    // is a normal call.
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int localZ);

    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }  // by (z, arrival)
    std::size_t getChildrenCount() const { return children_.size(); }
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // The scene this node is part of, or null.
    Scene* getScene() const;

    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);
    std::uint64_t getOrderOfArrival() const { return arrival_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Arbitrary retained object for game use.
    void setUserObject(Object* object);
    Object* getUserObject() const { return userObject_.get(); }

    // ---- geometry --------------------------------------------------------------------
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Normalised (0..1) within the content size.
    void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const;  // x scale; asserts when x and y differ
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Virtual so a node type that turns its picture itself sees every rotation, including
    // the ones actions set.
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Own opacity/colour; displayed values multiply in the parent's displayed value when the
    // parent cascades (Layers, Sprites and widgets cascade by default, plain nodes do not).
    virtual void setOpacity(std::uint8_t o);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Rgb& c);
    const Rgb& getColor() const { return color_; }
    Rgb getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }

    // Off by default: the position places the anchor point. On (layers), the position places
    // the lower-left corner of the content and the anchor point is only the centre that
    // scale and rotation turn about.
    void setPositionPlacesCorner(bool on);
    bool positionPlacesCorner() const { return positionPlacesCorner_; }

    // Node space -> parent space (anchor, scale, rotation, position).
    Transform2D getNodeToParentTransform() const;
    Transform2D getNodeToWorldTransform() const;
    Transform2D getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- lifecycle -------------------------------------------------------------------
    // Called down the tree when the node becomes part of the running scene / stops being so.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and scheduled work, recursively.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- actions ---------------------------------------------------------------------
    // Retains the action and starts it on this node. Runs paused while the node is not running.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- scheduling ------------------------------------------------------------------
    // update(dt) every frame while running; lower priority values run first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Keyed callback every `interval` seconds (0 = every frame), `repeat` extra times
    // (-1 = for ever), first after `delay`.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0,
                  int repeat = -1, float delay = 0);
    void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    // Pauses/resumes this node's actions and scheduled work (not its children's). A node that
    // is not running is paused anyway; resume() does not make it run before it enters.
    void pause();
    void resume();
    bool isPaused() const { return paused_ || !running_; }

    // ---- drawing ---------------------------------------------------------------------
    // Draws children with z < 0, itself, then the rest, skipping invisible sub-trees.
    virtual void visit(Renderer& renderer, const Transform2D& parentToWorld);
    // Draws this node's own content; `toWorld` maps node space to design space.
    virtual void draw(Renderer& renderer, const Transform2D& toWorld);

    // Scene-graph draw order of the last visit (the input dispatcher asks the node drawn
    // last first). Increases across frames, so a node skipped since (invisible) ranks below
    // everything drawn later.
    std::uint64_t getVisitOrder() const { return visitOrder_; }
    // Numbers this visible sub-tree in the order the next visit will draw it, without drawing.
    // Input arriving before that draw (a pop-up opened earlier in the same frame) must already
    // rank the new nodes on top. Mirrors visit(); overrides of visit must keep its order.
    void refreshVisitOrder();
    // A frame nobody sees (headless runs, catch-up steps): everything a visit does but the
    // drawing. The sub-tree is numbered as the visit would number it, and the feedback that
    // counts drawn frames (flashes, held poses) counts this one too, so the next frame that is
    // drawn looks as if every frame had been. Mirrors visit(), ghosts and flashes included.
    void visitUndrawn();

    // ---- presentation-only feedback (nothing here changes what the rules read) ---------
    // Draws this sub-tree again, additively, over itself on the next `frames` drawn frames at
    // `strength` (0..1); with `fade` the strength falls to nothing over those frames.
    // Juice::flash picks the values for the player's motion setting.
    void setFlash(int frames, float strength = 1.0f, bool fade = false);
    int getFlashFrames() const { return flashFrames_; }
    // While this node is hidden (setVisible(false), a Blink), draw its sub-tree at this
    // opacity instead of not at all; 0 (the default) keeps hidden hidden.
    void setGhostOpacity(std::uint8_t opacity) { ghostOpacity_ = opacity; }
    std::uint8_t getGhostOpacity() const { return ghostOpacity_; }

protected:
    virtual void onChildAdded(Node*) {}
    // Geometry changed: drop the cached transform. Overrides call the base.
    virtual void onTransformChanged() { transformDirty_ = true; }
    // What draw() changes on this node besides the picture, done for a frame not drawn
    // (see visitUndrawn). Nothing by default.
    virtual void drawSkipped() {}

private:
    void setParent(Node* p) { parent_ = p; }
    void insertChild(Node* child, int localZ);
    void applyPauseState();
    void visitTree(Renderer& renderer, const Transform2D& parentToWorld);
    void visitTreeUndrawn();

    // What every frame's walk of the tree reads (visit, visitUndrawn), together at the front
    // of the node: the walk reads one or two cache lines of each node instead of three.
    int localZ_ = 0;
    bool visible_ = true;
    std::uint8_t ghostOpacity_ = 0;
    int flashFrames_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // retained, kept sorted by (z, arrival)
    std::uint64_t visitOrder_ = 0;
    std::uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    Retained<Object> userObject_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    std::uint8_t opacity_ = 255;
    Rgb color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool positionPlacesCorner_ = false;
    bool running_ = false;
    bool paused_ = false;
    mutable bool transformDirty_ = true;
    mutable Transform2D transform_;
    int flashTotal_ = 0;
    float flashStrength_ = 0;
    bool flashFade_ = false;
};

// Construct-init-autorelease, the common shape of every create().
template <typename T, typename... Args>
T* makeNode(Args&&... args) {
    T* n = new T(std::forward<Args>(args)...);
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

}  // namespace engine
