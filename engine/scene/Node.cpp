/*
 * Keeps the scene tree: who owns whom, where each node sits, whether it runs and in what order it
 * is drawn. Children stay sorted by z and arrival, and the drawing, numbering and lookup code
 * relies on that order. Actions and timers live in the director's managers; a node forwards
 * requests to them and keeps their pause state in step with its own flags. Three walks (drawn,
 * undrawn and numbering only) hand out visit numbers from one counter, so a change to the order in
 * one has to be made in the others.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderFilters.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Both counters are shared by all nodes and only grow. They are incremented before use, so a visit
// order of 0 means the node has not been numbered yet.
std::uint64_t g_arrival = 0;
std::uint64_t g_visit = 0;

Scheduler& scheduler() {
    return Director::shared().scheduler();
}
ActionManager& actionManager() {
    return Director::shared().actions();
}
// A copy of a node's children for onEnter, onExit and cleanup, whose calls may add or remove
// siblings. The copies are lent one per call in progress (they nest down the tree) and keep
// their room, so a node entering or leaving the scene allocates nothing for them.
class LentChildren {
public:
    // The entries retain the children, so one that is removed by a sibling's callback stays alive
    // until the loop over the copy is done.
    explicit LentChildren(const std::vector<Node*>& children) : list_(lend()) {
        for (Node* c : children) list_.emplace_back(c);
    }
    ~LentChildren() {
        // Emptied while the list still counts as lent: dropping the last reference may destroy a
        // node, and a nested call made then has to get a different list.
        list_.clear();
        --depth();
    }
    LentChildren(const LentChildren&) = delete;
    LentChildren& operator=(const LentChildren&) = delete;
    std::vector<Retained<Node>>& list() { return list_; }

private:
    static std::size_t& depth() {
        static std::size_t d = 0;
        return d;
    }
    static std::vector<Retained<Node>>& lend() {
        // A deque: lists already lent stay where they are when a deeper call adds one.
        static std::deque<std::vector<Retained<Node>>> pool;
        // Grows only when calls nest deeper than ever before; otherwise an emptied list is used
        // again with its capacity.
        if (depth() == pool.size()) pool.emplace_back();
        return pool[depth()++];
    }
    std::vector<Retained<Node>>& list_;
};

}  // namespace

Node::Node() = default;

Node* Node::create() {
    return makeNode<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // Nothing may keep calling into a node that is gone.
    actionManager().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllFor(this);
    InputDispatcher::shared().forgetNode(this);
    // The children are moved to a local list first, so this node no longer lists them while they
    // are released. A child that someone else retains lives on, and clearing its parent_ keeps it
    // from pointing at a destroyed node.
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* c : children) {
        c->parent_ = nullptr;
        c->release();
    }
}

// ---- hierarchy -------------------------------------------------------------------------

void Node::insertChild(Node* child, int localZ) {
    child->localZ_ = localZ;
    // Reordering comes through here too and takes a new stamp, so a child set to the z it already
    // has moves behind its equals.
    child->arrival_ = ++g_arrival;
    // The newcomer has the latest arrival, so it goes after every sibling of the same z.
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZ,
                                [](int z, const Node* n) { return z < n->localZ_; });
    children_.insert(pos, child);
}

void Node::addChild(Node* child) {
    // Keeps the z the child already has, for instance one set before it had a parent. Null is
    // passed on for the other overload to handle.
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZ) {
    ENGINE_ASSERT(child != nullptr, "addChild: null child");
    if (!child) return;
    ENGINE_ASSERT(child->parent_ == nullptr, "addChild: child already has a parent");
    ENGINE_ASSERT(child != this, "addChild: a node cannot be its own child");
    // A child that still has a parent is refused, not moved; it has to be removed from the old
    // parent first.
    if (child->parent_ != nullptr || child == this) return;
    child->retain();
    insertChild(child, localZ);
    child->parent_ = this;
    child->onTransformChanged();
    onChildAdded(child);
    // Comes last, so onEnter already sees the parent and the final place among the siblings. If
    // this node is not running, the child enters later, together with it.
    if (running_ && !child->running_) child->onEnter();
}

void Node::addChild(Node* child, int localZ, int tag) {
    // Set before adding, so onChildAdded and onEnter can already read the tag.
    if (child) child->setTag(tag);
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZ);
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Hold the child while it leaves: onExit and cleanup may run game code.
    child->retain();
    if (child->running_) child->onExit();
    if (doCleanup) child->cleanup();
    // Searched again because the callbacks may have changed children_, which invalidates the old
    // iterator. If they already removed the child, the parent's reference is gone and must not be
    // released a second time.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("removeChildByTag: no child with tag %d; nothing removed", tag);
        return;
    }
    removeChild(child, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    while (!children_.empty()) removeChild(children_.back(), doCleanup);
}

void Node::removeFromParent(bool doCleanup) {
    // When the parent holds the last reference, this call destroys the node, so the caller must
    // not use it afterwards unless it retains it.
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Only the place in the list changes. The parent's reference carries over, so there is no
    // retain or release, and the child neither exits nor enters.
    children_.erase(it);
    insertChild(child, localZ);
}

void Node::setLocalZOrder(int z) {
    // With a parent, the change has to go through reorderChild, or children_ would no longer be
    // sorted by z.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZ_ = z;
    }
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only. When several share the tag, the first in (z, arrival) order
    // wins.
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The topmost ancestor counts only if it is a Scene; a detached tree with a plain node at its
    // root gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setUserObject(Object* object) {
    userObject_.reset(object);
}

// ---- geometry --------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    onTransformChanged();
}

void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    onTransformChanged();
}

void Node::setPositionPlacesCorner(bool on) {
    positionPlacesCorner_ = on;
    onTransformChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    onTransformChanged();
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    onTransformChanged();
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}

void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}

float Node::getScale() const {
    ENGINE_ASSERT(scaleX_ == scaleY_, "getScale: x and y scale differ");
    return scaleX_;
}

void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
    onTransformChanged();
}

void Node::setOpacity(std::uint8_t o) {
    opacity_ = o;
}

std::uint8_t Node::getDisplayedOpacity() const {
    // Climbs the tree on each call and stops at the first parent that does not cascade. Adding 127
    // rounds to the nearest value: 100 under a parent showing 150 is 15127 / 255, which gives 59,
    // where plain division would give 58.
    if (parent_ && parent_->cascadeOpacity_) {
        unsigned p = parent_->getDisplayedOpacity();
        return static_cast<std::uint8_t>((opacity_ * p + 127) / 255);
    }
    return opacity_;
}

void Node::setColor(const Rgb& c) {
    color_ = c;
}

Rgb Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Rgb p = parent_->getDisplayedColor();
        auto mul = [](unsigned a, unsigned b) {
            return static_cast<std::uint8_t>((a * b + 127) / 255);
        };
        return Rgb(mul(color_.r, p.r), mul(color_.g, p.g), mul(color_.b, p.b));
    }
    return color_;
}

Transform2D Node::getNodeToParentTransform() const {
    // The cache holds until onTransformChanged marks it dirty, so code that changes a geometry
    // field has to call that.
    if (!transformDirty_) return transform_;
    // p' = position + R(clockwise) * S * (p - anchorInPoints), where a corner-placed node
    // adds the anchor back: its position names the unscaled lower-left corner.
    const double rad = -double(rotation_) * 3.14159265358979323846 / 180.0;
    // The angle is negated because rotation counts clockwise while y points up. At 90 degrees cs
    // is about 0 and sn is -1, so the node's x axis points down. An unrotated node skips the
    // trigonometry and keeps exact values.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    Transform2D t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    const Vec2 ap = getAnchorPointInPoints();
    // Take a corner-placed node of 100 x 50 at (0, 0), anchor (0.5, 0.5), scale 2: ap and origin
    // are both (50, 25), so tx is -50 and ty is -25. It spans -50 to 150 across, growing evenly
    // about its centre.
    const Vec2 origin = positionPlacesCorner_ ? position_ + ap : position_;
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

Transform2D Node::getNodeToWorldTransform() const {
    Transform2D t = getNodeToParentTransform();
    // Applies the parents from the inside out, the root's own transform included.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

Transform2D Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- lifecycle -------------------------------------------------------------------------

void Node::applyPauseState() {
    // The two flags are separate so that a node paused by pause() is still paused after it leaves
    // the scene and enters again.
    if (paused_ || !running_) {
        scheduler().pauseTarget(this);
        actionManager().pauseTarget(this);
    } else {
        scheduler().resumeTarget(this);
        actionManager().resumeTarget(this);
    }
}

void Node::onEnter() {
    if (running_) return;
    // Set before applyPauseState, which reads it and would otherwise leave the node's work paused.
    running_ = true;
    applyPauseState();
    // A copy: an entering child may add or remove siblings.
    LentChildren children(children_);
    // Skips a child that a sibling's onEnter has removed, or that has already entered through
    // addChild.
    for (auto& c : children.list())
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    if (!running_) return;
    running_ = false;
    // Leaving only pauses the work; cleanup is what discards it. That is why a node removed
    // without cleanup can go on when it is added again.
    applyPauseState();
    LentChildren children(children_);
    for (auto& c : children.list())
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    LentChildren children(children_);
    for (auto& c : children.list()) c->cleanup();
}

// ---- actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action != nullptr, "runAction: null action");
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and onEnter resumes it.
    return actionManager().addAction(action, this, isPaused());
}

void Node::stopAction(Action* action) {
    actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager().numberOfRunningActions(const_cast<Node*>(this));
}

// ---- scheduling ------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The callback holds a plain pointer to this node; the destructor's unscheduling keeps it from
    // being called after the node is gone.
    scheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, isPaused());
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval,
                    int repeat, float delay) {
    scheduler().schedule(this, key, std::move(callback), interval, repeat, delay, isPaused());
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
    // An interval of 0 with no extra repeats makes a single call after the delay.
    schedule(key, std::move(callback), 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(this, key);
}

void Node::unscheduleAll() {
    scheduler().unscheduleAllFor(this);
}

void Node::pause() {
    paused_ = true;
    applyPauseState();
}

void Node::resume() {
    paused_ = false;
    applyPauseState();
}

// ---- drawing ---------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform2D& parentToWorld) {
    if (!visible_) {
        // A hidden node returns before the flash code, ghost or not, so its remaining flash frames
        // wait until it is visible again.
        if (ghostOpacity_ == 0) return;
        TintRenderer ghost(renderer, ghostOpacity_ / 255.0f, false);
        visitTree(ghost, parentToWorld);
        return;
    }
    visitTree(renderer, parentToWorld);
    if (flashFrames_ > 0) {
        float strength = flashStrength_;
        // A flash of 6 frames at strength 0.5 starts at 0.5, goes on with 5/6 of that and ends at
        // 1/6 of it, about 0.08, on its last frame.
        if (flashFade_ && flashTotal_ > 0) strength *= float(flashFrames_) / float(flashTotal_);
        TintRenderer white(renderer, strength, true);
        // Twice over: one additive copy only doubles a picture's colour, two make it read white.
        visitTree(white, parentToWorld);
        visitTree(white, parentToWorld);
        --flashFrames_;
    }
}

void Node::setFlash(int frames, float strength, bool fade) {
    // A new flash replaces the one in progress, and a count of 0 or less ends it.
    flashFrames_ = frames > 0 ? frames : 0;
    flashTotal_ = flashFrames_;
    // NaN would pass through clamp unchanged, so a strength that is not finite counts as 0.
    flashStrength_ = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    flashFade_ = fade;
}

void Node::visitTree(Renderer& renderer, const Transform2D& parentToWorld) {
    const Transform2D toWorld = getNodeToParentTransform().then(parentToWorld);
    // Both loops share the index. Since children_ is sorted, the first z of 0 or more is where the
    // node itself belongs: with children at -1, 0 and 2 the order is -1, this node, 0, 2.
    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, toWorld);
    visitOrder_ = ++g_visit;
    draw(renderer, toWorld);
    for (; i < n; ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const Transform2D&) {}

void Node::visitUndrawn() {
    if (!visible_) {
        if (ghostOpacity_ != 0) visitTreeUndrawn();
        return;
    }
    visitTreeUndrawn();
    // Makes the same two extra passes as visit. They also step the flash counters and drawSkipped
    // of the descendants, which one pass alone would leave behind a drawn frame.
    if (flashFrames_ > 0) {
        visitTreeUndrawn();
        visitTreeUndrawn();
        --flashFrames_;
    }
}

void Node::visitTreeUndrawn() {
    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->visitUndrawn();
    // The number is taken between the two loops, at the point where visitTree draws the node.
    visitOrder_ = ++g_visit;
    drawSkipped();
    for (; i < n; ++i) children_[i]->visitUndrawn();
}

// No frame passes here, so flash counters stay as they are and drawSkipped is not called.
void Node::refreshVisitOrder() {
    if (!visible_) return;
    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->refreshVisitOrder();
    visitOrder_ = ++g_visit;
    for (; i < n; ++i) children_[i]->refreshVisitOrder();
}

}  // namespace engine
