#include "engine/armature/ArmatureData.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

using nlohmann::json;

namespace {

float numberOr(const json& o, const char* key, float def) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<float>() : def;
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
    if (it->is_number()) {
        x = y = it->get<float>();
        return true;
    }
    if (it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        x = (*it)[0].get<float>();
        y = (*it)[1].get<float>();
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

BonePose BonePose::lerp(const BonePose& to, float t) const {
    BonePose r;
    r.position = position + (to.position - position) * t;
    r.rotation = rotation + (to.rotation - rotation) * t;
    r.scaleX = scaleX + (to.scaleX - scaleX) * t;
    r.scaleY = scaleY + (to.scaleY - scaleY) * t;
    r.opacity = opacity + (to.opacity - opacity) * t;
    return r;
}

BonePose MovementData::poseAt(const BoneData& bone, std::size_t boneIndex, double frame) const {
    if (boneIndex >= tracks.size() || tracks[boneIndex].empty()) return bone.setup;
    const auto& keys = tracks[boneIndex];
    if (frame <= keys.front().frame) return keys.front().pose;
    if (frame >= keys.back().frame) return keys.back().pose;
    // First key after `frame`; the one before it governs the span.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double f, const KeyFrame& k) { return f < k.frame; });
    const KeyFrame& b = *next;
    const KeyFrame& a = *(next - 1);
    if (!a.tween || b.frame == a.frame) return a.pose;
    // In double: keys far apart would overflow an int difference.
    const float t = static_cast<float>((frame - a.frame) / (double(b.frame) - a.frame));
    return a.pose.lerp(b.pose, t);
}

int ArmatureData::boneIndex(const std::string& boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

const MovementData* ArmatureData::findMovement(const std::string& movementName) const {
    for (const auto& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

ArmatureDataCache& ArmatureDataCache::shared() {
    static ArmatureDataCache cache;
    return cache;
}

bool ArmatureDataCache::parse(const std::string& text, const std::string& path,
                              std::vector<Retained<ArmatureData>>& out) {
    out.clear();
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
                data->bones.push_back(bone);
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
                mv.tracks.resize(data->bones.size());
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
    return true;
}

bool ArmatureDataCache::addFile(const std::string& path) {
    if (hasFile(path)) return true;
    // Actors register their file on every creation: say what is wrong once, not per boss.
    if (std::find(failed_.begin(), failed_.end(), path) != failed_.end()) return false;
    const std::string text = Files::shared().readText(path);
    std::vector<Retained<ArmatureData>> loaded;
    if (text.empty()) {
        log("Armature file '%s' is missing or empty", path.c_str());
        failed_.push_back(path);
        return false;
    }
    if (!parse(text, path, loaded)) {
        failed_.push_back(path);
        return false;
    }
    for (auto& a : loaded) armatures_[a->name] = a;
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
    files_.clear();
    failed_.clear();
    armatures_.clear();
}

}  // namespace engine
