/*
 * Answers whether the game must hold, which package the page should show and whether a tap is
 * dropped. Package arrivals and scene changes are pushed in through arrived and enterScene; the
 * queries change nothing and work out their answer anew on each call, also reading the live
 * battle. Holds, progress bar and taps all rest on menuReady and bossDueButMissing, so a change to
 * either shifts all three together.
 */
#include "DataGate.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "BattlePictures.h"
#include "CartoonLayer.h"
#include "GameBLL.h"
#include "GameStateRun.h"
#include "PlayerModelBLL.h"
#include "QZRecordText.h"
#include "RoleModelBLL.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"

namespace {

// The menu's buttons that open screens from the last package.
bool opensLateScreen(const std::string& widget) {
    return widget == "Button_juese_anniou" || widget == "Button_shangcheng_anniou" ||
           widget == "choujiang" || widget == "libao";
}

// The web frame loop runs at most four steps a browser frame; one more for rounding.
constexpr int kStepsAhead = 5;

}  // namespace

DataGate::DataGate(Present present) : present_(std::move(present)) {}

void DataGate::arrived(int package) {
    // Progress never goes back and stops at the last package: a late 2 after 3 leaves 3, and a 9
    // counts as 4.
    in_ = std::max(in_, std::min(package, int(kLate)));
}

const char* DataGate::name(Package p) {
    switch (p) {
        case kFirst:
            return "first";
        case kComic:
            return "comic";
        case kBattle:
            return "battle";
        case kLate:
            return "late";
    }
    return "";
}

void DataGate::enterScene(const std::string& scene) {
    scene_ = scene;
    // The path is read once here and kept, so a hero saved later does not change the answer until
    // the comic starts again.
    if (scene_ == "comic") heroArmature_ = menuHeroArmature();
}

bool DataGate::allPresent(const std::vector<std::string>& paths) const {
    return std::all_of(paths.begin(), paths.end(),
                       [this](const std::string& p) { return present_(p); });
}

bool DataGate::menuReady() const {
    if (!has(kBattle)) return false;
    // An empty path means the hero is unknown, and then only the last package will do.
    return has(kLate) || (!heroArmature_.empty() && present_(heroArmature_));
}

bool DataGate::bossDueButMissing() const {
    if (has(kLate) || scene_ != "battle") return false;
    GameBLL* bll = GameBLL::peekInstance();
    if (!bll || bll->getCurrEnemy()) return false;
    const double margin = kStepsAhead * engine::Director::shared().frameInterval();
    // At 60 frames a second the margin is 5/60, about 0.083 s, so the hold begins just before the
    // respawn time instead of after the boss has been asked for.
    if (GameBLL::getRespawnTimer() + margin < GameStateRun::kRespawnSeconds) return false;
    // The counter keeps growing while the bosses repeat, so the modulo picks the files of the one
    // coming next.
    return !allPresent(
        BattlePictures::bossFiles(bll->getBossCounter() % BattlePictures::kBossCount));
}

const char* DataGate::heldFor(double sceneSeconds) const {
    if (scene_ == "logo" && !has(kComic)) return name(kComic);
    if (scene_ == "comic" && !menuReady()) {
        // The comic plays on while the menu's data downloads, but not past its last page.
        const double lastPage = CartoonLayer::kPageCount * CartoonLayer::kPageSeconds - 0.5;
        if (sceneSeconds < lastPage) return "";
        // With the battle package in, only the hero's file can still be lacking, and that comes
        // with the last package.
        return name(has(kBattle) ? kLate : kBattle);
    }
    if (bossDueButMissing()) return name(kLate);
    return "";
}

const char* DataGate::shownFor(double sceneSeconds) const {
    const char* held = heldFor(sceneSeconds);
    if (*held) return held;
    // The comic is still playing here, but its taps already wait, so the bar shows what for.
    if (scene_ == "comic" && !menuReady()) return name(has(kBattle) ? kLate : kBattle);
    if (scene_ == "menu" && !has(kLate)) return name(kLate);
    return "";
}

bool DataGate::tapWaits(const std::string& widget) const {
    if (scene_ == "comic") return !menuReady();
    if (scene_ == "menu") return !has(kLate) && opensLateScreen(widget);
    // A battle held for its next boss takes no taps: they would all land at once after it.
    if (scene_ == "battle") return bossDueButMissing();
    return false;
}

std::string DataGate::menuHeroArmature() {
    engine::Files& files = engine::Files::shared();
    PlayerModelBLL player;
    // The player's copy is tried first and the seed only if that fails to load; if neither loads,
    // the empty result makes the menu wait for the last package.
    if (!player.loadResData(PlayerModelBLL::sandboxPath()) &&
        !player.loadResData(files.fullPath(PlayerModelBLL::seedName())))
        return {};
    RoleModelBLL roles;
    if (!roles.loadResData(RoleModelBLL::sandboxPath()) &&
        !roles.loadResData(files.fullPath(RoleModelBLL::seedName())))
        return {};
    const int id = player.getModel(0)->CurrRoleID;
    for (int i = 0; i < roles.getModelSize(); ++i)
        if (roles.getModel(i)->RoleID == id) return QZRecordText(roles.getModel(i)->GugePath);
    return {};
}
