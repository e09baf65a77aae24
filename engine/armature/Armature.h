#pragma once

// engine/armature uses core, math, render, platform, scene (an armature is a node).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature;
class Texture;

enum class MovementEventType { Start, Complete, LoopComplete };

// Plays one movement of an armature at a time. Time advances in the armature's scheduled
// update, so at a fixed step a movement of D frames at F frames per second reports its
// loop-complete (or complete) on the update that reaches D / F seconds.
class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(Armature* armature, MovementEventType type,
                                                const std::string& movementId)>;

    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}

    // Starts `movementName` from frame 0 with its own duration and loop flag, replacing the
    // current one (also when it is the same movement) and un-pausing. An unknown name logs
    // one line and changes nothing.
    void play(const std::string& movementName);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // A movement is running (not completed, not stopped); pausing does not change it.
    bool isPlaying() const { return playing_; }
    void stop() { playing_ = false; }

    const std::string& getCurrentMovementID() const;
    // Fractional frame within the current movement.
    double getCurrentFrame() const { return frame_; }
    // Movement names in file order (the debug dump lists these).
    std::vector<std::string> getMovementNames() const;
    std::size_t getMovementCount() const;

    void setMovementEventCallback(MovementCallback callback) {
        callback_ =
            callback ? std::make_shared<const MovementCallback>(std::move(callback)) : nullptr;
    }
    // 1 = the file's frame rate.
    void setSpeedScale(float scale) { speed_ = scale; }
    float getSpeedScale() const { return speed_; }

    void update(float dt);

private:
    // Fires and reports whether the handler left this movement running.
    bool fire(MovementEventType type);

    Armature* owner_;
    const MovementData* movement_ = nullptr;
    double frame_ = 0;
    float speed_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    bool startPending_ = false;
    std::uint64_t generation_ = 0;
    // Shared, so an event holds it through the call without copying what it captured.
    std::shared_ptr<const MovementCallback> callback_;
};

// A skeleton of bones whose pictures follow the current movement. The node's position is
// the armature's origin; its content size is the box around the bone pictures in the
// current pose, so getBoundingBox() gives that box in the parent's space.
class Armature : public Node {
public:
    // Null, with one log line, when no file added to ArmatureDataCache defines `name`.
    static Armature* create(const std::string& name);

    ArmatureAnimation* getAnimation() { return &animation_; }
    const ArmatureData* getArmatureData() const { return data_.get(); }

    // Bone-space to armature-space transform of a bone in the current pose; identity for
    // an unknown bone.
    Transform2D getBoneTransform(const std::string& boneName) const;
    // The box around the bone pictures, in armature space (origin = the node's position).
    Rect getBonesBox() const { return box_; }

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

    // Hit-stop: the pose on screen stands still for the next `frames` drawn frames while the
    // animation, its events and the bone box (what the rules may read) run on unchanged.
    // A hold during a hold lasts to the later end; the picture catches up right after.
    void holdPose(int frames);
    bool isPoseHeld() const { return holdFrames_ > 0; }

    // Poses the bones for `movement` at `frame` (null = setup pose). Called by the animation.
    void applyPose(const MovementData* movement, double frame);

protected:
    explicit Armature(ArmatureData* data);
    // A held pose counts undrawn frames as drawn ones.
    void drawSkipped() override;

private:
    struct BoneState {
        Transform2D toArmature;
        float opacity = 1;  // 0..1, parents multiplied in
        Texture* texture = nullptr;
        bool valid = true;  // false when the pose overflowed: not drawn, not in the box
    };

    Retained<ArmatureData> data_;
    std::vector<Retained<Texture>> textures_;
    std::vector<BoneState> bones_;
    std::vector<BoneState> heldBones_;  // what is drawn while the pose is held
    int holdFrames_ = 0;
    std::vector<std::size_t> drawOrder_;
    Rect box_;
    ArmatureAnimation animation_;
};

}  // namespace engine
