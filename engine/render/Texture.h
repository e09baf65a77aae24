#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

    // The pixels as a GPU renderer uploads them (transparent edges bled, EdgeBleed.h), worked
    // out where the picture was decoded, off the main thread: `bled` null means they upload
    // as they are. Handed out once, to the first renderer that uploads the picture, and
    // freed then; false when none were prepared (or they were taken), and the renderer bleeds
    // getPixels() itself. getPixels() never changes either way.
    void setPreparedUpload(std::unique_ptr<std::vector<std::uint8_t>> bled);
    bool takePreparedUpload(std::unique_ptr<std::vector<std::uint8_t>>& bled) const;

private:
    Texture() = default;
    std::string path_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool placeholder_ = false;
    std::uint64_t id_ = 0;
    // A cache for the first upload, not part of the picture: taking it is not a change.
    mutable bool uploadPrepared_ = false;
    mutable std::unique_ptr<std::vector<std::uint8_t>> preparedUpload_;
};

// Pictures by asset path, each decoded once for as long as it is cached. What a scene holds
// stays; what nothing holds any more ("unused") stays too, within a byte budget, so the next
// scenes find the pictures they share with the last ones already decoded. Pictures marked
// kept (the effects and pictures every battle shows) are never dropped by trim().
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
    // Drops every cached texture, kept ones included (those still in use live on with their
    // users).
    void purge();
    // Drops every picture nothing but the cache holds, kept ones included (placeholders stay,
    // so a missing picture is still reported once). Returns how many were dropped.
    std::size_t purgeUnused();

    // Marks `path` as kept for the life of the cache (until purge()); it is decoded now when
    // it is not cached yet.
    void keep(const std::string& path);
    bool isKept(const std::string& key) const;
    // Queues `path` to be decoded by a later decodeQueued(), unless it is cached already; with
    // `keep`, it is kept once decoded. A file that is not there when its turn comes is
    // skipped (no placeholder cached: it may still arrive, and get() reports it if not). A
    // prefetched picture counts as used by the next scene, so the trim() of the next scene switch
    // keeps it before anything the old scene used.
    void prefetch(const std::string& path, bool keep = false);
    // Decodes queued pictures, at least one when any is queued, until `maxSeconds` have been
    // spent; returns how many are still queued. The director calls it once a frame, after
    // drawing, with a few milliseconds.
    std::size_t decodeQueued(double maxSeconds);
    // Decodes every queued picture now.
    void decodeAllQueued();
    std::size_t queuedCount() const { return queue_.size(); }
    // The paths decodeQueued() has decoded since the last call, oldest first: a GPU backend
    // sends them to the GPU during the frames before they are first drawn.
    std::vector<std::string> takeDecodedAhead();

    // Starts decoding `paths` on a few threads of their own, while the caller goes on (the
    // desktop opens its window meanwhile); get() then takes a picture from there, waiting for
    // it if it is not done yet. The threads also prepare each picture's upload
    // (Texture::takePreparedUpload), so the first frame bleeds no edges. Paths are resolved now, so
    // the search paths may change after. Where there are no threads (the browser build) it does
    // nothing. The decoder must be safe to call from other threads.
    void decodeAhead(const std::vector<std::string>& paths);
    // Lets the threads finish the picture each has in hand, starts no other, and waits for
    // them: whoever started decodeAhead() calls this before it lets the process end (a
    // thread still decoding while the process's statics are torn down would crash it).
    void stopDecodingAhead();

    // How many bytes of unused pictures trim() leaves cached.
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t budget() const { return budget_; }
    // Called after a scene switch has freed the old scene: unused pictures that are not kept
    // go, least recently used first (the largest first among equals), until the unused ones
    // fit the budget. Returns how many were dropped.
    std::size_t trim();

    // purge(), the queue, the counters, the warn-once flags and the default budget; the
    // decoder stays installed (the test harness).
    void reset();
    std::size_t size() const { return textures_.size(); }
    // Pixel bytes of every cached picture, and of those only the cache holds.
    std::size_t bytes() const;
    std::size_t unusedBytes() const;
    // Files decoded since the last reset (placeholders not counted): the measure of how well
    // the cache works.
    std::size_t decodeCount() const { return decodes_; }

    static constexpr int kPlaceholderSize = 32;
    // The default budget: a battle's pictures besides the field (bosses, heroes, pop-ups and
    // their buttons) fit, a field's backgrounds (2.4 MB each) mostly do not.
    static constexpr std::size_t kDefaultBudget = std::size_t(6) << 20;

private:
    struct Entry {
        Retained<Texture> texture;
        std::uint64_t lastUse = 0;
        bool kept = false;
    };
    TextureCache();
    ~TextureCache();
    Texture* load(const std::string& path);
    // A picture decodeAhead() decoded, with its pixels prepared for upload, or false when
    // it was not asked for there.
    bool takeAhead(const std::string& path, int& w, int& h, std::vector<std::uint8_t>& rgba,
                   bool& ok, std::unique_ptr<std::vector<std::uint8_t>>& bled);
    static bool unused(const Entry& e);
    static std::size_t bytesOf(const Entry& e);

    Decoder decoder_;
    std::unordered_map<std::string, Entry> textures_;
    struct Queued {
        std::string path;
        bool keep = false;
    };
    bool decodeFront();
    std::vector<Queued> queue_;
    std::vector<std::string> decodedAhead_;
    struct Ahead;
    std::unique_ptr<Ahead> ahead_;
    std::size_t budget_ = kDefaultBudget;
    std::uint64_t tick_ = 1;
    std::size_t decodes_ = 0;
    bool warnedNoDecoder_ = false;
};

}  // namespace engine
