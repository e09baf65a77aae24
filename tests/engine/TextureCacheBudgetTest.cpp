#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

const char* const kA = "a.png";
const char* const kB = "b.png";
const char* const kC = "c.png";
const char* const kD = "d.png";

// Unused pictures stay decoded within the budget, least recently used and then largest go
// first, kept ones never; prefetched ones are decoded a few at a time and count as wanted
// by the next scene. Every file decode is counted.
class TextureCacheBudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four files for the cache to find; the decoder below makes up their pixels.
        char pattern[] = "/tmp/demonsky-cache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* name : {kA, kB, kC, kD}) std::ofstream(dir_ + "/" + name) << "x";
        Files::shared().addSearchPath(dir_);
        // Every picture is `side` x `side` of one grey, whatever the file holds.
        TextureCache::shared().setDecoder(
            [this](const std::string& path, int& w, int& h, std::vector<std::uint8_t>& px) {
                decoded.push_back(path.substr(path.rfind('/') + 1));
                w = h = side;
                px.assign(std::size_t(side) * std::size_t(side) * 4, 128);
                return true;
            });
    }
    void TearDown() override {
        TextureCache::shared().setDecoder(nullptr);
        Harness::resetEngine();
        Files::shared().clearSearchPaths();
        std::filesystem::remove_all(dir_);
    }
    // What the frame loop does at the end of a frame: the pictures just made are held by the
    // cache alone afterwards.
    static void endFrame() { ReleasePool::current().drain(); }
    static std::size_t bytesOf(int side) { return std::size_t(side) * std::size_t(side) * 4; }
    int side = 8;
    std::vector<std::string> decoded;
    std::string dir_;
};

TEST_F(TextureCacheBudgetTest, TrimDropsTheLeastRecentlyUsedUnusedPicturesDownToTheBudget) {
    TextureCache& cache = TextureCache::shared();
    cache.setBudget(2 * bytesOf(8));
    cache.get(kA);  // used in the first period only
    endFrame();
    cache.trim();
    cache.get(kB);
    side = 16;
    cache.get(kC);  // the same age as kB, four times its size
    side = 8;
    Retained<Texture> held(cache.get(kD));  // in use: never a candidate
    endFrame();
    EXPECT_EQ(cache.unusedBytes(), 2 * bytesOf(8) + bytesOf(16));

    // Over budget by kC's size: kA is the oldest, then the larger of kB and kC.
    EXPECT_EQ(cache.trim(), 2u);
    EXPECT_EQ(cache.find(kA), nullptr);
    EXPECT_EQ(cache.find(kC), nullptr);
    EXPECT_NE(cache.find(kB), nullptr);
    EXPECT_NE(cache.find(kD), nullptr);
    EXPECT_LE(cache.unusedBytes(), cache.budget());

    // A second request is served from the cache; a dropped one is decoded again.
    const std::size_t before = cache.decodeCount();
    cache.get(kB);
    cache.get(kD);
    EXPECT_EQ(cache.decodeCount(), before);
    cache.get(kA);
    EXPECT_EQ(cache.decodeCount(), before + 1);
}

TEST_F(TextureCacheBudgetTest, KeptPicturesSurviveAnyTrimButNotAPurge) {
    TextureCache& cache = TextureCache::shared();
    cache.setBudget(0);
    cache.keep(kA);
    cache.get(kB);
    endFrame();
    EXPECT_TRUE(cache.isKept(kA));
    EXPECT_FALSE(cache.isKept(kB));
    EXPECT_EQ(cache.trim(), 1u);
    EXPECT_NE(cache.find(kA), nullptr);
    EXPECT_EQ(cache.find(kB), nullptr);
    EXPECT_EQ(cache.purgeUnused(), 1u);  // the old rule, for whoever asks for it
    EXPECT_EQ(cache.find(kA), nullptr);
}

TEST_F(TextureCacheBudgetTest, PrefetchedPicturesAreDecodedLaterOnceAndOutliveTheOldScenes) {
    TextureCache& cache = TextureCache::shared();
    cache.setBudget(bytesOf(8));
    cache.get(kA);  // the old scene's, now unused
    cache.prefetch(kB);
    cache.prefetch(kC, true);
    cache.prefetch(kB);  // queued once
    EXPECT_EQ(cache.queuedCount(), 2u);
    EXPECT_EQ(cache.find(kB), nullptr);

    // No time at all still decodes one picture a call.
    EXPECT_EQ(cache.decodeQueued(0.0), 1u);
    EXPECT_NE(cache.find(kB), nullptr);
    cache.decodeAllQueued();
    endFrame();
    EXPECT_EQ(cache.queuedCount(), 0u);
    EXPECT_TRUE(cache.isKept(kC));
    EXPECT_EQ(decoded, (std::vector<std::string>{kA, kB, kC}));

    // The switch to the scene that wanted them: the old scene's picture goes first.
    cache.trim();
    EXPECT_EQ(cache.find(kA), nullptr);
    EXPECT_NE(cache.find(kB), nullptr);
    EXPECT_NE(cache.find(kC), nullptr);

    // Prefetching what is cached decodes nothing.
    cache.prefetch(kB);
    EXPECT_EQ(cache.queuedCount(), 0u);
    EXPECT_EQ(decoded.size(), 3u);

    // A file not there yet is skipped, not cached as missing: once it arrives, it loads.
    cache.prefetch("late.png");
    cache.decodeAllQueued();
    EXPECT_EQ(cache.find("late.png"), nullptr);
    std::ofstream(dir_ + "/late.png") << "x";
    EXPECT_FALSE(cache.get("late.png")->isPlaceholder());
}

TEST_F(TextureCacheBudgetTest, AMissingPictureIsNotCountedAsADecodeAndStaysAPlaceholder) {
    TextureCache& cache = TextureCache::shared();
    cache.setBudget(0);
    Texture* t = cache.get("no/such/picture.png");
    ASSERT_TRUE(t->isPlaceholder());
    EXPECT_EQ(cache.decodeCount(), 0u);
    cache.trim();
    EXPECT_EQ(cache.find("no/such/picture.png"), t);
}

TEST_F(TextureCacheBudgetTest, PicturesDecodedAheadOnOtherThreadsAreTakenByGetOnce) {
    TextureCache& cache = TextureCache::shared();
    std::mutex m;
    std::vector<std::thread::id> threads;
    cache.setDecoder([&](const std::string&, int& w, int& h, std::vector<std::uint8_t>& px) {
        {
            std::lock_guard<std::mutex> lock(m);
            threads.push_back(std::this_thread::get_id());
        }
        w = h = 2;
        px.assign(16, 77);
        return true;
    });
    cache.decodeAhead({kA, kB, "no/such/picture.png"});
    // The search paths may change once it has started.
    Files::shared().clearSearchPaths();
    Texture* a = cache.get(kA);
    Texture* b = cache.get(kB);
    ASSERT_FALSE(a->isPlaceholder());
    ASSERT_FALSE(b->isPlaceholder());
    EXPECT_EQ(a->getPixels(), std::vector<std::uint8_t>(16, 77));
    EXPECT_EQ(cache.decodeCount(), 2u);
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(threads.size(), 2u);
    for (const std::thread::id& id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

// The threads also do what the first upload would (bleeding transparent edges), so the first
// frame does not; the picture itself stays as decoded, and the prepared pixels go to one
// upload only. Pictures decoded on the main thread prepare nothing.
TEST_F(TextureCacheBudgetTest, PicturesDecodedAheadComePreparedForOneUpload) {
    TextureCache& cache = TextureCache::shared();
    // 2 x 1: an opaque red pixel beside a fully transparent one; c.png is opaque throughout.
    const std::vector<std::uint8_t> edge = {255, 0, 0, 255, 0, 0, 0, 0};
    cache.setDecoder([&](const std::string& path, int& w, int& h, std::vector<std::uint8_t>& px) {
        w = 2;
        h = 1;
        px = edge;
        if (path.find(kC) != std::string::npos) px[7] = 255;
        return true;
    });
    cache.decodeAhead({kA, kC});
    Texture* a = cache.get(kA);
    EXPECT_EQ(a->getPixels(), edge);
    std::unique_ptr<std::vector<std::uint8_t>> bled;
    ASSERT_TRUE(a->takePreparedUpload(bled));
    ASSERT_TRUE(bled);
    EXPECT_EQ(*bled, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 0}));
    EXPECT_FALSE(a->takePreparedUpload(bled)) << "handed out twice";

    Texture* c = cache.get(kC);
    ASSERT_TRUE(c->takePreparedUpload(bled));
    EXPECT_FALSE(bled) << "an opaque picture uploads as it is";

    Texture* d = cache.get(kD);
    EXPECT_FALSE(d->takePreparedUpload(bled));
}

// Stopping waits for the picture each thread has in hand and starts no other: nothing is
// still decoding once it returns (the window that cannot open returns at once, and a thread
// left decoding while the process ends crashed it).
TEST_F(TextureCacheBudgetTest, StoppingTheDecodersAheadLeavesNoneRunning) {
    TextureCache& cache = TextureCache::shared();
    std::mutex m;
    int started = 0, running = 0;
    cache.setDecoder([&](const std::string&, int& w, int& h, std::vector<std::uint8_t>& px) {
        {
            std::lock_guard<std::mutex> lock(m);
            ++started;
            ++running;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        w = h = 2;
        px.assign(16, 1);
        std::lock_guard<std::mutex> lock(m);
        --running;
        return true;
    });
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back("many" + std::to_string(i) + ".png");
        std::ofstream(dir_ + "/" + many.back()) << "x";
    }
    cache.decodeAhead(many);
    cache.stopDecodingAhead();
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(running, 0);
    EXPECT_LE(started, 4) << "threads went on to new pictures after the stop";
}

}  // namespace
