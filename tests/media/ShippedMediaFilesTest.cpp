/*
 * Walks the asset tree on disk, hands each file with a known ending to its loader, and fails on a
 * refused file or an unexpected log line. SetUp points the shared file search at the tree and
 * installs a sink that gathers the lines; the test lists the paths, loads them and turns what was
 * gathered into failures. The sink has to be in place before the first load. TearDown resets the
 * shared search paths, log, armature cache and director, which outlive a single test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/LayoutReader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Every layout, armature and emitter file under res/ must load without a complaint: the
// loaders say nothing about a good file.
class ShippedMediaFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::string(DEMONSKY_SOURCE_DIR) + "/res/";
        Files::shared().addSearchPath(root_);
        setLogQuiet(true);
        setLogSink([this](const std::string& l) {
            // Pictures may be placeholders here (no decoder in this test); that is not ours.
            if (l.find("Picture") == std::string::npos && l.find("decoder") == std::string::npos &&
                l.find("rasteriser") == std::string::npos)
                complaints_.push_back(l);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must go before the fixture is destroyed.
        setLogSink({});
        setLogQuiet(false);
        ArmatureDataCache::shared().clear();
        Files::shared().clearSearchPaths();
        Director::shared().reset();
    }
    std::vector<std::string> filesEnding(const std::string& dir, const std::string& suffix) const {
        std::vector<std::string> out;
        // A missing directory gives an empty list instead of an exception from the iterator, and
        // the test's emptiness checks then report it.
        if (!fs::is_directory(root_ + dir)) return out;
        for (const auto& e : fs::recursive_directory_iterator(root_ + dir)) {
            const std::string p = e.path().string();
            // The size test comes first because the subtraction is unsigned and would wrap for a
            // path shorter than the suffix. Matches are returned without root_, as "data/ui/..."
            // names that resolve through the search path.
            if (p.size() > suffix.size() &&
                p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(p.substr(root_.size()));
        }
        return out;
    }

    std::string root_;
    std::vector<std::string> complaints_;
};

TEST_F(ShippedMediaFilesTest, LayoutsArmaturesAndEmittersLoadCleanly) {
    const auto layouts = filesEnding("data/ui", ".ExportJson");
    const auto armatures = filesEnding("data/guge", ".ExportJson");
    const auto emitters = filesEnding("data", ".plist");
    // A moved asset tree must not turn this into a test of nothing.
    EXPECT_FALSE(layouts.empty());
    EXPECT_FALSE(armatures.empty());
    EXPECT_FALSE(emitters.empty());
    for (const std::string& f : layouts) EXPECT_NE(ui::LayoutReader::load(f), nullptr) << f;
    for (const std::string& f : armatures) {
        EXPECT_TRUE(ArmatureDataCache::shared().addFile(f)) << f;
    }
    for (const std::string& f : emitters) {
        // A fresh config for each file, so a value missing from one file cannot be covered by the
        // previous one.
        EmitterConfig c;
        EXPECT_TRUE(parseEmitterPlist(Files::shared().readText(f), f, c)) << f;
        EXPECT_GT(c.maxParticles, 0) << f;
    }
    // Reported last, once the loads are over, with one failure per line so that a bad file does
    // not hide the others.
    for (const std::string& l : complaints_) ADD_FAILURE() << l;
}

}  // namespace
