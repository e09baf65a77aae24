/*
 * Turns the live state of the game into one line of JSON. The entry point snapshotJson gathers
 * scene, popups, widgets, timers, player and sound, and leaves the fight to battleJson when a
 * battle is running. Parts that do not exist are written as null, so the top-level keys stay the
 * same from one snapshot to the next. The JSON type keeps insertion order, which makes the order
 * of the assignments the order of the output.
 */
#include "Snapshot.h"

#include <nlohmann/json.hpp>

#include "BulletBase.h"
#include "CollisionBase.h"
#include "Enemy.h"
#include "EnemyModel.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "PlayRole.h"
#include "PlayerBLL.h"
#include "RunnerAudio.h"
#include "SceneQuery.h"
#include "StateMachine.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace runner {

namespace {

using Json = nlohmann::ordered_json;

// Floats rounded to 1/1000 so the file reads well and two identical runs print alike.
double r3(double v) {
    // The cast cuts toward zero, so half a unit is added away from zero first: 1.2346 becomes
    // 1235.1, then 1.235, and -1.2346 becomes -1.235. Tiny negatives pass through integer 0 and
    // print as 0.0, not -0.0. The value must be finite and its thousandfold must fit a long long.
    return static_cast<double>(static_cast<long long>(v * 1000.0 + (v < 0 ? -0.5 : 0.5))) / 1000.0;
}

// These words are part of the output format and need not match the enumerator names; a type
// without a case still yields an entry, as unknown.
const char* pickupName(int type) {
    switch (type) {
        case CollisionBase::Stunt:
            return "stunt";
        case CollisionBase::Missite:
            return "missile";
        case CollisionBase::Light:
            return "lightning";
        case CollisionBase::Gold:
            return "gold";
        case CollisionBase::Heart:
            return "heart";
        case CollisionBase::Devil:
            return "devil";
        default:
            return "unknown";
    }
}

bool onScreen(const engine::Node* node) {
    if (!node->isVisible()) return false;
    // A node can be visible itself and still not be drawn because a parent is hidden, so the whole
    // chain up to the root is checked.
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Size& d = engine::Director::shared().designSize();
    // Only the node's origin is tested, not its size; the margin of 100 keeps nodes that straddle
    // an edge. On a 640 wide design, x counts from just above -100 to just below 740.
    return p.x > -100 && p.x < d.width + 100 && p.y > -100 && p.y < d.height + 100;
}

// The caller must pass a non-null pointer; the world, the hero and the boss may each be absent.
Json battleJson(GameBLL* bll) {
    Json b;
    b["state"] = bll->getFSM() ? className(bll->getFSM()->getCurrState()) : "";
    b["coins"] = bll->getAddGold();
    b["bossesDefeated"] = bll->getKillEnemyCount();
    b["combo"] = bll->getComboHits();
    b["revivals"] = bll->getReviveCount();
    b["bossCounter"] = bll->getBossCounter();
    GameLayer* world = bll->getGameLayer();
    b["mapX"] = world ? r3(world->getMapPosition().x) : 0.0;
    if (PlayRole* hero = bll->getCurrPlayRole()) {
        Json h;
        h["x"] = r3(hero->getPositionX());
        h["y"] = r3(hero->getPositionY());
        h["lives"] = hero->getHpCurr();
        h["livesMax"] = hero->getHpInit();
        h["attack"] = hero->getAttack();
        h["attackKill"] = hero->getAttackKill();
        h["mackTime"] = hero->getCurrMackOverTime();
        h["speed"] = r3(hero->getAcceleration());
        h["killHits"] = hero->getAttackNum();
        h["state"] = hero->getFSM() ? className(hero->getFSM()->getCurrState()) : "";
        b["hero"] = h;
    } else {
        b["hero"] = nullptr;
    }
    if (Enemy* boss = bll->getCurrEnemy()) {
        Json e;
        // The counter already points at the next boss while this one is on the field, so a counter
        // of 3 means index 2.
        e["index"] = bll->getBossCounter() - 1;
        e["bossId"] = boss->getModel() ? boss->getModel()->BossID : 0;
        e["hp"] = boss->getCurrHp();
        e["maxHp"] = boss->getMaxHp();
        e["x"] = r3(boss->getPositionX());
        e["y"] = r3(boss->getPositionY());
        e["state"] = boss->getFSM() ? className(boss->getFSM()->getCurrState()) : "";
        int visible = 0;
        for (const auto& bullet : boss->getBullets())
            if (bullet && onScreen(bullet.get())) ++visible;
        // This is the length of the whole list, hidden bullets and empty slots included, so it can
        // exceed the visible count.
        e["bullets"] = boss->getBullets().size();
        e["visibleBullets"] = visible;
        b["boss"] = e;
    } else {
        b["boss"] = nullptr;
    }
    // Starting from an explicit array makes an empty list print as [] where a default value would
    // print as null.
    Json pickups = Json::array();
    if (world) {
        for (const auto& tool : world->getToolsList()) {
            if (!tool) continue;
            // Pickups are converted to world coordinates, unlike the hero and the boss, whose
            // positions are relative to their parents.
            const engine::Vec2 p = tool->getParent()
                                       ? tool->getParent()->convertToWorldSpace(tool->getPosition())
                                       : tool->getPosition();
            pickups.push_back(
                Json{{"type", pickupName(tool->getOType())}, {"x", r3(p.x)}, {"y", r3(p.y)}});
        }
    }
    b["pickups"] = pickups;
    return b;
}

}  // namespace

std::string snapshotJson(std::int64_t frame) {
    Json j;
    j["frame"] = frame;
    const std::string scene = sceneName();
    j["scene"] = scene;
    Json popups = Json::array();
    for (engine::Node* p : openPopups()) popups.push_back(className(p));
    j["popups"] = popups;
    Json widgets = Json::array();
    for (const TouchTarget& t : touchTargets()) {
        widgets.push_back(Json{{"name", t.name},
                               {"tag", t.tag},
                               {"kind", t.kind},
                               {"rect", Json{{"x", r3(t.rect.origin.x)},
                                             {"y", r3(t.rect.origin.y)},
                                             {"w", r3(t.rect.size.width)},
                                             {"h", r3(t.rect.size.height)}}}});
    }
    j["widgets"] = widgets;
    GameBLL* bll = GameBLL::peekInstance();
    // The scene is checked as well as the instance, so one that exists outside a battle is not
    // reported as a fight.
    if (scene == "battle" && bll) {
        j["battle"] = battleJson(bll);
    } else {
        j["battle"] = nullptr;
    }
    // The timers are static, so they are reported even when there is no battle instance.
    j["timers"] = Json{{"respawn", r3(GameBLL::getRespawnTimer())},
                       {"pickup", r3(GameBLL::getToolsTimer())},
                       {"bossGrowth", r3(GameBLL::getEnemyHpGrowth())}};
    if (PlayerBLL* player = PlayerBLL::create()) {
        const PlayerModel* m = player->getPlayerModel();
        j["player"] = Json{{"gold", m ? m->Gold : 0},
                           {"diamond", m ? m->Diamond : 0},
                           {"currRoleId", m ? m->CurrRoleID : 0}};
    } else {
        j["player"] = nullptr;
    }
    Json sound;
    RunnerAudio* audio = runnerAudio();
    // Both arms are wrapped in Json because the conditional needs one common type; no track prints
    // as null.
    sound["music"] = audio && !audio->music().empty() ? Json(audio->music()) : Json(nullptr);
    sound["musicPaused"] = audio ? audio->paused() : false;
    sound["musicVolume"] = r3(engine::Audio::shared().musicVolume());
    sound["effectVolume"] = r3(engine::Audio::shared().effectsVolume());
    sound["effectsPlayed"] = audio ? audio->effectsPlayed() : 0;
    j["sound"] = sound;
    // Without an indent argument dump writes a single line and escapes line breaks inside strings.
    // It throws on strings that are not valid UTF-8.
    return j.dump();
}

}  // namespace runner
