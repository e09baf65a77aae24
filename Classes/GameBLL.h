#pragma once

#include <memory>

#include "StateMachine.h"
#include "engine/core/Object.h"

namespace engine {
class Scene;
}
class GameLayer;
class GameUILayer;
class PlayRole;
class Enemy;

// One battle: builds the game scene, brings on the hero and the bosses, owns the battle's
// state machine, runs once per frame while scheduled, keeps the battle's counters and at
// the end opens the game-over screen and banks the coins.
//
// Lifetime: a singleton that createGameScene replaces with a fresh one for every battle.
// The old battle's scene keeps running until the next frame's scene switch, so the scene
// also keeps a reference to its controller: destroyInstance() retires the old one at once
// (no notifications, no updates, life token expired) and it is freed with its scene.
class GameBLL : public engine::Object {
public:
    static GameBLL* getInstance();
    static void destroyInstance();
    // The current instance without creating one (null between battles in tests).
    static GameBLL* peekInstance() { return instance_; }

    // The game scene for a boxed battlefield id (engine::Integer, 1 to 3); null if init fails.
    static engine::Scene* createGameScene(engine::Object* battlefieldId);

    virtual int getAddGold() const { return addGold_; }
    virtual void setAddGold(int gold) { addGold_ = gold; }
    virtual bool init();
    // Notification handlers. `sender` is the posting object; a post from a battle that is
    // not this one (the old scene's hero or HUD) is ignored.
    virtual void playerInput(engine::Object* sender);
    virtual void startGame(engine::Object* sender);
    virtual void gameLose(engine::Object* sender);
    // One kill hit of the transformed hero on the current boss (combo, hit number, bar).
    virtual void enemyBeingAttack(engine::Object* hero);
    // Sends the current boss to its fear state. Nothing in the battle calls it.
    virtual void roleMake(PlayRole* hero);
    virtual void update(float dt);
    // The per-frame collision pass: hero against pickups, then against the boss's bullets.
    virtual void collision();

    void relive(engine::Object* sender);
    void beginUpdate();
    void stopUpdate();
    bool isUpdateScheduled() const;

    void buildRole();
    void buildEnemy();
    // The pickup table: the kind of pickup (a CollisionBase type, 0 for none) for one
    // uniform draw in [0, 1), compared from the rarest down.
    static int pickupForDraw(float draw);
    // The pickup spawner (every 4 s a draw from the pickup table) and its discard step.
    void putTools(float dt);
    void checkTools();
    // A boss has died: count it and drop a coin formation at its column.
    void putMoney(Enemy* boss);

    StateMachine<GameBLL>* getFSM() const { return fsm_; }
    PlayRole* getCurrPlayRole() const { return currPlayRole_; }
    Enemy* getCurrEnemy() const { return currEnemy_; }
    void setCurrEnemy(Enemy* enemy) { currEnemy_ = enemy; }
    GameLayer* getGameLayer() const { return gameLayer_; }
    GameUILayer* getGameUI() const { return gameUI_; }

    int getBossCounter() const { return bossCounter_; }
    void setBossCounter(int counter) { bossCounter_ = counter; }
    int getComboHits() const { return comboHits_; }
    int getReviveCount() const { return reviveCount_; }
    int getKillEnemyCount() const { return killEnemyCount_; }
    // Coins of this battle already added to the player's gold (banked at each loss).
    int getBankedGold() const { return bankedGold_; }
    int getBattlefieldId() const { return battlefieldId_; }
    // bosses defeated x 1000 + coins + combo hits x 1000.
    int getScore() const;

    // Weak handle that expires when this controller is retired or destroyed: the actors
    // keep it beside their owner pointer and treat an expired one as no controller.
    std::weak_ptr<const void> getLifeToken() const { return lifeToken_; }
    bool isRetired() const { return !lifeToken_; }

    // The world layer of this battle is being destroyed (its scene has gone, e.g. back to the
    // main menu): forget every node of it and stop listening, so a finished controller that
    // waits for the next battle never reaches freed nodes.
    void onSceneGone(GameLayer* world);

    // The three process-wide values that outlive a battle (respawn and pickup timers, the
    // boss health growth per completed cycle of eleven bosses).
    static float getEnemyHpGrowth();
    static void setEnemyHpGrowth(float growth);
    static float getRespawnTimer();
    static void setRespawnTimer(float seconds);
    static float getToolsTimer();
    static void setToolsTimer(float seconds);
    // Back to a fresh process: no instance, the three values 0 (the test reset).
    static void resetProcessState();

protected:
    GameBLL();
    ~GameBLL() override;

private:
    // Stops everything that lets the world reach this controller (observers, the update,
    // the life token); the object itself lives on while its scene still holds it.
    void retire();
    // Observers off, update off, life token expired; the nodes are kept.
    void detach();
    // True when `sender` belongs to this battle (or is null).
    bool fromThisBattle(engine::Object* sender) const;

    static GameBLL* instance_;

    int addGold_ = 0;
    GameLayer* gameLayer_ = nullptr;
    GameUILayer* gameUI_ = nullptr;
    PlayRole* currPlayRole_ = nullptr;
    Enemy* currEnemy_ = nullptr;
    StateMachine<GameBLL>* fsm_ = nullptr;
    int bossCounter_ = 0;
    int comboHits_ = 0;
    float addKillTime_ = 0;
    float addKillAttack_ = 0;
    int addHpMax_ = 0;
    float addAttack_ = 0;
    int addHpInit_ = 0;
    int reviveCount_ = 0;
    int killEnemyCount_ = 0;

    int bankedGold_ = 0;
    int battlefieldId_ = 1;
    std::shared_ptr<const void> lifeToken_;
};
