/*
 * Builds the lists of picture paths a battle draws on and hands them to the texture cache ahead of
 * use. The shared and battle lists are built once, on first request, and then reused, while a
 * single boss's files are put together anew on each call. Both prefetch and ensure queue the same
 * two lists; prefetch leaves the decoding for later and also preloads the music, whereas ensure
 * decodes before it returns.
 */
#include "BattlePictures.h"

#include <cstdio>

#include "QZSounds.h"
#include "engine/audio/Audio.h"
#include "engine/render/Texture.h"

namespace {

// One bullet picture per boss, so the numbers in the shared list match those bossFiles gives.
constexpr int kBossBulletCount = BattlePictures::kBossCount;

std::vector<std::string> makeShared() {
    std::vector<std::string> out = {
        "data/guge/baodian_1/burst.png",
        "data/guge/baodian_1/flash.png",
        "data/guge/baozha_donghua/fire.png",
        "data/guge/baozha_donghua/smoke.png",
        "data/guge/bianshen/burst.png",
        "data/guge/bianshen/flash.png",
        "data/guge/bianshen/ring.png",
        "data/guge/shandian/bolt.png",
        "data/guge/shandian/glow.png",
        "data/guge/wuliao1/line.png",
        "data/guge/yanwu/finger.png",
        "data/guge/yanwu/puff.png",
        "data/guge/yanwu/ring.png",
        "data/imgs/boss_zidan.png",
        "data/imgs/daodanfashe.png",
        "data/imgs/zidanfashe.png",
        "data/imgs/gongji_1.png",
        "data/imgs/gongji_2.png",
        "data/imgs/gongji_3.png",
        "data/imgs/gongji_4.png",
        "data/imgs/qian.png",
        "data/imgs/shengming.png",
        "data/imgs/fx_ember.png",
        "data/imgs/fx_spark.png",
        "data/imgs/fx_sparkle.png",
    };
    // The longest path written here, "data/imgs/boss_bullet_11.png", has 28 characters; snprintf
    // would cut a path too long for the buffer, giving a wrong name instead of an overflow.
    char path[64];
    for (int i = 1; i <= kBossBulletCount; ++i) {
        std::snprintf(path, sizeof path, "data/imgs/boss_bullet_%02d.png", i);
        out.emplace_back(path);
    }
    return out;
}

std::vector<std::string> makeBattle() {
    std::vector<std::string> out = {
        // The HUD.
        "data/ui/img/xuetiao_di.png",
        "data/ui/img/xuetiao.png",
        "data/ui/img/nuqi_touxiang.png",
        "data/ui/img/shengming_xiao.png",
        "data/imgs/dianjichufa.png",
        "data/imgs/jishu_1.png",
        "data/imgs/daohen2.png",
        "data/imgs/fx_vignette.png",
        // The game-over pop-up.
        "data/ui/img/tankuang_di.png",
        "data/ui/img/annioubeiban.png",
        "data/ui/img/anniu_cheng.png",
        "data/ui/img/anniu_lan.png",
        "data/ui/img/anniu_lv.png",
        "data/ui/img/fuhuo_tiao.png",
        "data/ui/img/fuhuo_tiao_di.png",
        "data/ui/img/jiangbei.png",
        "data/ui/img/jinbi_xiao.png",
        "data/ui/img/zuanshi_xiao.png",
        "data/ui/img/shuzi_di.png",
        "data/ui/img/tubiao_paihang.png",
        "data/ui/img/tubiao_fenxiang.png",
        "data/imgs/jiangbei_lizi.png",
        "data/font/jifentongji.png",
    };
    char path[64];
    // Each boss adds four paths, 44 in all. For i = 1 they are data/imgs/boss_head_01.png, then
    // normal.png, hit.png and fear.png under data/guge/boss01/.
    for (int i = 1; i <= BattlePictures::kBossCount; ++i) {
        std::snprintf(path, sizeof path, "data/imgs/boss_head_%02d.png", i);  // the HUD's avatar
        out.emplace_back(path);
        for (const char* part : {"normal", "hit", "fear"}) {
            std::snprintf(path, sizeof path, "data/guge/boss%02d/%s.png", i, part);
            out.emplace_back(path);
        }
    }
    return out;
}

}  // namespace

// Returns six paths. The five pictures also stand in the two lists above, the bullet in the shared
// one and the rest in the battle one, so a change to a name pattern has to be made in both places.
std::vector<std::string> BattlePictures::bossFiles(int index) {
    std::vector<std::string> out;
    // An index out of range yields an empty list, not an error.
    if (index < 0 || index >= kBossCount) return out;
    // The index counts from 0 but the files from 1: index 0 reads boss01 and index 10 reads
    // boss11.
    const int n = index + 1;
    char path[64];
    std::snprintf(path, sizeof path, "data/guge/boss%02d.ExportJson", n);
    out.emplace_back(path);
    for (const char* part : {"normal", "hit", "fear"}) {
        std::snprintf(path, sizeof path, "data/guge/boss%02d/%s.png", n, part);
        out.emplace_back(path);
    }
    std::snprintf(path, sizeof path, "data/imgs/boss_bullet_%02d.png", n);
    out.emplace_back(path);
    std::snprintf(path, sizeof path, "data/imgs/boss_head_%02d.png", n);
    out.emplace_back(path);
    return out;
}

const std::vector<std::string>& BattlePictures::sharedPictures() {
    // A function-local static is built on the first call and never refilled, so the returned
    // reference stays good for later callers.
    static const std::vector<std::string> list = makeShared();
    return list;
}

const std::vector<std::string>& BattlePictures::battlePictures() {
    static const std::vector<std::string> list = makeBattle();
    return list;
}

namespace {
void queuePictures() {
    engine::TextureCache& cache = engine::TextureCache::shared();
    // The shared pictures go in first, with the extra flag that sets them apart from the battle's
    // own, which are queued with the default.
    for (const std::string& p : BattlePictures::sharedPictures()) cache.prefetch(p, true);
    for (const std::string& p : BattlePictures::battlePictures()) cache.prefetch(p);
}
}  // namespace

void BattlePictures::prefetch() {
    queuePictures();
    // Where music is decoded whole (the browser), starting the battle's track in the tap on
    // "play" would read and decode it there.
    engine::Audio::shared().preloadMusic(QZSound::kBattleMusic);
}

void BattlePictures::ensure() {
    // The music is started right after, by the battle itself.
    queuePictures();
    // This call takes no list of its own, so the queue has to be filled before it.
    engine::TextureCache::shared().decodeAllQueued();
}
