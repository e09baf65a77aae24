/*
 * Holds decoded pictures by path and decides when they are read and when they are dropped. get()
 * answers from the map or calls load(), which takes pixels from the decodeAhead() threads if they
 * have the path, reads the file otherwise, and falls back to a checker placeholder. prefetch()
 * queues paths that decodeQueued() works through on the caller's thread. Entries are stamped with
 * a tick that trim() advances, so trim() can drop the longest unused pictures first. Textures are
 * created and released outside the worker threads, which hand over pixel buffers under a mutex.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <chrono>
#include <map>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/EdgeBleed.h"
#include "engine/render/PictureDecoder.h"

namespace engine {

namespace {

// Starts at 1, so the field's default of 0 is not an id handed out. A plain counter is enough here
// because the decoding threads create no textures.
std::uint64_t nextTextureId = 1;

std::function<void(std::uint64_t)>& releaseHook() {
    // Never destroyed: textures held by other statics die after it would have.
    static auto* hook = new std::function<void(std::uint64_t)>();
    return *hook;
}

}  // namespace

Texture* Texture::create(const std::string& path, int width, int height,
                         std::vector<std::uint8_t> rgba, bool placeholder) {
    // A side of zero expects zero bytes, so an empty picture is consistent. A mismatch becomes 0 x
    // 0 with no pixels, which keeps width x height x 4 equal to the buffer size for whoever reads
    // it.
    const std::size_t expected =
        width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) * 4 : 0;
    if (width < 0 || height < 0 || rgba.size() != expected) {
        log("Texture '%s': %d x %d with %zu bytes of pixels is inconsistent; using an empty "
            "picture",
            path.c_str(), width, height, rgba.size());
        width = height = 0;
        rgba.clear();
    }
    auto* t = new Texture();
    t->path_ = path;
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->placeholder_ = placeholder;
    t->id_ = nextTextureId++;
    return autoreleased(t);
}

Texture::~Texture() {
    // Calling an empty std::function throws, hence the test.
    if (releaseHook()) releaseHook()(id_);
}

void Texture::setReleaseHook(std::function<void(std::uint64_t id)> hook) {
    releaseHook() = std::move(hook);
}

void Texture::setPreparedUpload(std::unique_ptr<std::vector<std::uint8_t>> bled) {
    // Null passes: it means the pixels upload as they are, which is a prepared answer too.
    if (bled && bled->size() != pixels_.size()) return;  // not this picture's: bleed anew
    uploadPrepared_ = true;
    preparedUpload_ = std::move(bled);
}

bool Texture::takePreparedUpload(std::unique_ptr<std::vector<std::uint8_t>>& bled) const {
    if (!uploadPrepared_) return false;
    // The flag, not the pointer, records that an answer was waiting, since a null buffer is valid.
    // Clearing it makes a second call return false.
    uploadPrepared_ = false;
    bled = std::move(preparedUpload_);
    return true;
}

std::vector<std::uint8_t> Texture::checkerPixels(int width, int height) {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    const int cell = 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cells alternate by the parity of column plus row: x = 9, y = 0 is cell 1 + 0, odd,
            // so black. A 32-pixel placeholder shows 4 x 4 cells.
            const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            std::uint8_t* p = &px[(std::size_t(y) * width + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return px;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// Without threads these do nothing: the type exists to complete the unique_ptr member, and load()
// decodes for itself because takeAhead() finds nothing.
struct TextureCache::Ahead {};
void TextureCache::decodeAhead(const std::vector<std::string>&) {}
void TextureCache::stopDecodingAhead() {}
bool TextureCache::takeAhead(const std::string&, int&, int&, std::vector<std::uint8_t>&, bool&,
                             std::unique_ptr<std::vector<std::uint8_t>>&) {
    return false;
}
#else
struct TextureCache::Ahead {
    struct Job {
        std::string fullPath;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        std::unique_ptr<std::vector<std::uint8_t>> bled;
        bool ok = false;
        bool done = false;
    };
    std::mutex mutex;
    std::condition_variable finished;
    std::map<std::string, Job> jobs;  // by asset path
    std::vector<Job*> todo;
    std::size_t next = 0;
    std::vector<std::thread> workers;

    // Joins before the mutex and jobs are destroyed, since the threads use them; destroying a
    // joinable std::thread would also end the process.
    ~Ahead() {
        for (std::thread& t : workers) t.join();
    }
};

void TextureCache::decodeAhead(const std::vector<std::string>& paths) {
    if (!decoder_ || paths.empty()) return;
    if (ahead_) {
        // One batch at a time: the last one is finished before a new one starts.
        ahead_.reset();
    }
    auto ahead = std::make_unique<Ahead>();
    for (const std::string& path : paths) {
        // Cached and repeated paths are passed over, so a picture has at most one job.
        if (path.empty() || textures_.count(path) || ahead->jobs.count(path)) continue;
        const std::string full = Files::shared().fullPath(path);
        if (!Files::shared().fileExists(full)) continue;  // get() reports it as usual
        Ahead::Job& job = ahead->jobs[path];
        job.fullPath = full;
        ahead->todo.push_back(&job);
    }
    if (ahead->todo.empty()) return;
    // hardware_concurrency() may report 0. Ten pictures on two cores get min(10, 4, 2) = 2
    // threads.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({ahead->todo.size(), 4, cores});
    Ahead* a = ahead.get();
    // The threads work on copies, so a later setDecoder() does not touch the function they are
    // calling.
    const Decoder decode = decoder_;
    for (std::size_t i = 0; i < threads; ++i) {
        a->workers.emplace_back([a, decode] {
            for (;;) {
                Ahead::Job* job = nullptr;
                {
                    // Held just long enough to claim an index; decoding and bleeding run unlocked,
                    // which is what lets the threads work in parallel.
                    std::lock_guard<std::mutex> lock(a->mutex);
                    if (a->next >= a->todo.size()) return;
                    job = a->todo[a->next++];
                }
                int w = 0, h = 0;
                std::vector<std::uint8_t> rgba;
                const bool ok = decode(job->fullPath, w, h, rgba);
                // What the renderer would do to it in the first frame, done here instead.
                std::unique_ptr<std::vector<std::uint8_t>> bled;
                // The bleed is given w and h to walk the buffer by, so it runs only on a buffer of
                // that size. Anything else is stored as it is, and load() turns it into a
                // placeholder.
                if (ok && w > 0 && h > 0 && rgba.size() == std::size_t(w) * std::size_t(h) * 4)
                    bled = bleedTransparentEdges(rgba, w, h);
                std::lock_guard<std::mutex> lock(a->mutex);
                job->w = w;
                job->h = h;
                job->rgba = std::move(rgba);
                job->bled = std::move(bled);
                job->ok = ok;
                job->done = true;
                a->finished.notify_all();
            }
        });
    }
    // Moving the unique_ptr leaves the Ahead at the same address, so the workers' raw pointer
    // stays good.
    ahead_ = std::move(ahead);
}

void TextureCache::stopDecodingAhead() {
    if (!ahead_) return;
    {
        std::lock_guard<std::mutex> lock(ahead_->mutex);
        // Each worker sees an exhausted list at its next look and returns. Jobs not yet claimed
        // are discarded with the batch.
        ahead_->next = ahead_->todo.size();
    }
    ahead_.reset();  // joins
}

// True means the path had a job, even one whose decode failed; `ok` carries that result. Each job
// can be taken once, as its buffers are moved out.
bool TextureCache::takeAhead(const std::string& path, int& w, int& h,
                             std::vector<std::uint8_t>& rgba, bool& ok,
                             std::unique_ptr<std::vector<std::uint8_t>>& bled) {
    if (!ahead_) return false;
    Ahead& a = *ahead_;
    std::unique_lock<std::mutex> lock(a.mutex);
    auto it = a.jobs.find(path);
    if (it == a.jobs.end()) return false;
    // The wait gives up the mutex, so the worker can store its result and wake this thread.
    a.finished.wait(lock, [&] { return it->second.done; });
    w = it->second.w;
    h = it->second.h;
    rgba = std::move(it->second.rgba);
    bled = std::move(it->second.bled);
    ok = it->second.ok;
    a.jobs.erase(it);
    const bool allTaken = a.jobs.empty();
    // Must come before the reset: a worker needs this mutex to find the list exhausted, so joining
    // while holding it would hang, and the lock would outlive its mutex.
    lock.unlock();
    if (allTaken) ahead_.reset();  // joins the threads, which have nothing left to do
    return true;
}
#endif

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

TextureCache& TextureCache::shared() {
    // Left on the heap and not destroyed at exit, so no static teardown runs over the cached
    // textures.
    static auto* instance = new TextureCache();
    return *instance;
}

void TextureCache::setDecoder(Decoder decoder) {
    decoder_ = std::move(decoder);
}

// The pointer is borrowed: a caller that needs the texture past a trim() or remove() must hold its
// own reference, which also stops the cache from counting it as unused.
Texture* TextureCache::get(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        it->second.lastUse = tick_;
        return it->second.texture.get();
    }
    return load(path);
}

// Each refusal leaves `ok` false and ends at the placeholder below, so the function returns a
// texture on every path and leaves it cached.
Texture* TextureCache::load(const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::unique_ptr<std::vector<std::uint8_t>> bled;
    bool prepared = false;
    bool ok = false;
    if (path.empty()) {
        log("Picture with an empty path requested; showing a placeholder");
    } else if (!decoder_) {
        if (!warnedNoDecoder_) {
            log("No picture decoder installed; pictures show as placeholders");
            warnedNoDecoder_ = true;
        }
        log("Picture '%s' not loaded (no decoder); showing a placeholder", path.c_str());
    } else if (!Files::shared().isInsideAssetRoot(path)) {
        log("Picture '%s' is outside the game's assets; refused, showing a placeholder",
            path.c_str());
    } else {
        // Decoded ahead (the file was found then), or read now.
        bool decoded = false;
        // Matched by the exact path string given to decodeAhead(). `found` stays true for a failed
        // decode, so the file is not read a second time.
        bool found = takeAhead(path, w, h, rgba, decoded, bled);
        prepared = found;
        if (!found) {
            const std::string full = Files::shared().fullPath(path);
            found = Files::shared().fileExists(full);
            if (found) decoded = decoder_(full, w, h, rgba);
        }
        if (!found) {
            log("Picture '%s' not found; showing a placeholder", path.c_str());
        } else {
            ++decodes_;
            if (!decoded || w <= 0 || h <= 0 ||
                rgba.size() != std::size_t(w) * std::size_t(h) * 4) {
                const std::string why = picture::refusalFor(Files::shared().fullPath(path));
                log("Picture '%s' could not be decoded%s%s%s; showing a placeholder", path.c_str(),
                    why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
            } else {
                ok = true;
            }
        }
    }
    Texture* t = nullptr;
    if (ok) {
        t = Texture::create(path, w, h, std::move(rgba));
        // A picture read here has no prepared buffer, and its renderer bleeds the edges itself.
        if (prepared) t->setPreparedUpload(std::move(bled));
    } else {
        // Cached under the path so the log line appears once per picture.
        t = Texture::create(path, kPlaceholderSize, kPlaceholderSize,
                            Texture::checkerPixels(kPlaceholderSize, kPlaceholderSize), true);
    }
    Entry& e = textures_[path];
    e.texture.reset(t);
    e.lastUse = tick_;
    return t;
}

// Replacing a key keeps the entry's `kept` mark and swaps just the texture. Users of the old
// texture keep it for as long as they hold a reference.
Texture* TextureCache::addTextureFromPixels(const std::string& key, int width, int height,
                                            std::vector<std::uint8_t> rgba) {
    Texture* t = Texture::create(key, width, height, std::move(rgba));
    Entry& e = textures_[key];
    e.texture.reset(t);
    e.lastUse = tick_;
    return t;
}

Texture* TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void TextureCache::remove(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    Retained<Texture> keep = it->second.texture;  // released after the map is consistent
    textures_.erase(it);
}

void TextureCache::purge() {
    // The old entries are released when this local goes out of scope, by which time the map is
    // already empty; a release hook that looks into the cache finds it consistent.
    std::unordered_map<std::string, Entry> old;
    old.swap(textures_);
    queue_.clear();
    decodedAhead_.clear();
    // Waits for the threads to work through the rest of the batch; stopDecodingAhead() is the
    // quicker way out.
    ahead_.reset();
}

bool TextureCache::unused(const Entry& e) {
    const Texture* t = e.texture.get();
    // One reference is the cache's own. Placeholders are excluded because dropping one would make
    // its path be looked up and logged again.
    return t && t->referenceCount() == 1 && !t->isPlaceholder();
}

std::size_t TextureCache::bytesOf(const Entry& e) {
    return e.texture ? e.texture->getPixels().size() : 0;
}

std::size_t TextureCache::purgeUnused() {
    std::vector<Retained<Texture>> dropped;  // released after the map is consistent
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (unused(it->second)) {
            dropped.push_back(std::move(it->second.texture));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    return dropped.size();
}

void TextureCache::keep(const std::string& path) {
    get(path);
    auto it = textures_.find(path);
    // get() leaves an entry even for a missing picture, so the mark can land on a placeholder.
    if (it != textures_.end()) it->second.kept = true;
}

bool TextureCache::isKept(const std::string& key) const {
    auto it = textures_.find(key);
    return it != textures_.end() && it->second.kept;
}

void TextureCache::prefetch(const std::string& path, bool keep) {
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        // One tick ahead, the value the next trim() moves to. At tick 5 this stamps 6, while what
        // the old scene last used has 5 or less and is dropped first.
        it->second.lastUse = tick_ + 1;
        it->second.kept = it->second.kept || keep;
        return;
    }
    for (Queued& q : queue_) {
        if (q.path != path) continue;
        // A repeated request can add the keep mark but not remove it.
        q.keep = q.keep || keep;
        return;
    }
    queue_.push_back(Queued{path, keep});
}

// Takes one path off the queue and returns true when that led to a load. False also covers a path
// already cached and a file that is not there; either way the queue gets shorter, which is what
// ends the callers' loops.
bool TextureCache::decodeFront() {
    if (queue_.empty()) return false;
    const Queued q = queue_.front();
    queue_.erase(queue_.begin());
    auto it = textures_.find(q.path);
    const bool decoded = it == textures_.end();
    if (decoded) {
        // Not there yet (the browser build downloads the battle's data while the comic plays):
        // no placeholder is cached for it, so a later get() or prefetch finds the real file.
        if (!decoder_ || !Files::shared().fileExists(Files::shared().fullPath(q.path)))
            return false;
        load(q.path);
        it = textures_.find(q.path);
        // Bounded: nobody need be taking them.
        if (decodedAhead_.size() < 1024) decodedAhead_.push_back(q.path);
    }
    it->second.lastUse = tick_ + 1;
    it->second.kept = it->second.kept || q.keep;
    return decoded;
}

// The clock is read after a load, so even maxSeconds = 0 decodes one picture. With 0.004 and
// pictures of 3 ms each, the second one ends at 6 ms and stops the loop.
std::size_t TextureCache::decodeQueued(double maxSeconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!queue_.empty()) {
        // Pictures already cached cost nothing: they do not use up the frame's one.
        if (!decodeFront()) continue;
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() >= maxSeconds) break;
    }
    return queue_.size();
}

std::vector<std::string> TextureCache::takeDecodedAhead() {
    std::vector<std::string> out;
    out.swap(decodedAhead_);
    return out;
}

void TextureCache::decodeAllQueued() {
    while (!queue_.empty()) decodeFront();
}

// Run it once the old scene has let go of its textures: whatever is still referenced counts as in
// use and is restamped.
std::size_t TextureCache::trim() {
    // What was decoded ahead for the first scene and not asked for by it goes now.
    ahead_.reset();
    // A new period of use begins: what the new scene holds is stamped as used now.
    ++tick_;
    std::size_t spare = 0;
    // Points at the map's own keys. Erasing from an unordered_map leaves the other elements where
    // they are, so the remaining pointers stay valid through the loop below.
    std::vector<std::pair<std::uint64_t, const std::string*>> candidates;
    for (auto& [key, e] : textures_) {
        if (!unused(e)) {
            e.lastUse = tick_;
        } else if (!e.kept) {
            // Kept pictures are left out of the sum, so they take up none of the budget.
            spare += bytesOf(e);
            candidates.emplace_back(e.lastUse, &key);
        }
    }
    if (spare <= budget_) return 0;
    // With a 6 MB budget and 9 MB spare (2.4 MB and 1 MB last used at tick 3, 5.6 MB at tick 4),
    // the 2.4 MB picture goes first, leaving 6.6, then the 1 MB one, leaving 5.6. The path
    // comparison settles ties, so the result does not depend on hash order.
    std::sort(candidates.begin(), candidates.end(), [this](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        const std::size_t sa = bytesOf(textures_.at(*a.second));
        const std::size_t sb = bytesOf(textures_.at(*b.second));
        if (sa != sb) return sa > sb;
        return *a.second < *b.second;
    });
    std::vector<Retained<Texture>> dropped;  // released after the map is consistent
    for (const auto& c : candidates) {
        if (spare <= budget_) break;
        auto it = textures_.find(*c.second);
        // Subtracted before the move below, after which the entry no longer has a texture to
        // measure.
        spare -= bytesOf(it->second);
        dropped.push_back(std::move(it->second.texture));
        textures_.erase(it);
    }
    return dropped.size();
}

std::size_t TextureCache::bytes() const {
    std::size_t n = 0;
    for (const auto& kv : textures_) n += bytesOf(kv.second);
    return n;
}

// Counts kept pictures as well, unlike the sum trim() compares with the budget, so it can stay
// above the budget after a trim().
std::size_t TextureCache::unusedBytes() const {
    std::size_t n = 0;
    for (const auto& kv : textures_)
        if (unused(kv.second)) n += bytesOf(kv.second);
    return n;
}

void TextureCache::reset() {
    purge();
    warnedNoDecoder_ = false;
    budget_ = kDefaultBudget;
    decodes_ = 0;
    // The tick can start over because purge() has left no entry with an older stamp.
    tick_ = 1;
}

}  // namespace engine
