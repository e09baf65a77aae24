/*
 * Points the process-wide engine services at a throwaway directory for one test and puts them back
 * afterwards. SetUp() redirects files and settings first and drops the data singletons after that,
 * so they load from the new place when next asked for. The path helpers name a save file in that
 * directory and its counterpart in the source tree, for tests to compare or overwrite.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DiamondBLL.h"
#include "GoldBLL.h"
#include "SoundBLL.h"
#include "ToolsBLL.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

// Every data test runs against a fresh, empty writable directory with the repository's
// res/ on the search path, fresh settings and a fresh recording audio backend.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/demonsky-data-XXXXXX";
        // mkdtemp() replaces the X's in place, so the pattern must be a writable array and not a
        // literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::Files& files = engine::Files::shared();
        previousWritable_ = files.writablePath();
        files.setWritablePath(dir_);
        const std::string res = std::string(DEMONSKY_SOURCE_DIR) + "/res/";
        const auto& paths = files.searchPaths();
        // The search paths outlive a test, so res/ is added only once.
        if (std::find(paths.begin(), paths.end(), res) == paths.end()) files.addSearchPath(res);
        engine::Settings::shared().reload();
        // A "fresh start" of the audio engine: full volumes, nothing recorded yet.
        engine::Audio::shared().setMusicVolume(1.0f);
        engine::Audio::shared().setEffectsVolume(1.0f);
        engine::Audio::shared().setBackend(nullptr);
        engine::Audio::shared().recorder()->clear();
        resetSingletons();
        engine::resetAssertionCount();
        engine::setLogQuiet(true);
        // The sink captures this, so TearDown() must remove it before the fixture dies.
        engine::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    }

    void TearDown() override {
        resetSingletons();
        engine::ReleasePool::current().drain();
        engine::setLogSink({});
        engine::setLogQuiet(false);
        engine::Files::shared().setWritablePath(previousWritable_);
        engine::Settings::shared().reload();
        // The error_code form reports a failed removal without throwing.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Without this, getInstance() would hand a test the data loaded by the one before.
    static void resetSingletons() {
        DiamondBLL::destoryInstance();
        GoldBLL::destoryInstance();
        ToolsBLL::destoryInstance();
        SoundBLL::destroyInstance();
    }

    std::string versionDir() const { return dir_ + "/1.00"; }
    std::string sandbox(const char* fileName) const {
        return versionDir() + "/" + fileName + ".qzm";
    }
    static std::string seed(const char* fileName) {
        return std::string(DEMONSKY_SOURCE_DIR) + "/res/data/" + fileName + ".qzm";
    }
    static std::vector<std::uint8_t> bytesOf(const std::string& path) {
        return engine::Files::shared().readBytes(path);
    }
    void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        // A fresh directory has no version folder yet, so writing a save would have nowhere to go.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::Files::shared().writeAtomically(path, bytes.data(), bytes.size()));
    }
    bool logged(const std::string& fragment) const {
        for (const auto& l : logLines_)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    std::string dir_;
    std::string previousWritable_;
    std::vector<std::string> logLines_;
};
