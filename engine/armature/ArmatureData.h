#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"

namespace engine {

// A bone's local transform relative to its parent bone (or the armature's origin).
struct BonePose {
    Vec2 position;
    float rotation = 0;  // degrees clockwise
    float scaleX = 1, scaleY = 1;
    float opacity = 255;

    // Linear blend; t = 0 gives *this.
    BonePose lerp(const BonePose& to, float t) const;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 = the armature's origin
    std::string image;
    Vec2 pivot{0.5f, 0.5f};
    BonePose setup;
    int z = 0;
};

struct KeyFrame {
    int frame = 0;
    BonePose pose;
    bool tween = true;
};

struct MovementData {
    std::string name;
    int duration = 1;  // frames
    bool loop = false;
    // Key frames by bone index, only for bones that have keys; a bone without a track
    // keeps its setup pose. Sparse, so many movements over many bones cost only their keys.
    std::unordered_map<std::size_t, std::vector<KeyFrame>> tracks;

    // The pose of `bone` at a (fractional) frame.
    BonePose poseAt(const BoneData& bone, std::size_t boneIndex, double frame) const;
};

class ArmatureData : public Object {
public:
    std::string name;
    float frameRate = 60;
    // Filled through addBone, which keeps the name index in step.
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;  // in file order

    void addBone(BoneData bone);
    // By a map: parsing resolves every parent and track through it, so a linear search
    // would make a large armature quadratic to load. -1 for an unknown name.
    int boneIndex(const std::string& boneName) const;
    const MovementData* findMovement(const std::string& movementName) const;

private:
    std::unordered_map<std::string, int> boneIndices_;
};

// Armature files loaded once each; armatures looked up by name across every file added.
class ArmatureDataCache {
public:
    static ArmatureDataCache& shared();

    // Loads the file unless it was loaded before. A missing or malformed file logs one line
    // and returns false; its armatures stay unknown.
    bool addFile(const std::string& path);
    bool hasFile(const std::string& path) const;
    // Null when no file added so far defines `armatureName`.
    ArmatureData* find(const std::string& armatureName) const;
    void clear();
    // Forgets every file none of whose armatures is held by anything but the cache (no live
    // Armature plays it), so its data is freed and the next addFile reads the file again.
    // Files that failed stay remembered, so they are still reported once. The director calls
    // it after a scene switch has freed the old scene. Returns how many files were dropped.
    std::size_t purgeUnused();
    std::size_t fileCount() const { return files_.size(); }
    // Files read and parsed since the last clear() (failures included): what a scene's
    // construction costs in armature data, and whether it was all loaded ahead.
    std::size_t loadCount() const { return loads_; }

    // Parses armature JSON; `path` only names the file in log lines.
    static bool parse(const std::string& json, const std::string& path,
                      std::vector<Retained<ArmatureData>>& out);

private:
    ArmatureDataCache() = default;
    std::vector<std::string> files_;
    std::vector<std::string> failed_;
    std::size_t loads_ = 0;
    std::unordered_map<std::string, Retained<ArmatureData>> armatures_;
    // The file each armature name was last loaded from (a later file may redefine a name).
    std::unordered_map<std::string, std::string> origins_;
};

}  // namespace engine
