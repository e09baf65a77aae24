// Walks every asset the game can ask for and loads it the way the game does: the paths
// written in the game's code, the paths the seed records name, and the widgets each screen
// looks up in its layout. A missing file, a picture that decodes to a placeholder, a layout
// without a widget the code expects, or a movement an armature lacks fails here rather than
// on a player's screen.
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DiamondModel.h"
#include "EnemyModel.h"
#include "EnemyModelBLL.h"
#include "GoldModel.h"
#include "GoldModelBLL.h"
#include "Luminance.h"
#include "PlayerModel.h"
#include "QZSounds.h"
#include "RoleModel.h"
#include "RoleModelBLL.h"
#include "ToolsModel.h"
#include "ToolsModelBLL.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kSource = DEMONSKY_SOURCE_DIR;
const std::string kRes = kSource + "/res/";
const char* const kSystemFont = "data/font/ui_font.ttf";
// Every sound the game plays; the two music tracks first.
const char* const kSounds[] = {"beijingyinyue.mp3",
                               "beijingyinyue_youxi.wav",
                               "anniu.WAV",
                               "beiji_putong.WAV",
                               "beiji_siwang.WAV",
                               "bianshen.WAV",
                               "bisha.mp3",
                               "boss_siwang.wav",
                               "daodan.mp3",
                               "dianji.WAV",
                               "emo12_bisha.mp3",
                               "emo14_bianshen.WAV",
                               "emo14_bisha.WAV",
                               "jinbi.WAV",
                               "shandian.wav",
                               "shengli.wav",
                               "xin.wav"};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Code points of a UTF-8 string (malformed bytes are skipped; the game writes none).
std::vector<std::uint32_t> codePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The string literals of the game's own sources (Classes/ and app/).
std::vector<std::string> codeLiterals() {
    std::vector<std::string> out;
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    for (const char* dir : {"Classes", "app"}) {
        const fs::path root = fs::path(kSource) / dir;
        if (!fs::is_directory(root)) continue;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".cpp" || ext == ".h") files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            const std::string text = slurp(f.string());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
                 it != std::sregex_iterator(); ++it)
                out.push_back((*it)[1].str());
        }
    }
    return out;
}

const std::vector<std::string> kRecordFiles = {RoleModel::kFileName,   EnemyModel::kFileName,
                                               GoldModel::kFileName,   ToolsModel::kFileName,
                                               PlayerModel::kFileName, DiamondModel::kFileName};

// Asset paths named in the code, with the printf patterns the screens fill in expanded.
std::vector<std::string> codeAssetPaths(std::vector<std::string>& unknownPatterns) {
    std::set<std::string> paths;
    for (const std::string& lit : codeLiterals()) {
        if (lit.rfind("data/", 0) != 0 || endsWith(lit, "/")) continue;
        // a quoted path in a comment ("beijing<id>_1/_2/_3.png") names no file
        if (lit.find_first_of("<> ") != std::string::npos) continue;
        if (lit.find('%') == std::string::npos) {
            paths.insert(lit);
        } else if (lit.find("beijing%d_") != std::string::npos) {
            // the battlefield id, and the layer too when the code fills that in as well
            for (int field = 1; field <= 3; ++field)
                for (int part = 1; part <= 3; ++part) {
                    std::string p = lit;
                    p.replace(p.find("%d"), 2, std::to_string(field));
                    if (p.find("%d") != std::string::npos)
                        p.replace(p.find("%d"), 2, std::to_string(part));
                    paths.insert(p);
                }
        } else if (lit == "data/imgs/boss_bullet_%02d.png") {
            // the pictures a battle decodes ahead: every boss's shot and armature pictures
            for (int boss = 1; boss <= 11; ++boss) {
                char p[64];
                std::snprintf(p, sizeof p, "data/imgs/boss_bullet_%02d.png", boss);
                paths.insert(p);
            }
        } else if (lit == "data/imgs/boss_head_%02d.png") {
            for (int boss = 1; boss <= 11; ++boss) {
                char p[64];
                std::snprintf(p, sizeof p, "data/imgs/boss_head_%02d.png", boss);
                paths.insert(p);
            }
        } else if (lit == "data/guge/boss%02d/%s.png") {
            for (int boss = 1; boss <= 11; ++boss)
                for (const char* part : {"normal", "hit", "fear"}) {
                    char p[64];
                    std::snprintf(p, sizeof p, "data/guge/boss%02d/%s.png", boss, part);
                    paths.insert(p);
                }
        } else if (lit == "data/guge/boss%02d.ExportJson") {
            // what a boss brings on stage (the browser build waits for it)
            for (int boss = 1; boss <= 11; ++boss) {
                char p[64];
                std::snprintf(p, sizeof p, "data/guge/boss%02d.ExportJson", boss);
                paths.insert(p);
            }
        } else if (lit == "data/imgs/ambient_%d.png") {
            for (int field = 1; field <= 3; ++field)
                paths.insert("data/imgs/ambient_" + std::to_string(field) + ".png");
        } else if (lit == "data/%s.qzm") {
            for (const std::string& name : kRecordFiles) paths.insert("data/" + name + ".qzm");
        } else {
            unknownPatterns.push_back(lit);
        }
    }
    return {paths.begin(), paths.end()};
}

// Picture paths a layout file names.
void layoutPictures(const json& w, std::vector<std::string>& out) {
    for (const char* key : {"image", "normal", "pressed", "disabled", "backgroundImage"})
        if (w.contains(key) && w[key].is_string()) out.push_back(w[key].get<std::string>());
    if (w.contains("children"))
        for (const json& c : w["children"]) layoutPictures(c, out);
}

// Texts a layout writes with the system font.
void layoutTexts(const json& w, std::vector<std::string>& out) {
    if (w.value("kind", "") == "Text" && w.contains("text"))
        out.push_back(w["text"].get<std::string>());
    if (w.contains("title") && w["title"].contains("text"))
        out.push_back(w["title"]["text"].get<std::string>());
    if (w.contains("children"))
        for (const json& c : w["children"]) layoutTexts(c, out);
}

class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::shared().addSearchPath(kRes);
        sdl::installImageDecoder();
        sdl::installTextRasterizer();
        setLogQuiet(true);
        setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        setLogQuiet(false);
        ArmatureDataCache::shared().clear();
        BitmapFont::purgeCache();
        TextureCache::shared().purge();
        ReleasePool::current().drain();
        Director::shared().reset();
        sdl::closeFonts();
        Files::shared().clearSearchPaths();
    }

    // A picture the renderer can draw: decoded, not the missing-picture stand-in.
    ::testing::AssertionResult picture(const std::string& path) {
        if (!Files::shared().fileExists(Files::shared().fullPath(path)))
            return ::testing::AssertionFailure() << path << " is missing";
        Texture* t = TextureCache::shared().get(path);
        if (t->isPlaceholder() || t->getWidth() <= 0 || t->getHeight() <= 0)
            return ::testing::AssertionFailure() << path << " does not decode";
        return ::testing::AssertionSuccess();
    }

    // WAV: a RIFF/WAVE file with a format chunk and all the sample data it announces.
    // MP3: an ID3 tag or an MPEG audio frame header at the start.
    static ::testing::AssertionResult sound(const std::string& path) {
        const std::string full = Files::shared().fullPath(path);
        if (full.empty() || !fs::exists(full))
            return ::testing::AssertionFailure() << path << " is missing";
        const std::string b = slurp(full);
        if (endsWith(path, ".mp3")) {
            const bool id3 = b.size() > 10 && b.compare(0, 3, "ID3") == 0;
            const bool frame = b.size() > 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
                               (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0;
            if (!id3 && !frame)
                return ::testing::AssertionFailure() << path << " is not MPEG audio";
            return ::testing::AssertionSuccess();
        }
        if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
            return ::testing::AssertionFailure() << path << " is not a WAVE file";
        bool fmt = false;
        for (std::size_t at = 12; at + 8 <= b.size();) {
            std::uint32_t len = 0;
            std::memcpy(&len, b.data() + at + 4, 4);
            const std::string id = b.substr(at, 4);
            if (id == "fmt ") fmt = true;
            if (id == "data") {
                if (!fmt) return ::testing::AssertionFailure() << path << ": data before format";
                if (len == 0 || at + 8 + len > b.size())
                    return ::testing::AssertionFailure() << path << ": sample data cut short";
                return ::testing::AssertionSuccess();
            }
            at += 8 + len + (len & 1);
        }
        return ::testing::AssertionFailure() << path << " has no sample data";
    }

    ::testing::AssertionResult font(const std::string& path) {
        BitmapFont* f = BitmapFont::load(path);
        if (f->isEmpty()) return ::testing::AssertionFailure() << path << " has no glyphs";
        if (!f->glyph(' ')) return ::testing::AssertionFailure() << path << " lacks the space";
        for (char c = '0'; c <= '9'; ++c)
            if (!f->glyph(c)) return ::testing::AssertionFailure() << path << " lacks " << c;
        for (int page = 0; page < int(f->getPages().size()); ++page) {
            Texture* t = f->pageTexture(page);
            if (!t || t->isPlaceholder())
                return ::testing::AssertionFailure() << path << ": page " << page << " missing";
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult layout(const std::string& path) {
        if (!ui::LayoutReader::load(path))
            return ::testing::AssertionFailure() << path << " does not load";
        std::vector<std::string> pics;
        layoutPictures(json::parse(Files::shared().readText(path))["root"], pics);
        for (const std::string& p : pics)
            if (auto r = picture(p); !r) return r << " (named by " << path << ")";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult armatureFile(const std::string& path) {
        if (!ArmatureDataCache::shared().addFile(path))
            return ::testing::AssertionFailure() << path << " does not load";
        std::vector<Retained<ArmatureData>> all;
        ArmatureDataCache::parse(Files::shared().readText(path), path, all);
        for (const auto& a : all)
            for (const BoneData& bone : a->bones)
                if (!bone.image.empty())
                    if (auto r = picture(bone.image); !r)
                        return r << " (bone " << bone.name << " of " << a->name << ")";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult particles(const std::string& path) {
        EmitterConfig c;
        if (!parseEmitterPlist(Files::shared().readText(path), path, c) || c.maxParticles <= 0)
            return ::testing::AssertionFailure() << path << " emits nothing";
        ParticleSystem* p = ParticleSystem::create(path);
        if (!p->getTexture() || p->getTexture()->isPlaceholder())
            return ::testing::AssertionFailure()
                   << path << ": texture " << c.texturePath << " missing";
        return ::testing::AssertionSuccess();
    }

    // Dispatches on what the path names, as the game's loaders would be chosen.
    ::testing::AssertionResult asset(const std::string& path) {
        if (endsWith(path, ".png")) return picture(path);
        if (endsWith(path, ".wav") || endsWith(path, ".WAV") || endsWith(path, ".mp3"))
            return sound(path);
        if (endsWith(path, ".fnt")) return font(path);
        if (endsWith(path, ".plist")) return particles(path);
        if (endsWith(path, ".ttf"))
            return Files::shared().fileExists(Files::shared().fullPath(path))
                       ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << path << " is missing";
        if (endsWith(path, ".qzm"))
            return Files::shared().readBytes(path).empty()
                       ? ::testing::AssertionFailure() << path << " is missing"
                       : ::testing::AssertionSuccess();
        if (endsWith(path, ".ExportJson")) {
            const std::string text = Files::shared().readText(path);
            if (text.empty()) return ::testing::AssertionFailure() << path << " is missing";
            const json doc = json::parse(text, nullptr, false);
            if (doc.is_discarded()) return ::testing::AssertionFailure() << path << " is not JSON";
            return doc.value("type", "") == "armature" ? armatureFile(path) : layout(path);
        }
        return ::testing::AssertionFailure() << path << ": no loader for this kind of file";
    }

    std::vector<std::string> log_;
};

// Every asset the code names, by the exact path (case included: the browser build and
// Linux both tell "anniu.WAV" from "anniu.wav").
TEST_F(AssetPackTest, EveryPathInTheCodeLoads) {
    std::vector<std::string> unknown;
    const std::vector<std::string> paths = codeAssetPaths(unknown);
    for (const std::string& p : unknown)
        ADD_FAILURE() << "\"" << p
                      << "\" is a pattern this test cannot expand; teach it the values";
    // The screens that exist may not name everything yet; these the game always loads.
    std::set<std::string> all(paths.begin(), paths.end());
    for (const char* p : {"data/ui/zhandou_ui_1.ExportJson", "data/ui/game_paly_ui_1.ExportJson",
                          "data/ui/emomanhua_1.ExportJson", "data/ui/youxi_jiesu_ui_1.ExportJson",
                          "data/ui/shangcheng_ui_1.ExportJson", "data/ui/emoxuanze_ui_1.ExportJson",
                          "data/ui/choujiang_ui_1.ExportJson", "data/ui/libao_ui_1.ExportJson",
                          "data/font/jifentongji.fnt", "data/ui/jinbi_shuzi.fnt",
                          "data/ui/wupin_shuzi.fnt", "data/imgs/jiangbei_lizi.plist", kSystemFont})
        all.insert(p);
    for (int field = 1; field <= 3; ++field)
        for (int layer = 1; layer <= 3; ++layer)
            all.insert("data/imgs/beijing" + std::to_string(field) + "_" + std::to_string(layer) +
                       ".png");
    for (const std::string& p : all) EXPECT_TRUE(asset(p));
    for (const std::string& l : log_) ADD_FAILURE() << "while loading: " << l;
}

// The pictures, sounds and effect armatures the screens load by fixed path, whether or not
// their code has been written yet: the list the game's screens are built against.
TEST_F(AssetPackTest, EveryFixedPathOfTheScreensLoads) {
    const char* const pictures[] = {"boss_zidan",
                                    "daodanfashe",
                                    "zidanfashe",
                                    "daohen2",
                                    "daoju_shengji_1",
                                    "daoju_shengji_2",
                                    "dianjichufa",
                                    "duihao_tubiao",
                                    "gongji_1",
                                    "gongji_2",
                                    "gongji_3",
                                    "gongji_4",
                                    "jishu_1",
                                    "logo_bei_1",
                                    "qiye_logo",
                                    "qian",
                                    "shengming",
                                    "shangcheng_tiao",
                                    "shangcheng_tiao_1",
                                    "shangchenggoumai_anniou_1",
                                    "xiao_xuanze_tiao",
                                    "xiao_xuanze_tiao_2",
                                    "popuplayer/bg",
                                    "popuplayer/pop_button1",
                                    "popuplayer/pop_button2"};
    for (const char* p : pictures) EXPECT_TRUE(asset(std::string("data/imgs/") + p + ".png"));
    for (const char* s : kSounds) EXPECT_TRUE(asset(std::string("data/sound/") + s));

    // Effects: file, armature, movement, whether the movement must loop. The lightning must
    // complete (its end removes the flash layer); the tap hint repeats until it is removed.
    struct Effect {
        const char* file;
        const char* armature;
        const char* movement;
        int loops;  // 1 must loop, 0 must complete, -1 either
    };
    const Effect effects[] = {{"yanwu", "yanwu", "yanwuxiaoguo", 0},
                              {"yanwu", "yanwu", "dianjipingmu", 1},
                              {"baodian_1", "baodian_1", "baodian1", -1},
                              {"wuliao1", "wuliao1", "suduxian", -1},
                              {"baozha_donghua", "baozha_donghua", "baozha_donghua", -1},
                              {"shandian", "shandian", "heishandian", 0}};
    for (const Effect& e : effects) {
        const std::string path = std::string("data/guge/") + e.file + ".ExportJson";
        ASSERT_TRUE(asset(path));
        const ArmatureData* data = ArmatureDataCache::shared().find(e.armature);
        ASSERT_NE(data, nullptr) << e.armature;
        const MovementData* m = data->findMovement(e.movement);
        ASSERT_NE(m, nullptr) << e.armature << " lacks " << e.movement;
        if (e.loops >= 0) {
            EXPECT_EQ(m->loop, e.loops == 1) << e.movement;
        }
        EXPECT_NE(Armature::create(e.armature), nullptr) << e.armature;
    }
    for (const std::string& l : log_) ADD_FAILURE() << "while loading: " << l;
}

template <typename Table>
std::unique_ptr<Table> seedTable() {
    auto t = std::make_unique<Table>();
    t->loadResData(t->seedName());
    return t;
}

::testing::AssertionResult hasMovement(const ArmatureData* a, const char* name, int mustLoop) {
    const MovementData* m = a->findMovement(name);
    if (!m) return ::testing::AssertionFailure() << a->name << " lacks movement \"" << name << "\"";
    if (mustLoop >= 0 && m->loop != (mustLoop == 1))
        return ::testing::AssertionFailure()
               << a->name << "/" << name << (mustLoop ? " must loop" : " must not loop");
    return ::testing::AssertionSuccess();
}

// The box around the parts an armature shows in its setup pose, in armature space (the
// bones box also counts parts that are there but hidden).
Rect shownBox(Armature* armature, const ArmatureData* data) {
    Rect box;
    bool any = false;
    for (const BoneData& bone : data->bones) {
        if (bone.image.empty() || bone.setup.opacity <= 0) continue;
        Texture* t = TextureCache::shared().get(bone.image);
        const float w = float(t->getWidth()), h = float(t->getHeight());
        const Rect r = armature->getBoneTransform(bone.name).applyToRect(
            Rect(-bone.pivot.x * w, -bone.pivot.y * h, w, h));
        if (!any) {
            box = r;
            any = true;
            continue;
        }
        const float x0 = std::min(box.minX(), r.minX()), y0 = std::min(box.minY(), r.minY());
        const float x1 = std::max(box.maxX(), r.maxX()), y1 = std::max(box.maxY(), r.maxY());
        box = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return box;
}

// The seed records name the pictures and armatures of every hero, boss, gold pack and
// upgrade; each must exist, and each armature must hold the movements its record names.
TEST_F(AssetPackTest, EveryPathTheSeedRecordsNameLoads) {
    auto roles = seedTable<RoleModelBLL>();
    ASSERT_TRUE(roles->isLoaded());
    for (int i = 0; i < roles->getModelSize(); ++i) {
        const RoleModel* r = roles->getModel(i);
        SCOPED_TRACE(r->AnimateName);
        EXPECT_TRUE(asset(r->HeadPath));
        EXPECT_TRUE(asset(r->LabelPath));
        ASSERT_TRUE(asset(r->GugePath));
        const ArmatureData* a = ArmatureDataCache::shared().find(r->AnimateName);
        ASSERT_NE(a, nullptr) << r->GugePath << " defines no " << r->AnimateName;
        EXPECT_TRUE(hasMovement(a, r->ActionFly, 1));
        EXPECT_TRUE(hasMovement(a, r->ActionMake, -1));
        EXPECT_TRUE(hasMovement(a, r->ActionKill, 1));  // each completed loop is one kill hit
        // A hero about 80-135 points on the 640 x 960 canvas (great wings, capes and
        // sceptres included), measured on the parts shown as it flies: the hidden demon
        // form and its aura reach much further.
        Armature* hero = Armature::create(r->AnimateName);
        ASSERT_NE(hero, nullptr);
        const Rect box = shownBox(hero, a);
        EXPECT_GE(std::max(box.size.width, box.size.height), 80.f);
        EXPECT_LE(std::max(box.size.width, box.size.height), 135.f);
    }
    auto bosses = seedTable<EnemyModelBLL>();
    ASSERT_TRUE(bosses->isLoaded());
    std::vector<float> bossSizes;
    for (int i = 0; i < bosses->getModelSize(); ++i) {
        const EnemyModel* e = bosses->getModel(i);
        SCOPED_TRACE(e->AnimateName);
        EXPECT_TRUE(asset(e->HeadPath));
        EXPECT_TRUE(asset(e->BulletPath));
        ASSERT_TRUE(asset(e->GugePath));
        const ArmatureData* a = ArmatureDataCache::shared().find(e->AnimateName);
        ASSERT_NE(a, nullptr) << e->GugePath << " defines no " << e->AnimateName;
        EXPECT_TRUE(hasMovement(a, e->ActionWait, 1));
        EXPECT_TRUE(hasMovement(a, e->ActionSurprise, -1));
        EXPECT_TRUE(hasMovement(a, e->ActionBeingAttack, -1));
        Armature* boss = Armature::create(e->AnimateName);
        ASSERT_NE(boss, nullptr);
        const Rect box = boss->getBonesBox();
        // A boss hovers with its origin (where its bullets leave) at x 544 of the 640-point
        // screen: nothing of it may reach past the right edge, and it stays clearly bigger
        // than the heroes (at most 135 points).
        constexpr float kScreenWidth = 640.f, kBossX = 0.85f * kScreenWidth;
        EXPECT_LE(kBossX + box.maxX(), kScreenWidth) << "cut off at the right edge";
        // ... nor as it breathes, trembles or flinches from a kill hit (the hit plays
        // over and over during the transformation)
        for (const char* movement : {e->ActionWait, e->ActionSurprise, e->ActionBeingAttack}) {
            boss->getAnimation()->play(movement);
            float widest = 0;
            for (int frame = 0; frame < 90; ++frame) {
                boss->getAnimation()->update(1.f / 60.f);
                widest = std::max(widest, boss->getBonesBox().maxX());
            }
            EXPECT_LE(kBossX + widest, kScreenWidth) << movement << " reaches past the right edge";
        }
        EXPECT_GE(std::max(box.size.width, box.size.height), 140.f);
        EXPECT_LE(box.size.width, 192.f);
        bossSizes.push_back(box.size.width * box.size.height);
    }
    // the last boss must look like the last: larger than any before it
    ASSERT_FALSE(bossSizes.empty());
    for (std::size_t i = 0; i + 1 < bossSizes.size(); ++i)
        EXPECT_GT(bossSizes.back(), bossSizes[i] * 1.2f)
            << "boss " << i + 1 << " is as big as the last";
    auto golds = seedTable<GoldModelBLL>();
    ASSERT_TRUE(golds->isLoaded());
    for (int i = 0; i < golds->getModelSize(); ++i) {
        EXPECT_TRUE(asset(golds->getModel(i)->HeadPath));
        EXPECT_TRUE(asset(golds->getModel(i)->ButtonPath));
    }
    auto tools = seedTable<ToolsModelBLL>();
    ASSERT_TRUE(tools->isLoaded());
    for (int i = 0; i < tools->getModelSize(); ++i)
        EXPECT_TRUE(asset(tools->getModel(i)->HeadPath));
    for (const std::string& l : log_) ADD_FAILURE() << "while loading: " << l;
}

enum class Kind { Button, Image, Text, BitmapText, ProgressBar, ScrollView };

struct Lookup {
    const char* name;
    Kind kind;
    int visible;  // 1 shown at first, 0 hidden until the screen shows it, -1 either
};

::testing::AssertionResult found(ui::Widget* root, const Lookup& l) {
    ui::Widget* w = root->findByName(l.name);
    if (!w) return ::testing::AssertionFailure() << "no widget " << l.name;
    bool ok = false;
    switch (l.kind) {
        case Kind::Button:
            ok = dynamic_cast<ui::Button*>(w);
            break;
        case Kind::Image:
            ok = dynamic_cast<ui::ImageView*>(w);
            break;
        case Kind::Text:
            ok = dynamic_cast<ui::Text*>(w);
            break;
        case Kind::BitmapText:
            ok = dynamic_cast<ui::BitmapText*>(w);
            break;
        case Kind::ProgressBar:
            ok = dynamic_cast<ui::ProgressBar*>(w);
            break;
        case Kind::ScrollView:
            ok = dynamic_cast<ui::ScrollView*>(w);
            break;
    }
    if (!ok)
        return ::testing::AssertionFailure()
               << l.name << " is a " << w->getDescription() << ", not the kind used";
    if (l.visible >= 0 && w->isVisible() != (l.visible == 1))
        return ::testing::AssertionFailure()
               << l.name << (l.visible ? " must be shown" : " must start hidden");
    return ::testing::AssertionSuccess();
}

// What each screen looks up in its layout, by name, and the kind it uses it as.
TEST_F(AssetPackTest, EveryLayoutHoldsTheWidgetsItsScreenLooksUp) {
    using K = Kind;
    const std::map<std::string, std::vector<Lookup>> screens = {
        {"zhandou_ui_1",
         {{"Image_nuqi_touxiang", K::Image, 1},
          {"ProgressBar_nuqi_jindutiao", K::ProgressBar, 1},
          {"BitmapLabel_shengming_shuzi", K::BitmapText, 1}}},
        {"game_paly_ui_1",
         {{"Button_paly_anniou", K::Button, 1},
          {"Button_tuichu_1", K::Button, 1},
          {"Button_juese_anniou", K::Button, 1},
          {"Button_shangcheng_anniou", K::Button, 1},
          {"Button_shezhi_anniou", K::Button, 1},
          {"Button_shengyin_anniou", K::Button, 1},
          {"Button_guanyu_anniou", K::Button, 1},
          {"Button_paihangbang_anniou", K::Button, 1},
          {"Button_fenxiang", K::Button, 1},
          {"choujiang", K::Button, 1},
          {"libao", K::Button, 1}}},
        {"emomanhua_1",
         {{"Button_tiaoguo", K::Button, 1},
          {"Image_manhua1", K::Image, 0},
          {"Image_manhua2", K::Image, 0},
          {"Image_manhua3", K::Image, 0},
          {"Image_manhua4", K::Image, 0},
          {"Image_manhua5", K::Image, 0},
          {"Image_manhua6", K::Image, 0}}},
        {"youxi_jiesu_ui_1",
         {{"Button_manxuefuhuo", K::Button, 1},
          {"Button_paihangbang_anniou", K::Button, 1},
          {"Button_fenxiang", K::Button, 1},
          {"Button_jixuyouxi_anniou", K::Button, 1},
          {"Button_fanhui_yoxui", K::Button, 1},
          {"Image_annioubeiban", K::Image, -1},
          {"ProgressBar_22", K::ProgressBar, 1},
          {"jiangbei", K::Image, 0},
          {"zhanmo_0", K::Text, 1},
          {"jinbi_0", K::Text, 1},
          {"lianji_0", K::Text, 1},
          {"defen_0", K::Text, 1},
          {"Label_fuhuo_shuzi", K::Text, 1},
          {"Image_fuhuo_jinbi", K::Image, 0},
          {"Image_fuhuo_zuanshi", K::Image, 0}}},
        {"shangcheng_ui_1",
         {{"Button_exit_anniou", K::Button, 1},
          {"Button_juese_goumai", K::Button, 1},
          {"Button_daoju_goumai", K::Button, 1},
          {"Button_jinbi_goumai", K::Button, 1},
          {"ScrollView_shangcheng_huadongceng", K::ScrollView, 1},
          {"Label_zhuanshi", K::Text, 1},
          {"Label_jinbi", K::Text, 1}}},
        {"emoxuanze_ui_1",
         {{"Button_exit_anniou", K::Button, 1},
          {"Button_juese_xinxi", K::Button, 1},
          {"Button_boss_xinxi", K::Button, 1},
          {"Button_shiyong", K::Button, 1},
          {"ScrollView_xuanze_huadongceng", K::ScrollView, 1},
          {"Image_juese_kuang", K::Image, 1},
          {"Label_juese", K::Text, 1},
          {"Label_zuanshi", K::Text, 1},
          {"Label_jinbi", K::Text, 1}}},
        {"choujiang_ui_1",
         {{"Image_lunpan_n", K::Image, 1},
          {"Button_exit_anniou", K::Button, 1},
          {"Button_goumai_1", K::Button, 1},
          {"Button_goumai_2", K::Button, 1}}},
        {"libao_ui_1", {{"Button_exit_anniou", K::Button, 1}, {"Button_lijilingqu", K::Button, 1}}},
    };
    for (const auto& [name, lookups] : screens) {
        SCOPED_TRACE(name);
        const std::string path = "data/ui/" + name + ".ExportJson";
        ASSERT_TRUE(asset(path));
        ui::Widget* root = ui::LayoutReader::load(path);
        ASSERT_NE(root, nullptr);
        for (const Lookup& l : lookups) EXPECT_TRUE(found(root, l));
    }
    // The lists' rows are pictures of a fixed width laid across the list: they must fit.
    ui::Widget* store = ui::LayoutReader::load("data/ui/shangcheng_ui_1.ExportJson");
    ui::Widget* gallery = ui::LayoutReader::load("data/ui/emoxuanze_ui_1.ExportJson");
    ASSERT_TRUE(store && gallery);
    const float storeWidth =
        store->findByName("ScrollView_shangcheng_huadongceng")->getContentSize().width;
    const float galleryWidth =
        gallery->findByName("ScrollView_xuanze_huadongceng")->getContentSize().width;
    EXPECT_LE(TextureCache::shared().get("data/imgs/shangcheng_tiao.png")->getWidth(), storeWidth);
    EXPECT_LE(TextureCache::shared().get("data/imgs/shangcheng_tiao_1.png")->getWidth(),
              storeWidth);
    EXPECT_LE(TextureCache::shared().get("data/imgs/xiao_xuanze_tiao.png")->getWidth(),
              galleryWidth);
    EXPECT_LE(TextureCache::shared().get("data/imgs/xiao_xuanze_tiao_2.png")->getWidth(),
              galleryWidth);
    for (const std::string& l : log_) ADD_FAILURE() << "while loading: " << l;
}

// The number fonts draw what the screens print with them: the store writes gold-pack
// amounts as "*%d".
TEST_F(AssetPackTest, NumberFontsHoldWhatIsPrintedWithThem) {
    for (const char* f :
         {"data/font/jifentongji.fnt", "data/ui/jinbi_shuzi.fnt", "data/ui/wupin_shuzi.fnt"})
        EXPECT_TRUE(font(f));
    EXPECT_NE(BitmapFont::load("data/ui/wupin_shuzi.fnt")->glyph('*'), nullptr);
}

// The message box is drawn at its background's size (600 x 350) with black content text
// wrapped in a 400 x 90 box at its centre; white outlined text needs no help. Black on the
// dark frame of the other pop-ups would be unreadable, so that area must be light: every
// pixel row of it at least the usual legibility contrast (4.5 : 1) against black.
TEST_F(AssetPackTest, MessageBoxContentIsLegibleInBlack) {
    ASSERT_TRUE(picture("data/imgs/popuplayer/bg.png"));
    Texture* bg = TextureCache::shared().get("data/imgs/popuplayer/bg.png");
    ASSERT_EQ(bg->getWidth(), 600);
    ASSERT_EQ(bg->getHeight(), 350);
    const auto& px = bg->getPixels();
    for (int y = 130; y < 220; ++y) {
        double sum = 0;
        for (int x = 100; x < 500; ++x) sum += luminance(&px[(std::size_t(y) * 600 + x) * 4]);
        const double contrast = (sum / 400 + 0.05) / 0.05;
        EXPECT_GE(contrast, 4.5) << "row " << y << " of the content area is too dark";
    }
}

// A drawing that runs off its canvas on some sides but not all shows a straight cut there
// (a wing sliced flat, a shadow with a flat bottom). Pictures that fill their canvas touch
// all four edges; the rest must keep every edge clear. The battlefield layers and the
// finger streak tile or stretch, and the lightning runs off the top of the screen.
TEST_F(AssetPackTest, NoPictureIsCutAtItsEdge) {
    const std::set<std::string> meetTheirEdges = {"data/guge/shandian/bolt.png",
                                                  "data/imgs/daohen2.png"};
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(kRes + "data")) {
        if (e.path().extension() != ".png") continue;
        const std::string rel = fs::relative(e.path(), kRes).generic_string();
        // Battlefield layers and their ambient air repeat across the screen.
        if (meetTheirEdges.count(rel) || rel.rfind("data/imgs/beijing", 0) == 0 ||
            rel.rfind("data/imgs/ambient_", 0) == 0)
            continue;
        Texture* t = TextureCache::shared().get(rel);
        ASSERT_FALSE(t->isPlaceholder()) << rel;
        const auto& px = t->getPixels();
        const int w = t->getWidth(), h = t->getHeight();
        const auto alpha = [&](int x, int y) { return px[(std::size_t(y) * w + x) * 4 + 3]; };
        int top = 0, bottom = 0, left = 0, right = 0;
        for (int x = 0; x < w; ++x)
            top = std::max<int>(top, alpha(x, 0)), bottom = std::max<int>(bottom, alpha(x, h - 1));
        for (int y = 0; y < h; ++y)
            left = std::max<int>(left, alpha(0, y)), right = std::max<int>(right, alpha(w - 1, y));
        const int touching = (top > 64) + (bottom > 64) + (left > 64) + (right > 64);
        EXPECT_TRUE(touching == 0 || touching == 4)
            << rel << " is cut at its edge (top " << top << ", bottom " << bottom << ", left "
            << left << ", right " << right << ")";
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

// How a picture's far edge runs on into its near edge when copies are laid side by side
// (`across`) or stacked: the few columns (or rows) either side of the join must change no
// more than neighbouring columns do on average inside the picture, give or take a little.
// That catches a jump at the join and also a line drawn along both edges.
::testing::AssertionResult wrapsSeamlessly(Texture* t, bool across) {
    const auto& px = t->getPixels();
    const int w = t->getWidth(), h = t->getHeight();
    const int len = across ? w : h, n = across ? h : w;
    // Summed difference between line a and line b (columns when across, rows otherwise).
    const auto diff = [&](int a, int b) {
        double d = 0;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) {
                const std::size_t pa = across ? (std::size_t(i) * w + a) : (std::size_t(a) * w + i);
                const std::size_t pb = across ? (std::size_t(i) * w + b) : (std::size_t(b) * w + i);
                d += std::abs(int(px[pa * 4 + c]) - int(px[pb * 4 + c]));
            }
        return d;
    };
    double inner = 0;
    for (int a = 0; a + 1 < len; ++a) inner += diff(a, a + 1);
    inner /= len - 1;
    double worst = 0;
    for (int k = -3; k <= 1; ++k) {
        const int a = (k + len) % len, b = (k + 1 + len) % len;
        worst = std::max(worst, diff(a, b));
    }
    if (worst <= inner * 3 + n * 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << t->getPath() << " shows a seam where two copies meet ("
                                         << worst << " against " << inner << " inside)";
}

// Three ground tiles side by side must always cover the 640-point screen and meet without
// a seam; the logo backdrop scrolls as two stacked copies and must cover the canvas height.
TEST_F(AssetPackTest, BattlefieldGroundTilesAndLogoBackdropCoverTheScreen) {
    for (int field = 1; field <= 3; ++field) {
        const std::string path = "data/imgs/beijing" + std::to_string(field) + "_3.png";
        ASSERT_TRUE(picture(path));
        Texture* t = TextureCache::shared().get(path);
        EXPECT_GE(t->getWidth(), 430) << path;
        EXPECT_TRUE(wrapsSeamlessly(t, true));
    }
    ASSERT_TRUE(picture("data/imgs/logo_bei_1.png"));
    Texture* logo = TextureCache::shared().get("data/imgs/logo_bei_1.png");
    EXPECT_GE(logo->getHeight(), 960);
    EXPECT_TRUE(wrapsSeamlessly(logo, false));
}

// The audio backend decodes every sound: the music tracks start playing, the effects
// land in its cache. (Where no audio driver opens, only the headers above are checked.)
TEST_F(AssetPackTest, EverySoundDecodesThroughTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = sdl::SdlAudioBackend::create();
    auto* mixer = dynamic_cast<sdl::SdlAudioBackend*>(backend.get());
    if (!mixer) GTEST_SKIP() << "no audio driver here";
    for (int i = 0; i < 2; ++i) {
        mixer->playMusic(Files::shared().fullPath(std::string("data/sound/") + kSounds[i]), true);
        EXPECT_TRUE(mixer->isMusicPlaying()) << kSounds[i];
        mixer->stopMusic();
    }
    std::size_t cached = mixer->cachedEffects();
    for (std::size_t i = 2; i < std::size(kSounds); ++i) {
        mixer->preloadEffect(Files::shared().fullPath(std::string("data/sound/") + kSounds[i]));
        EXPECT_EQ(mixer->cachedEffects(), ++cached) << kSounds[i] << " does not decode";
    }
    backend.reset();
    for (const std::string& l : log_) ADD_FAILURE() << l;
}

// A phone speaker gives back little below about 400 Hz. Every effect keeps most of itself
// through a 400 Hz high-pass (two second-order Butterworth stages, as `sox highpass 400
// highpass 400` filters), and the impacts carry 30 % or more of their energy where a small
// speaker plays best, between 500 Hz and 4 kHz. Measured on what the mixer decodes.
double highPassLossDb(const std::vector<double>& x) {
    const double w = 2 * M_PI * 400 / 44100.0, alpha = std::sin(w) / (2 * std::sqrt(0.5));
    const double c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    std::vector<double> y = x;
    for (int stage = 0; stage < 2; ++stage) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = out, v = out;
        }
    }
    double in = 0, kept = 0;
    for (std::size_t i = 0; i < x.size(); ++i) in += x[i] * x[i], kept += y[i] * y[i];
    return 10 * std::log10(std::max(kept, 1e-12) / std::max(in, 1e-12));
}

// Share of the energy between lo and hi Hz (a plain radix-2 FFT of the whole sound).
double bandShare(std::vector<double> x, double lo, double hi) {
    std::size_t n = 1;
    while (n < x.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < x.size(); ++i) a[i] = x[i];
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    double in = 0, all = 0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double f = double(k) * 44100.0 / double(n), e = std::norm(a[k]);
        all += e;
        if (f >= lo && f <= hi) in += e;
    }
    return all > 0 ? in / all : 0;
}

TEST_F(AssetPackTest, EffectsCarryOnAPhoneSpeaker) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = sdl::SdlAudioBackend::create();
    if (!dynamic_cast<sdl::SdlAudioBackend*>(backend.get())) GTEST_SKIP() << "no audio driver";
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(format, AUDIO_S16SYS);
    const std::set<std::string> impacts = {
        "beiji_putong.WAV", "beiji_siwang.WAV", "bianshen.WAV",    "bisha.mp3",
        "boss_siwang.wav",  "daodan.mp3",       "emo12_bisha.mp3", "emo14_bianshen.WAV",
        "emo14_bisha.WAV",  "shandian.wav"};
    for (std::size_t i = 2; i < std::size(kSounds); ++i) {
        Mix_Chunk* chunk =
            Mix_LoadWAV(Files::shared().fullPath(std::string("data/sound/") + kSounds[i]).c_str());
        ASSERT_NE(chunk, nullptr) << kSounds[i];
        const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        std::vector<double> mono(chunk->alen / sizeof(std::int16_t) / std::size_t(channels));
        for (std::size_t f = 0; f < mono.size(); ++f) {
            for (int c = 0; c < channels; ++c)
                mono[f] += pcm[f * std::size_t(channels) + std::size_t(c)];
            mono[f] /= 32768.0 * channels;
        }
        Mix_FreeChunk(chunk);
        EXPECT_GE(highPassLossDb(mono), -6.0) << kSounds[i] << " goes quiet on a phone";
        if (impacts.count(kSounds[i])) {
            EXPECT_GE(bandShare(mono, 500, 4000), 0.30)
                << kSounds[i] << " has no crack a phone plays";
        }
    }
}

// 16-bit mono samples of a PCM WAVE file (empty if it is anything else).
std::vector<std::int16_t> pcm16(const std::string& bytes) {
    std::vector<std::int16_t> out;
    std::uint16_t format = 0, channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t len = 0;
        std::memcpy(&len, bytes.data() + at + 4, 4);
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt " && len >= 16) {
            std::memcpy(&format, bytes.data() + at + 8, 2);
            std::memcpy(&channels, bytes.data() + at + 10, 2);
            std::memcpy(&bits, bytes.data() + at + 22, 2);
        }
        if (id == "data" && format == 1 && channels == 1 && bits == 16 &&
            at + 8 + len <= bytes.size()) {
            out.resize(len / 2);
            std::memcpy(out.data(), bytes.data() + at + 8, out.size() * 2);
            return out;
        }
        at += 8 + len + (len & 1);
    }
    return out;
}

// The two music tracks repeat for as long as their screen is up. The WAV restarts on its
// first sample, so its last sample must run into the first no harder than the music moves
// anyway; the MP3 gains encoder padding, so it must carry the tag that lets the decoder
// drop it.
TEST_F(AssetPackTest, MusicLoopsWithoutAClick) {
    const std::vector<std::int16_t> x =
        pcm16(slurp(Files::shared().fullPath(QZSound::kBattleMusic)));
    ASSERT_GT(x.size(), 44100u) << "the battle music must be 16-bit mono PCM";
    std::vector<int> steps;
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(int(x[i]) - int(x[i - 1])));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(int(x.front()) - int(x.back())), p99)
        << "the battle loop jumps where it restarts";

    const std::string mp3 = slurp(Files::shared().fullPath(QZSound::kMenuMusic));
    const std::string head = mp3.substr(0, 4096);
    EXPECT_TRUE(head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos)
        << "the menu music lacks its gapless header";
    EXPECT_NE(head.find("LAME"), std::string::npos)
        << "the menu music lacks its encoder delay and padding";
}

double rmsDb(const std::vector<std::int16_t>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return 10 * std::log10(std::max(sum / double(std::max<std::size_t>(1, to - from)), 1e-9) /
                           (32768.0 * 32768.0));
}

// The mix: every effect clearly above the music (5 dB or more, whole-file RMS) and the
// effects within 4 dB of each other, so neither the transformation nor the coins sink
// under the music; the transformation hits at once; coins, which come by the dozen, are
// short; the battle loop is long enough (16 bars and more) not to wear on the ear. The
// MP3 effects are measured by the sound tool (docs/asset-pipeline.md); these are the WAVs.
TEST_F(AssetPackTest, EffectsSitAboveTheMusicAndCloseTogether) {
    const auto load = [](const std::string& name) {
        return pcm16(slurp(Files::shared().fullPath("data/sound/" + name)));
    };
    const std::vector<std::int16_t> music = load("beijingyinyue_youxi.wav");
    ASSERT_GT(music.size(), 44100u);
    EXPECT_GE(music.size(), std::size_t(25 * 44100))
        << "the battle loop is under 16 bars at 144 bpm";
    const double musicDb = rmsDb(music);
    double lo = 0, hi = -200;
    for (std::size_t i = 2; i < std::size(kSounds); ++i) {
        const std::string name = kSounds[i];
        if (name.size() < 4 || (name.compare(name.size() - 4, 4, ".wav") != 0 &&
                                name.compare(name.size() - 4, 4, ".WAV") != 0))
            continue;
        const std::vector<std::int16_t> x = load(name);
        ASSERT_FALSE(x.empty()) << name << " is not 16-bit mono PCM";
        const double db = rmsDb(x);
        EXPECT_GE(db, musicDb + 5) << name << " sinks under the music";
        lo = std::min(lo, db);
        hi = std::max(hi, db);
    }
    EXPECT_LE(hi - lo, 4.0) << "the effects span " << hi - lo << " dB";
    const std::vector<std::int16_t> coin = load("jinbi.WAV");
    EXPECT_LE(coin.size(), std::size_t(0.3 * 44100)) << "the coin sound rings too long";
    for (const char* name : {"bianshen.WAV", "emo14_bianshen.WAV"}) {
        const std::vector<std::int16_t> x = load(name);
        // its first 30 ms are as loud as its loudest 30 ms, give or take 3 dB
        double loudest = -200;
        for (std::size_t at = 0; at + 1323 < x.size(); at += 441)
            loudest = std::max(loudest, rmsDb(x, at, at + 1323));
        EXPECT_GE(rmsDb(x, 0, 1323), loudest - 3) << name << " has a slow attack";
    }
}

// Every Chinese (and other) character the game writes with the system font, in code, in
// a layout or from a record (descriptions in the gallery, upgrade names in the store), must
// be in the shipped subset, or it shows as an empty box.
TEST_F(AssetPackTest, SystemFontHasEveryCharacterTheGameWrites) {
    std::vector<std::string> texts = codeLiterals();
    for (const auto& e : fs::directory_iterator(kRes + "data/ui")) {
        if (e.path().extension() != ".ExportJson") continue;
        layoutTexts(json::parse(slurp(e.path().string()))["root"], texts);
    }
    auto roles = seedTable<RoleModelBLL>();
    auto bosses = seedTable<EnemyModelBLL>();
    auto tools = seedTable<ToolsModelBLL>();
    ASSERT_TRUE(roles->isLoaded() && bosses->isLoaded() && tools->isLoaded());
    // Fixed-size fields: copy up to the NUL (or the end of the field).
    const auto field = [](const char* f, std::size_t size) {
        return std::string(f, strnlen(f, size));
    };
    for (int i = 0; i < roles->getModelSize(); ++i)
        texts.push_back(field(roles->getModel(i)->Desc, sizeof(RoleModel::Desc)));
    for (int i = 0; i < bosses->getModelSize(); ++i)
        texts.push_back(field(bosses->getModel(i)->Desc, sizeof(EnemyModel::Desc)));
    for (int i = 0; i < tools->getModelSize(); ++i) {
        texts.push_back(field(tools->getModel(i)->Name, sizeof(ToolsModel::Name)));
        texts.push_back(field(tools->getModel(i)->Desc, sizeof(ToolsModel::Desc)));
    }
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* f = TTF_OpenFont((kRes + kSystemFont).c_str(), 24);
    ASSERT_NE(f, nullptr) << TTF_GetError();
    std::set<std::uint32_t> missing;
    for (const std::string& t : texts)
        for (std::uint32_t cp : codePoints(t))
            if (cp >= 0x20 && cp != 0x7F && !TTF_GlyphIsProvided32(f, cp)) missing.insert(cp);
    TTF_CloseFont(f);
    TTF_Quit();
    for (std::uint32_t cp : missing)
        ADD_FAILURE() << "U+" << std::hex << cp << " is not in " << kSystemFont;
}

}  // namespace
