// Log levels: what reaches stderr (the player's console) and what the test sink hears.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using engine::LogLevel;

namespace {

// Everything written to stderr while `body` runs.
template <typename Body>
std::string stderrOf(Body body) {
    // Text already buffered goes to the old stderr, not into the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    if (!capture) return "(no temporary file)";
    const int saved = dup(fileno(stderr));
    // Swaps the descriptor under stderr, so the stream object stays the same for the code being
    // run.
    dup2(fileno(capture), fileno(stderr));
    body();
    // Must come before the descriptor is switched back, or buffered output would miss the capture.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::string out;
    // Writing through the duplicated descriptor moved the shared file offset to the end.
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) out += static_cast<char>(c);
    std::fclose(capture);
    return out;
}

TEST(Log, StderrShowsWarningsAndErrorsUnlessRaisedAndTheSinkHearsEverything) {
    const LogLevel before = engine::logLevel();
    EXPECT_EQ(before, LogLevel::Warning) << "a player's console is quiet by default";
    std::vector<std::string> heard;
    engine::setLogSink([&](const std::string& line) { heard.push_back(line); });
    auto all = [] {
        engine::log(LogLevel::Error, "e%d", 1);
        engine::log(LogLevel::Warning, "w%d", 2);
        // No level given: the table below has it treated as a warning, dropped at Error and shown
        // at Warning.
        engine::log("plain%d", 3);
        engine::log(LogLevel::Info, "i%d", 4);
        engine::log(LogLevel::Debug, "d%d", 5);
    };
    struct Case {
        LogLevel level;
        const char* stderrText;
    };
    // Each level adds to the one before: at Info, four of the five lines reach stderr and only d5
    // is held back.
    const Case cases[] = {
        {LogLevel::Error, "e1\n"},
        {LogLevel::Warning, "e1\nw2\nplain3\n"},
        {LogLevel::Info, "e1\nw2\nplain3\ni4\n"},
        {LogLevel::Debug, "e1\nw2\nplain3\ni4\nd5\n"},
    };
    for (const Case& c : cases) {
        engine::setLogLevel(c.level);
        heard.clear();
        EXPECT_EQ(stderrOf(all), c.stderrText) << int(c.level);
        EXPECT_EQ(heard, (std::vector<std::string>{"e1", "w2", "plain3", "i4", "d5"}));
    }
    // Level and sink outlive the test, and the sink's lambda refers to the local `heard`, so the
    // level is restored and the sink removed.
    engine::setLogLevel(before);
    engine::setLogSink(nullptr);
}

TEST(Log, LevelNames) {
    LogLevel l = LogLevel::Error;
    for (const auto& [name, level] : {std::pair<const char*, LogLevel>{"error", LogLevel::Error},
                                      {"warning", LogLevel::Warning},
                                      {"info", LogLevel::Info},
                                      {"debug", LogLevel::Debug}}) {
        EXPECT_TRUE(engine::parseLogLevel(name, l)) << name;
        EXPECT_EQ(l, level) << name;
    }
    for (const char* bad : {"", "DEBUG", "verbose", "debug "}) {
        // Set before each call so that a write on failure would show. Matching is exact: upper
        // case and a trailing space are both refused.
        l = LogLevel::Info;
        EXPECT_FALSE(engine::parseLogLevel(bad, l)) << bad;
        EXPECT_EQ(l, LogLevel::Info) << "unchanged on a bad name";
    }
}

}  // namespace
