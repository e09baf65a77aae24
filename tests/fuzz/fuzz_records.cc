// Record tables: the player's sandbox copy of any of the six files replaced by the input
// (first byte picks the file), then the store built on it and every query and change the
// game makes run over whatever the file held. A seventh choice is the purchase journal,
// recovered as at start-up over the seed copies.
#include <climits>
#include <filesystem>
#include <vector>

#include "DiamondBLL.h"
#include "EnemyBLL.h"
#include "FuzzSupport.h"
#include "GoldBLL.h"
#include "PlayerBLL.h"
#include "PurchaseJournal.h"
#include "RoleBLL.h"
#include "ToolsBLL.h"

namespace {
template <typename Owner>
std::string sandboxOf() {
    return Owner::sandboxPath();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    if (size < 1) return 0;
    const int which = data[0] % 7;
    ++data;
    --size;
    const std::string paths[6] = {sandboxOf<DiamondModelBLL>(), sandboxOf<EnemyModelBLL>(),
                                  sandboxOf<GoldModelBLL>(),    sandboxOf<PlayerModelBLL>(),
                                  sandboxOf<RoleModelBLL>(),    sandboxOf<ToolsModelBLL>()};
    if (which == 6) {
        PlayerBLL::create();  // the seed copies the journal would name
        RoleBLL::create();
        fuzz::writeFile(PurchaseJournal::path(), data, size);
        PurchaseJournal::recover();
        fuzz::endInput();
        return 0;
    }
    fuzz::writeFile(paths[which], data, size);

    switch (which) {
        case 0: {
            std::vector<DiamondModel*> all;
            DiamondBLL::getInstance()->getAllDiamond(all);
            DiamondBLL::destoryInstance();
            break;
        }
        case 1: {
            EnemyBLL* e = EnemyBLL::create();
            std::vector<EnemyModel*> out;
            e->getUnLockEnemy(out);
            e->setUnLockEnemy(int(size % 12));
            break;
        }
        case 2: {
            std::vector<GoldModel*> all;
            GoldBLL::getInstance()->getAllGold(all);
            PlayerBLL* p = PlayerBLL::create();
            for (GoldModel* g : all) {
                p->exchangeDiamondForGold(g->Price, g->Gold);
            }
            GoldBLL::destoryInstance();
            break;
        }
        case 3: {
            PlayerBLL* p = PlayerBLL::create();
            const int gold = p->getPlayerModel()->Gold;
            p->addGold(INT_MAX);
            p->spendGold(gold);
            p->spendDiamond(p->getPlayerModel()->Diamond);
            RoleBLL::create()->getRoleModel(p->getPlayerModel()->CurrRoleID);
            break;
        }
        case 4: {
            RoleBLL* r = RoleBLL::create();
            std::vector<RoleModel*> all, bought;
            r->getAllRole(all);
            r->getBuyRole(bought);
            PlayerBLL* p = PlayerBLL::create();
            for (std::size_t i = 0; i < all.size(); ++i) {
                r->buyRole(int(i), *p);
                r->getRoleModel(all[i]->RoleID);
            }
            break;
        }
        case 5: {
            ToolsBLL* t = ToolsBLL::getInstance();
            PlayerBLL* p = PlayerBLL::create();
            for (int i = 0; i < 5; ++i) {
                const int price = t->getToolsPrice(i);
                if (price < 0) __builtin_trap();  // an upgrade must never pay the player
                t->buyTools(i, *p);
                t->getToolsPrice(i);
            }
            (void)t->getAddKillTime();
            (void)t->getAddHpMax();
            (void)t->getAddAttack();
            (void)t->getAddHpInit();
            (void)t->getAddKillAttack();
            ToolsBLL::destoryInstance();
            break;
        }
    }
    // Every damaged copy is kept aside under a new name; across millions of inputs they would
    // pile up (and make each next name a longer search), so the harness clears them.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(paths[0]).parent_path(), ec)) {
        if (entry.path().string().find(".damaged") != std::string::npos)
            std::filesystem::remove(entry.path(), ec);
    }
    fuzz::endInput();
    return 0;
}
