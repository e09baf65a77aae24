#include "engine/armature/ArmatureData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"

namespace engine {

using nlohmann::json;

namespace {

// Set by toFloat when a number is past float's range; parse() reports it once per file.
bool& rangeFault() {
    static bool fault = false;
    return fault;
}

// A JSON number that fits a float. A double past float's range would become infinity (and
// the narrowing itself is undefined): such a value is refused, with one log line per file.
bool toFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        rangeFault() = true;
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

float numberOr(const json& o, const char* key, float def) {
    auto it = o.find(key);
    float v = def;
    return it != o.end() && toFloat(*it, v) ? v : def;
}

std::string stringOr(const json& o, const char* key, const std::string& def = std::string()) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : def;
}

// Whole numbers (frames, z); a value past int's range is clamped rather than cast, which
// would be undefined.
int intOr(const json& o, const char* key, int def) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return def;
    const double v = it->get<double>();
    if (v <= double(INT_MIN)) return INT_MIN;
    if (v >= double(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

bool boolOr(const json& o, const char* key, bool def) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() ? it->get<bool>() : def;
}

bool pairOf(const json& o, const char* key, float& x, float& y) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    float a = 0, b = 0;
    if (it->is_number()) {
        if (!toFloat(*it, a)) return false;
        x = y = a;
        return true;
    }
    if (it->is_array() && it->size() >= 2 && toFloat((*it)[0], a) && toFloat((*it)[1], b)) {
        x = a;
        y = b;
        return true;
    }
    return false;
}

// Reads the pose keys present in `o` over `base`.
BonePose readPose(const json& o, const BonePose& base) {
    BonePose p = base;
    float x, y;
    if (pairOf(o, "position", x, y)) p.position = Vec2(x, y);
    p.rotation = numberOr(o, "rotation", base.rotation);
    if (pairOf(o, "scale", x, y)) {
        p.scaleX = x;
        p.scaleY = y;
    }
    p.opacity = std::clamp(numberOr(o, "opacity", base.opacity), 0.0f, 255.0f);
    return p;
}

}  // namespace

namespace {
// In double: the difference of two floats near float's ends overflows a float, and
// infinity times a t of 0 is NaN. The blend of two floats always fits a float again.
float blend(float from, float to, float t) {
    return static_cast<float>(double(from) + (double(to) - double(from)) * double(t));
}
}  // namespace

BonePose BonePose::lerp(const BonePose& to, float t) const {
    BonePose r;
    r.position = Vec2(blend(position.x, to.position.x, t), blend(position.y, to.position.y, t));
    r.rotation = blend(rotation, to.rotation, t);
    r.scaleX = blend(scaleX, to.scaleX, t);
    r.scaleY = blend(scaleY, to.scaleY, t);
    r.opacity = blend(opacity, to.opacity, t);
    return r;
}

BonePose MovementData::poseAt(const BoneData& bone, std::size_t boneIndex, double frame) const {
    auto track = tracks.find(boneIndex);
    if (track == tracks.end() || track->second.empty()) return bone.setup;
    const auto& keys = track->second;
    // Any frame value is safe: a NaN compares false with everything and would otherwise
    // send the span search past the last key.
    if (!(frame > keys.front().frame)) return keys.front().pose;
    if (frame >= keys.back().frame) return keys.back().pose;
    // First key after `frame`; the one before it governs the span.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double f, const KeyFrame& k) { return f < k.frame; });
    if (next == keys.end() || next == keys.begin()) return keys.back().pose;
    const KeyFrame& b = *next;
    const KeyFrame& a = *(next - 1);
    if (!a.tween || b.frame == a.frame) return a.pose;
    // In double: keys far apart would overflow an int difference.
    const float t = static_cast<float>((frame - a.frame) / (double(b.frame) - a.frame));
    return a.pose.lerp(b.pose, t);
}

int ArmatureData::boneIndex(const std::string& boneName) const {
    auto it = boneIndices_.find(boneName);
    return it == boneIndices_.end() ? -1 : it->second;
}

void ArmatureData::addBone(BoneData bone) {
    // Names are unique within an armature; a repeated one keeps the first for lookups.
    boneIndices_.emplace(bone.name, static_cast<int>(bones.size()));
    bones.push_back(std::move(bone));
}

const MovementData* ArmatureData::findMovement(const std::string& movementName) const {
    for (const auto& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

ArmatureDataCache& ArmatureDataCache::shared() {
    static ArmatureDataCache cache;
    // What only the old scene used goes with it at every scene switch.
    static const bool purgesAtSceneSwitch = [] {
        Director::shared().addSceneSwitchPurge([] { cache.purgeUnused(); });
        return true;
    }();
    (void)purgesAtSceneSwitch;
    return cache;
}

bool ArmatureDataCache::parse(const std::string& text, const std::string& path,
                              std::vector<Retained<ArmatureData>>& out) {
    out.clear();
    rangeFault() = false;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log("Armature file '%s' is not valid JSON", path.c_str());
        return false;
    }
    if (stringOr(doc, "type") != "armature") {
        log("Armature file '%s' is not an armature file (\"type\" must be \"armature\")",
            path.c_str());
        return false;
    }
    auto list = doc.find("armatures");
    if (list == doc.end() || !list->is_array()) {
        log("Armature file '%s' has no \"armatures\" array", path.c_str());
        return false;
    }
    const float frameRate = numberOr(doc, "frameRate", 60);
    if (!(frameRate > 0)) {
        log("Armature file '%s': frameRate must be positive", path.c_str());
        return false;
    }

    for (const json& a : *list) {
        if (!a.is_object() || stringOr(a, "name").empty()) {
            log("Armature file '%s': an armature without a name is skipped", path.c_str());
            continue;
        }
        auto* data = new ArmatureData();
        Retained<ArmatureData> hold(data);
        data->release();
        data->name = stringOr(a, "name");
        data->frameRate = frameRate;

        auto bones = a.find("bones");
        if (bones != a.end() && bones->is_array()) {
            for (const json& b : *bones) {
                if (!b.is_object()) continue;
                BoneData bone;
                bone.name = stringOr(b, "name");
                const std::string parent = stringOr(b, "parent");
                if (!parent.empty()) {
                    bone.parent = data->boneIndex(parent);
                    if (bone.parent < 0)
                        log("Armature '%s' in '%s': bone '%s' names unknown (or later) parent "
                            "'%s'; attached to the origin",
                            data->name.c_str(), path.c_str(), bone.name.c_str(), parent.c_str());
                }
                bone.image = stringOr(b, "image");
                float x, y;
                if (pairOf(b, "pivot", x, y)) bone.pivot = Vec2(x, y);
                bone.setup = readPose(b, BonePose());
                bone.z = intOr(b, "z", 0);
                data->addBone(std::move(bone));
            }
        }

        auto movements = a.find("movements");
        if (movements != a.end() && movements->is_array()) {
            for (const json& m : *movements) {
                if (!m.is_object()) continue;
                MovementData mv;
                mv.name = stringOr(m, "name");
                mv.duration = intOr(m, "duration", 0);
                if (mv.name.empty() || mv.duration < 1) {
                    log("Armature '%s' in '%s': movement '%s' needs a name and a duration of at "
                        "least 1 frame; skipped",
                        data->name.c_str(), path.c_str(), mv.name.c_str());
                    continue;
                }
                mv.loop = boolOr(m, "loop", false);
                auto tracks = m.find("tracks");
                if (tracks != m.end() && tracks->is_object()) {
                    for (auto it = tracks->begin(); it != tracks->end(); ++it) {
                        const int bi = data->boneIndex(it.key());
                        if (bi < 0 || !it->is_array()) {
                            log("Armature '%s' in '%s': movement '%s' has a track for unknown "
                                "bone '%s'",
                                data->name.c_str(), path.c_str(), mv.name.c_str(),
                                it.key().c_str());
                            continue;
                        }
                        if (it->empty()) continue;
                        auto& keys = mv.tracks[static_cast<std::size_t>(bi)];
                        for (const json& k : *it) {
                            if (!k.is_object()) continue;
                            KeyFrame key;
                            key.frame = intOr(k, "frame", 0);
                            key.pose = readPose(k, data->bones[static_cast<std::size_t>(bi)].setup);
                            key.tween = boolOr(k, "tween", true);
                            keys.push_back(key);
                        }
                        // Out-of-order keys would break the span search.
                        std::stable_sort(
                            keys.begin(), keys.end(),
                            [](const KeyFrame& l, const KeyFrame& r) { return l.frame < r.frame; });
                    }
                }
                data->movements.push_back(std::move(mv));
            }
        }
        out.push_back(hold);
    }
    if (rangeFault())
        log("Armature file '%s': numbers past float's range were ignored (defaults used)",
            path.c_str());
    return true;
}

bool ArmatureDataCache::addFile(const std::string& path) {
    if (hasFile(path)) return true;
    // Actors register their file on every creation: say what is wrong once, not per boss.
    if (std::find(failed_.begin(), failed_.end(), path) != failed_.end()) return false;
    if (!Files::shared().isInsideAssetRoot(path)) {
        log("Armature file '%s' is outside the game's assets; refused", path.c_str());
        failed_.push_back(path);
        return false;
    }
    Files::ReadStatus status;
    ++loads_;
    const std::string text = Files::shared().readText(path, Files::kMaxTextAssetBytes, &status);
    std::vector<Retained<ArmatureData>> loaded;
    if (text.empty()) {
        // Files has logged every other failure.
        if (status == Files::ReadStatus::Ok || status == Files::ReadStatus::Missing)
            log("Armature file '%s' is missing or empty", path.c_str());
        failed_.push_back(path);
        return false;
    }
    if (!parse(text, path, loaded)) {
        failed_.push_back(path);
        return false;
    }
    for (auto& a : loaded) {
        armatures_[a->name] = a;
        origins_[a->name] = path;
    }
    files_.push_back(path);
    return true;
}

bool ArmatureDataCache::hasFile(const std::string& path) const {
    return std::find(files_.begin(), files_.end(), path) != files_.end();
}

ArmatureData* ArmatureDataCache::find(const std::string& armatureName) const {
    auto it = armatures_.find(armatureName);
    return it == armatures_.end() ? nullptr : it->second.get();
}

void ArmatureDataCache::clear() {
    loads_ = 0;
    files_.clear();
    failed_.clear();
    armatures_.clear();
    origins_.clear();
}

std::size_t ArmatureDataCache::purgeUnused() {
    // A file goes whole or not at all: dropping part of it would leave hasFile() true while
    // some of its armatures are unknown.
    std::unordered_map<std::string, bool> inUse;  // by file
    for (const auto& [name, data] : armatures_) {
        const auto origin = origins_.find(name);
        if (origin == origins_.end()) continue;
        bool& used = inUse[origin->second];
        used = used || (data && data->referenceCount() > 1);
    }
    std::vector<Retained<ArmatureData>> dropped;  // released after the maps are consistent
    std::size_t files = 0;
    for (auto file = files_.begin(); file != files_.end();) {
        const auto use = inUse.find(*file);
        // A file whose every name a later file redefined holds nothing: keep it listed, so
        // adding it again does not take the names back.
        if (use == inUse.end() || use->second) {
            ++file;
            continue;
        }
        for (auto it = origins_.begin(); it != origins_.end();) {
            if (it->second == *file) {
                auto a = armatures_.find(it->first);
                if (a != armatures_.end()) {
                    dropped.push_back(std::move(a->second));
                    armatures_.erase(a);
                }
                it = origins_.erase(it);
            } else {
                ++it;
            }
        }
        file = files_.erase(file);
        ++files;
    }
    return files;
}

}  // namespace engine
