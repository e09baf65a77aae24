#pragma once

#include <vector>

#include "BulletBase.h"
#include "CollisionBase.h"
#include "EnemyModel.h"
#include "EnemyVolley.h"
#include "StateMachine.h"

class PlayRole;

namespace engine {
class Armature;
}

// The boss: an armature that patrols up and down on the right of the screen, fires volleys
// at the hero, cowers while the hero is transformed and spins off when its hit points are
// gone. Its behaviour runs on its own machine (EnemyInitState ... EnemyDieWaitState); the
// battle controller drives it once per frame through update().
class Enemy : public CollisionBase {
public:
    // Action tag of the patrol.
    static constexpr int kPatrolTag = 901;
    // Z order of bullets on the world layer: above the boss, below the hero.
    static constexpr int kBulletZOrder = 9999999;

    // Null when the record cannot make a boss.
    static Enemy* create(void* bossRecord);

    Enemy();
    ~Enemy() override;

    virtual int getMaxHp() const { return maxHp_; }
    virtual void setMaxHp(int hp) { maxHp_ = hp; }
    virtual int getCurrHp() const { return currHp_; }
    virtual void setCurrHp(int hp) { currHp_ = hp; }
    using CollisionBase::init;
    // Copies the 464-byte boss record, builds the armature, installs EnemyInitState.
    virtual bool init(void* bossRecord);
    // 85 % across and half-way up the visible area.
    virtual void initPosition();

    // Advances the boss's machine.
    void update(float dt) override;
    // The boss takes no part in the collision pass; damage comes through subHp.
    void collision(CollisionBase* other) override;
    // Leaving the scene with clean-up lets go of the bullets still in flight.
    void cleanup() override;

    // The volley clock: fires when it passes the volley interval.
    void ai(float dt);
    // Chooses a volley by the boss's health and fires it at `hero`.
    void Emission(PlayRole* hero);
    // Current hit points as a percentage of the maximum, never below 0.
    float getPercent() const;
    // A hit of `n` points; a negative one heals nothing. Exact for every int: health stops
    // at INT_MIN instead of wrapping round to a full bar.
    void subHp(int n);

    void waitAnimate();
    void fearAnimate();
    void beAttackAnimate();
    void overAnimate();

    // The volleys. Each returns at once; actions on the boss and on the bullets do the rest.
    void launch(PlayRole* hero);
    void launchOne(PlayRole* hero);
    void launch3(PlayRole* hero);
    void launch4(PlayRole* hero);
    void launchAllScreen(PlayRole* hero);
    void launchPowerBullet(PlayRole* hero);
    void lauchPower1(PlayRole* hero);
    void lauchPower2(PlayRole* hero);
    void lauchPower3(PlayRole* hero);
    void lauchPower4(PlayRole* hero);
    void lauchPower5(PlayRole* hero);
    void lauchPower6(PlayRole* hero);
    void lauchPower7(PlayRole* hero);
    void lauchPower8(PlayRole* hero);
    void lauchPower9(PlayRole* hero);
    void lauchPower10(PlayRole* hero);
    void lauchPower11(PlayRole* hero);
    // Off the world layer and out of the bullet list.
    void removeBullet(BulletBase* bullet);

    // The live bullets, retained; the collision pass and the lightning walk them.
    const std::vector<engine::Retained<BulletBase>>& getBullets() const { return bullets_; }

    StateMachine<Enemy>* getFSM() const { return fsm_; }
    const EnemyModel* getModel() const { return model_; }
    engine::Armature* getArmature() const { return armature_; }

    float getVolleyInterval() const { return volleyInterval_; }
    void setVolleyInterval(float seconds) { volleyInterval_ = seconds; }
    float getVolleyClock() const { return volleyClock_; }
    void setVolleyClock(float seconds) { volleyClock_ = seconds; }

    // True once the death sequence has begun: the boss is spinning off and no longer takes
    // part in the battle.
    bool isLeaving() const { return leaving_; }

private:
    // One bullet of the common recipe. `power` makes the picture's box the hit box;
    // `bossPicture` shows the record's bullet picture instead of the default one.
    BulletBase* fireBullet(const BulletFlight& flight, bool power, bool bossPicture);
    // Every row of the volley table that belongs to `volley`, in table order.
    void fireVolley(Volley volley, PlayRole* hero);
    void firePart(const VolleyPart& part, PlayRole* hero);
    void aimedShot(PlayRole* hero, const VolleyPart& part);
    // Lets go of every bullet; they finish their flights on their own.
    void releaseBullets();
    void playMovement(const char (&movement)[32]);
    // Shake, hit-stop and explosion of a defeat; touches nothing the battle reads.
    void defeatFeedback();

    int maxHp_ = 0;
    int currHp_ = 0;
    std::vector<engine::Retained<BulletBase>> bullets_;
    StateMachine<Enemy>* fsm_;
    EnemyModel* model_;
    engine::Armature* armature_ = nullptr;  // child node, owned by the scene graph
    float volleyInterval_ = 3;
    float volleyClock_ = 0;
    bool leaving_ = false;
};
