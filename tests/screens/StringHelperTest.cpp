/*
 * Checks the string helpers with tables of inputs and expected results, and the two debugging
 * dumps by the lines they log. The string tests need no engine state. The dump tests share a
 * fixture that redirects the log into a vector, which they empty after loading so that only the
 * dump's own lines are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QZStringHelper.h"
#include "QZTools.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Layer.h"
#include "engine/ui/LayoutReader.h"

namespace {

// Starts from an empty vector on each call, because the helper appends to its output.
std::vector<std::string> split(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> out;
    QZStringHelper::split(text, delimiters, out);
    return out;
}

TEST(StringHelper, SplitKeepsEveryTokenIncludingEmptyOnes) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // Each character of the delimiter string separates on its own, as " ;" shows, and n separators
    // give n + 1 tokens: the three commas of "a,,b," give four. Without delimiters the whole text
    // is one token, and an empty text gives one empty token.
    const Case cases[] = {
        {"1|2|3", "|", {"1", "2", "3"}},
        {"1|2|3", "", {"1|2|3"}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"a b;c", " ;", {"a", "b", "c"}},
        {"一,二", ",", {"一", "二"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, c.delimiters), c.tokens) << c.text;

    // The wrapper above cannot show this, since its vector starts empty.
    std::vector<std::string> out{"kept"};
    QZStringHelper::split("x|y", "|", out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"})) << "out is appended to";
}

TEST(StringHelper, IndexedTokensStopAtTheEnd) {
    // Token 2 covers lenient parsing: leading spaces are skipped, -3e2 is read as -300 and the
    // trailing letters are ignored.
    const std::vector<std::string> t = split("1|2.5|  -3e2xyz|abc", "|");
    ASSERT_NE(QZStringHelper::indexValue(0, t), nullptr);
    EXPECT_STREQ(QZStringHelper::indexValue(3, t), "abc");
    EXPECT_EQ(QZStringHelper::indexValue(4, t), nullptr);
    // A negative index is refused like one past the end, with null.
    EXPECT_EQ(QZStringHelper::indexValue(-1, t), nullptr);
    EXPECT_FLOAT_EQ(QZStringHelper::indexFloatValue(1, t), 2.5f);
    EXPECT_FLOAT_EQ(QZStringHelper::indexFloatValue(2, t), -300.0f);
    EXPECT_EQ(QZStringHelper::indexFloatValue(3, t), 0.0f) << "no number reads 0";
    EXPECT_EQ(QZStringHelper::indexFloatValue(4, t), 0.0f) << "past the end reads 0";
    EXPECT_FLOAT_EQ(QZStringHelper::indexFloatValue(1, split("1|2|3", "|")), 2.0f);
    // Beyond float's range: a finite value of the right sign, never undefined narrowing.
    const std::vector<std::string> huge{"1e300", "-1e300"};
    EXPECT_GT(QZStringHelper::indexFloatValue(0, huge), 3e38f);
    EXPECT_LT(QZStringHelper::indexFloatValue(1, huge), -3e38f);
}

TEST(StringHelper, ReplaceNeverSearchesWhatItInserted) {
    struct Case {
        const char *text, *from, *to, *result;
    };
    // "a" to "aa" would never finish if inserted text were searched again. "abab" becomes "baab"
    // and then "baba"; another search from the start would find "ab" once more and give "bbaa". An
    // empty search string leaves the text alone.
    const Case cases[] = {
        {"aXb", "X", "YY", "aYYb"},     {"a", "a", "aa", "aa"},     {"XXX", "X", "", ""},
        {"abab", "ab", "ba", "baba"},   {"none", "z", "q", "none"}, {"text", "", "q", "text"},
        {"版本:v", "版本", "v", "v:v"},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        QZStringHelper::stringReplace(s, c.from, c.to);
        EXPECT_EQ(s, c.result) << c.text << " " << c.from << "->" << c.to;
    }
}

TEST(StringHelper, TrimRemovesTheSixWhiteSpaceBytesOnly) {
    struct Case {
        const char *text, *l, *r, *both;
    };
    // Inner spaces stay, as in "x y", and text made only of white space becomes empty from either
    // side. The fourth row mirrors its characters so that both ends meet them in different orders.
    const Case cases[] = {
        {"  x y \t", "x y \t", "  x y", "x y"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"\n\v\f\rz\r\f\v\n", "z\r\f\v\n", "\n\v\f\rz", "z"},
        {"_x_", "_x_", "_x_", "_x_"},
    };
    for (const Case& c : cases) {
        // Each function edits its argument in place, so each gets its own copy.
        std::string l = c.text, r = c.text, b = c.text;
        QZStringHelper::Ltrim(l);
        QZStringHelper::Rtrim(r);
        QZStringHelper::Trim(b);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(b, c.both);
    }
}

// Collects each log line in lines_ while a test runs.
class DumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::setLogSink([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        engine::setLogSink({});
        engine::setLogQuiet(false);
    }
    std::vector<std::string> lines_;
};

TEST_F(DumpTest, WidgetTreeIsLoggedDepthFirstWithItsParents) {
    engine::ui::Widget* root = engine::ui::LayoutReader::loadFromString(
        R"({"type": "layout", "root": {"kind": "Panel", "name": "root", "children": [
              {"kind": "Button", "name": "b1", "normal": "data/imgs/anniu.png", "children": [
                 {"kind": "Text", "name": "t1", "text": "x"}]},
              {"kind": "ImageView", "name": "i2"}]}})",
        "dump");
    ASSERT_NE(root, nullptr) << (lines_.empty() ? "" : lines_.back());
    engine::Layer* layer = engine::Layer::create();
    layer->addChild(root);
    // Drops what loading may have logged; the four lines counted below are then one per widget.
    lines_.clear();
    QZTools::PrintUIWidgetChildrenInfo(root);
    ASSERT_EQ(lines_.size(), 4u);
    // The root's parent is a plain layer, not a widget, and its name is printed as null. With no
    // parent at all, as further down, the ParentName part is left out.
    EXPECT_NE(lines_[0].find("---ParentName:null,ChildsType:"), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find(",name:root"), std::string::npos);
    EXPECT_NE(lines_[1].find("---ParentName:root,ChildsType:Button,name:b1"), std::string::npos)
        << lines_[1];
    EXPECT_NE(lines_[2].find("---ParentName:b1,ChildsType:Text,name:t1"), std::string::npos)
        << lines_[2];
    EXPECT_NE(lines_[3].find("---ParentName:root,ChildsType:ImageView,name:i2"), std::string::npos);

    layer->removeChild(root, false);
    lines_.clear();
    // Keeps the tree alive while it has no parent.
    engine::Retained<engine::ui::Widget> keep(root);
    QZTools::PrintUIWidgetChildrenInfo(root);
    EXPECT_NE(lines_.at(0).find("---ChildsType:"), std::string::npos) << "no parent at all";

    lines_.clear();
    // Null is accepted by both dumps, and each logs one line saying so.
    QZTools::PrintUIWidgetChildrenInfo(nullptr);
    QZTools::PrintMovementNames(nullptr);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_NE(lines_[0].find("---root is null"), std::string::npos);
    EXPECT_NE(lines_[1].find("---Armature is null"), std::string::npos);
}

TEST_F(DumpTest, MovementNamesInFileOrder) {
    engine::Files& files = engine::Files::shared();
    // Lets the relative data path below resolve inside the source tree. The file service is
    // shared, so the path is cleared again at the end.
    files.addSearchPath(std::string(DEMONSKY_SOURCE_DIR) + "/res/");
    engine::ArmatureDataCache::shared().addFile("data/guge/hero01.ExportJson");
    engine::Armature* hero = engine::Armature::create("hero01");
    ASSERT_NE(hero, nullptr);
    engine::Retained<engine::Armature> keep(hero);
    lines_.clear();
    QZTools::PrintMovementNames(hero);
    std::vector<std::string> names;
    // "---name:" is eight characters long, so the rest of the line is the name.
    for (const auto& l : lines_) names.push_back(l.substr(l.find("---name:") + 8));
    EXPECT_EQ(names, hero->getAnimation()->getMovementNames());
    // Keeps two empty lists from passing as equal.
    EXPECT_GE(names.size(), 3u);
    files.clearSearchPaths();
}

}  // namespace
