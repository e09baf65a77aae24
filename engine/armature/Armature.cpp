#include "engine/armature/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// A movement that ends within this many frames of its duration has ended: float steps of
// 1/60 s never sum to exactly one second.
constexpr double kFrameEpsilon = 1e-3;
constexpr float kPi = 3.14159265358979f;

Transform2D localTransform(const BonePose& p) {
    // Whole turns first, in double: a rotation near float's end would overflow on its way
    // to radians and give a NaN sine.
    const float rad = static_cast<float>(std::fmod(double(p.rotation), 360.0)) * kPi / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Scale, then rotate clockwise (y up), then move.
    return Transform2D{p.scaleX * cs, -p.scaleX * sn, p.scaleY * sn,
                       p.scaleY * cs, p.position.x,   p.position.y};
}

bool isFinite(const Transform2D& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

const std::string kNoMovement;

}  // namespace

// ---- ArmatureAnimation ------------------------------------------------------------------

void ArmatureAnimation::play(const std::string& movementName) {
    const ArmatureData* data = owner_->getArmatureData();
    const MovementData* m = data ? data->findMovement(movementName) : nullptr;
    if (!m) {
        log("Armature '%s': no movement named '%s'", data ? data->name.c_str() : "?",
            movementName.c_str());
        return;
    }
    movement_ = m;
    frame_ = 0;
    playing_ = true;
    paused_ = false;
    startPending_ = true;
    ++generation_;
    owner_->applyPose(movement_, 0);
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return movement_ ? movement_->name : kNoMovement;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (const ArmatureData* data = owner_->getArmatureData())
        for (const auto& m : data->movements) names.push_back(m.name);
    return names;
}

std::size_t ArmatureAnimation::getMovementCount() const {
    const ArmatureData* data = owner_->getArmatureData();
    return data ? data->movements.size() : 0;
}

bool ArmatureAnimation::fire(MovementEventType type) {
    if (!callback_ || !movement_) return true;
    const std::uint64_t generation = generation_;
    // The handler may play another movement or drop the armature from the scene; copy what
    // it needs so neither pulls the ground from under the call.
    const std::string id = movement_->name;
    const std::shared_ptr<const MovementCallback> callback = callback_;
    (*callback)(owner_, type, id);
    return generation == generation_ && playing_;
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || !movement_) return;
    const ArmatureData* data = owner_->getArmatureData();
    // Callbacks may remove the armature from its parent; keep it alive until we return.
    Retained<Armature> keep(owner_);

    if (startPending_) {
        startPending_ = false;
        if (!fire(MovementEventType::Start)) return;
    }

    const double step = static_cast<double>(dt) * data->frameRate * speed_;
    const double duration = movement_->duration;
    // An infinite or NaN step (a wild speed scale or frame rate) jumps to the end rather
    // than poison the frame count for good.
    frame_ = std::isfinite(step) ? frame_ + step : duration;
    if (!std::isfinite(frame_)) frame_ = duration;
    if (frame_ + kFrameEpsilon < duration) {
        owner_->applyPose(movement_, frame_);
        return;
    }
    if (movement_->loop) {
        frame_ = std::fmod(frame_, duration);
        if (frame_ < kFrameEpsilon || duration - frame_ < kFrameEpsilon) frame_ = 0;
        owner_->applyPose(movement_, frame_);
        fire(MovementEventType::LoopComplete);
    } else {
        frame_ = duration;
        playing_ = false;
        owner_->applyPose(movement_, frame_);
        fire(MovementEventType::Complete);
    }
}

// ---- Armature ---------------------------------------------------------------------------

Armature::Armature(ArmatureData* data) : data_(data), animation_(this) {}

Armature* Armature::create(const std::string& name) {
    ArmatureData* data = ArmatureDataCache::shared().find(name);
    if (!data) {
        log("Armature: no armature named '%s' (was its file added to the data cache?)",
            name.c_str());
        return nullptr;
    }
    auto* a = new Armature(data);
    if (!a->init()) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Armature::init() {
    if (!Node::init()) return false;
    // Fades and blinks on the armature reach every bone.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    const auto& bones = data_->bones;
    bones_.resize(bones.size());
    textures_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (!bones[i].image.empty()) {
            textures_[i].reset(TextureCache::shared().get(bones[i].image));
            bones_[i].texture = textures_[i].get();
        }
        drawOrder_.push_back(i);
    }
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return bones[a].z < bones[b].z; });
    applyPose(nullptr, 0);
    return true;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void Armature::update(float dt) {
    animation_.update(dt);
}

void Armature::holdPose(int frames) {
    if (frames <= 0) return;
    if (holdFrames_ <= 0) heldBones_ = bones_;
    holdFrames_ = std::max(holdFrames_, frames);
}

void Armature::applyPose(const MovementData* movement, double frame) {
    const auto& bones = data_->bones;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BoneData& bone = bones[i];
        const BonePose pose = movement ? movement->poseAt(bone, i, frame) : bone.setup;
        BoneState& state = bones_[i];
        state.toArmature = localTransform(pose);
        state.opacity =
            std::isfinite(pose.opacity) ? std::clamp(pose.opacity, 0.0f, 255.0f) / 255.0f : 0.0f;
        if (bone.parent >= 0) {
            const BoneState& parent = bones_[static_cast<std::size_t>(bone.parent)];
            state.toArmature = state.toArmature.then(parent.toArmature);
            state.opacity *= parent.opacity;
        }
        // Extreme but finite scales multiplied down a chain of bones can still overflow; such a
        // bone (and so its children) is neither drawn nor counted in the box.
        state.valid = isFinite(state.toArmature) &&
                      (bone.parent < 0 || bones_[static_cast<std::size_t>(bone.parent)].valid);
        if (!state.valid) state.toArmature = Transform2D::identity();
        if (!state.texture || !state.valid) continue;
        const float w = static_cast<float>(state.texture->getWidth());
        const float h = static_cast<float>(state.texture->getHeight());
        const Rect r =
            state.toArmature.applyToRect(Rect(-bone.pivot.x * w, -bone.pivot.y * h, w, h));
        if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxX()) ||
            !std::isfinite(r.maxY()) || !std::isfinite(r.maxX() - r.minX()) ||
            !std::isfinite(r.maxY() - r.minY())) {
            state.valid = false;
            continue;
        }
        if (!any) {
            minX = r.minX(), minY = r.minY(), maxX = r.maxX(), maxY = r.maxY();
            any = true;
        } else {
            minX = std::min(minX, r.minX()), minY = std::min(minY, r.minY());
            maxX = std::max(maxX, r.maxX()), maxY = std::max(maxY, r.maxY());
        }
    }
    box_ = Rect(minX, minY, maxX - minX, maxY - minY);
    if (!std::isfinite(box_.size.width) || !std::isfinite(box_.size.height)) box_ = Rect();
    // The content box starts at the box's corner; the anchor keeps the armature's origin at
    // the node's position whatever the pose.
    setContentSize(box_.size);
    setAnchorPoint(Vec2(box_.size.width > 0 ? -minX / box_.size.width : 0,
                        box_.size.height > 0 ? -minY / box_.size.height : 0));
}

Transform2D Armature::getBoneTransform(const std::string& boneName) const {
    const int i = data_->boneIndex(boneName);
    return i < 0 ? Transform2D::identity() : bones_[static_cast<std::size_t>(i)].toArmature;
}

void Armature::drawSkipped() {
    if (holdFrames_ > 0) --holdFrames_;
}

void Armature::draw(Renderer& renderer, const Transform2D& toWorld) {
    const float nodeAlpha = getDisplayedOpacity() / 255.0f;
    const Rgb tint = getDisplayedColor();
    // Content space has its origin at the box's corner, armature space at the bone origin.
    const float ox = box_.size.width > 0 ? -box_.minX() : 0;
    const float oy = box_.size.height > 0 ? -box_.minY() : 0;
    const Transform2D armatureToWorld = Transform2D::translation(ox, oy).then(toWorld);
    // Corners run BL, BR, TR, TL; split along BR-TL like every quad in the engine, which is
    // the split SDL's software renderer copies correctly when it turns a quad into a blit.
    static const std::uint16_t kQuad[6] = {0, 1, 3, 1, 2, 3};
    const bool held = holdFrames_ > 0 && heldBones_.size() == bones_.size();
    if (holdFrames_ > 0) --holdFrames_;
    const std::vector<BoneState>& shown = held ? heldBones_ : bones_;
    for (std::size_t i : drawOrder_) {
        const BoneState& state = shown[i];
        if (!state.texture || !state.valid) continue;
        const float alpha = state.opacity * nodeAlpha;
        if (alpha <= 0) continue;
        const BoneData& bone = data_->bones[i];
        const float w = static_cast<float>(state.texture->getWidth());
        const float h = static_cast<float>(state.texture->getHeight());
        const float x0 = -bone.pivot.x * w, y0 = -bone.pivot.y * h;
        const Transform2D t = state.toArmature.then(armatureToWorld);
        const Rgba colour(tint, static_cast<std::uint8_t>(std::lround(alpha * 255.0f)));
        const Vec2 c[4] = {t.apply(Vec2(x0, y0)), t.apply(Vec2(x0 + w, y0)),
                           t.apply(Vec2(x0 + w, y0 + h)), t.apply(Vec2(x0, y0 + h))};
        bool finite = true;
        for (const Vec2& p : c) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        if (!finite) continue;
        // Picture rows run top down: v = 1 is the bottom edge.
        const Vertex v[4] = {{c[0].x, c[0].y, 0, 1, colour},
                             {c[1].x, c[1].y, 1, 1, colour},
                             {c[2].x, c[2].y, 1, 0, colour},
                             {c[3].x, c[3].y, 0, 0, colour}};
        renderer.drawTriangles(state.texture, v, 4, kQuad, 6, BlendMode::Normal);
    }
}

}  // namespace engine
