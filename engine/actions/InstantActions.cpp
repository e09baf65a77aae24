/*
 * One-shot actions that call a function, detach the target from its parent or set its visibility.
 * The work sits in execute(), which does nothing to the node when there is no target.
 */
#include "engine/actions/InstantActions.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Call* Call::create(std::function<void()> fn) {
    return autoreleased(new Call(std::move(fn)));
}
void Call::execute() {
    // Invoking an empty std::function would throw, so an empty one makes the action a no-op.
    if (!fn_) return;
    Retained<Node> hold(target_);
    fn_();
}
Call* Call::clone() const {
    // Copies the function object; whatever it captured by pointer or reference is shared with the
    // clone.
    return create(fn_);
}
Call* Call::reverse() const {
    return clone();
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
void RemoveSelf::execute() {
    if (target_) target_->removeFromParent(true);
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}
RemoveSelf* RemoveSelf::reverse() const {
    ENGINE_ASSERT(false, "RemoveSelf has no reverse");
    return nullptr;
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
InstantAction* Show::reverse() const {
    // Sets the opposite state; it does not restore the visibility from before the Show.
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
InstantAction* Hide::reverse() const {
    return Show::create();
}

}  // namespace engine
