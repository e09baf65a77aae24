#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"

namespace engine {

// A picture in memory: RGBA8, top row first, one pixel per design point. Backends upload it
// on first use and key their copy by getId(); setReleaseHook tells them when it is gone.
class Texture : public Object {
public:
    static Texture* create(const std::string& path, int width, int height,
                           std::vector<std::uint8_t> rgba, bool placeholder = false);
    ~Texture() override;

    const std::string& getPath() const { return path_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    // A stand-in for a picture that is missing or could not be decoded.
    bool isPlaceholder() const { return placeholder_; }
    // Unique for the life of the process, never reused.
    std::uint64_t getId() const { return id_; }

    // The magenta and black checker every missing picture shows.
    static std::vector<std::uint8_t> checkerPixels(int width, int height);
    // Called with the id of every texture as it is destroyed (the GPU copy can go too).
    static void setReleaseHook(std::function<void(std::uint64_t id)> hook);

private:
    Texture() = default;
    std::string path_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool placeholder_ = false;
    std::uint64_t id_ = 0;
};

// Pictures by asset path, decoded once and kept until purged.
class TextureCache {
public:
    // Fills w, h and rgba (RGBA8, top row first) from the file at fullPath; false when the
    // file is missing or not a picture it understands.
    using Decoder = std::function<bool(const std::string& fullPath, int& w, int& h,
                                       std::vector<std::uint8_t>& rgba)>;

    static TextureCache& shared();

    void setDecoder(Decoder decoder);
    bool hasDecoder() const { return static_cast<bool>(decoder_); }

    // Never null: a missing or undecodable picture gives a placeholder texture and one log
    // line naming the path; later requests for that path return the same placeholder.
    Texture* get(const std::string& path);
    // Stores generated pixels under `key`, replacing whatever was cached there.
    Texture* addTextureFromPixels(const std::string& key, int width, int height,
                                  std::vector<std::uint8_t> rgba);
    // The cached texture, or null; never loads.
    Texture* find(const std::string& key) const;
    void remove(const std::string& key);
    // Drops every cached texture (those still in use live on with their users).
    void purge();
    // Drops the pictures nothing but the cache holds (placeholders stay, so a missing picture
    // is still reported once). The director calls it after a scene switch has freed the old
    // scene, so memory follows what is on screen instead of growing with every scene seen.
    // Returns how many were dropped.
    std::size_t purgeUnused();
    // purge() and the warn-once flags; the decoder stays installed (the test harness).
    void reset();
    std::size_t size() const { return textures_.size(); }

    static constexpr int kPlaceholderSize = 32;

private:
    TextureCache() = default;
    Decoder decoder_;
    std::unordered_map<std::string, Retained<Texture>> textures_;
    bool warnedNoDecoder_ = false;
};

}  // namespace engine
