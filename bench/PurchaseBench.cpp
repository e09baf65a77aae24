// What a purchase costs on disk: an upgrade level through the journal (journal, upgrade
// file, player file, each written and fsync'd, then the journal removed) against the one
// save of a gold pack. The data folder is a fresh temporary one under /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "PlayerBLL.h"
#include "ToolsBLL.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

class TempDataFolder {
public:
    TempDataFolder() {
        char pattern[] = "/tmp/demonsky-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        previous_ = engine::Files::shared().writablePath();
        engine::Files::shared().setWritablePath(dir_);
        engine::Files::shared().addSearchPath(std::string(DEMONSKY_SOURCE_DIR) + "/res/");
        engine::setLogQuiet(true);
    }
    ~TempDataFolder() {
        ToolsBLL::destoryInstance();
        engine::Files::shared().setWritablePath(previous_);
        engine::setLogQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_, previous_;
};

void BM_UpgradePurchaseThroughTheJournal(benchmark::State& state) {
    TempDataFolder folder;
    PlayerBLL* player = PlayerBLL::create();
    player->retain();
    ToolsBLL* tools = ToolsBLL::getInstance();
    ToolsModel* upgrade = tools->modelBLL().getModel(ToolsBLL::kAttack);
    for (auto _ : state) {
        state.PauseTiming();
        player->getPlayerModel()->Gold = 1000000;
        upgrade->Level = 0;
        state.ResumeTiming();
        if (tools->buyTools(ToolsBLL::kAttack, *player) != PurchaseResult::Bought)
            state.SkipWithError("not bought");
    }
    player->release();
}
BENCHMARK(BM_UpgradePurchaseThroughTheJournal)->Unit(benchmark::kMillisecond);

void BM_GoldPackPurchaseOneSave(benchmark::State& state) {
    TempDataFolder folder;
    PlayerBLL* player = PlayerBLL::create();
    player->retain();
    for (auto _ : state) {
        state.PauseTiming();
        player->getPlayerModel()->Diamond = 1000;
        state.ResumeTiming();
        if (player->exchangeDiamondForGold(10, 250) != PurchaseResult::Bought)
            state.SkipWithError("not bought");
    }
    player->release();
}
BENCHMARK(BM_GoldPackPurchaseOneSave)->Unit(benchmark::kMillisecond);

}  // namespace
