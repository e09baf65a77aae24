#pragma once

#include <string>

#include "CollisionBase.h"
#include "RoleModel.h"
#include "StateMachine.h"
#include "engine/armature/Armature.h"

class Enemy;

// The hero: falls ever faster, jumps 110 points a touch, loses a life to a bullet or a fall
// too low, reacts to pickups and can transform, when every touch is a kill hit. The
// mechanics live here; the seven hero states decide which one runs when.
class PlayRole : public CollisionBase {
public:
    // Tags of what the hero runs or carries.
    static constexpr int kJumpActionTag = 777;
    static constexpr int kMakeEffectTag = 1009;
    static constexpr int kInvincibleBlinkTag = 778;
    // Movement model, in design points (per frame for the fall).
    static constexpr float kFallStep = 0.7f;
    static constexpr float kJumpHeight = 110.0f;
    static constexpr float kJumpTime = 0.25f;
    static constexpr float kJumpRest = 0.06f;
    static constexpr float kJumpCeiling = 910.0f;
    static constexpr float kFloor = 60.0f;

    // A hero for a 500-byte role record (RoleModel); null if init fails.
    static PlayRole* create(void* roleRecord);

    PlayRole();
    ~PlayRole() override;

    virtual float getAcceleration() const { return acceleration_; }
    virtual void setAcceleration(float speed) { acceleration_ = speed; }
    virtual bool getIsJump() const { return isJump_; }
    virtual void setIsJump(bool on) { isJump_ = on; }
    virtual int getAttackNum() const { return attackNum_; }
    virtual void setAttackNum(int n) { attackNum_ = n; }
    virtual int getHpInit() const { return hpInit_; }
    virtual void setHpInit(int hp) { hpInit_ = hp; }
    virtual int getHpCurr() const { return hpCurr_; }
    virtual void setHpCurr(int hp) { hpCurr_ = hp; }
    virtual int getAttack() const { return attack_; }
    virtual void setAttack(int attack) { attack_ = attack; }
    virtual int getAttackKill() const { return attackKill_; }
    virtual void setAttackKill(int attack) { attackKill_ = attack; }
    virtual int getCurrMackOverTime() const { return currMackOverTime_; }
    virtual void setCurrMackOverTime(int seconds) { currMackOverTime_ = seconds; }

    using CollisionBase::init;
    virtual bool init(void* roleRecord);
    // (40, 450).
    virtual void initPosition();
    // The entry effect: fade out, back to the start, fade in. A hero that has started flying
    // by the time it is back at the start (a tap in the first 0.3 s) stays where it is.
    virtual void ready();
    virtual void start();
    virtual void flyAnimate();
    virtual void makeAnimate();
    virtual void killAnimate();
    virtual void invincibleAnimate();
    virtual void dieAnimate();
    // One life lost (a bullet or a fall too low); ignored while invincible or dead.
    virtual void die();
    // After a bought revival: full lives, a 1.2 s blink, then flying again (unless a tap,
    // a bullet or a fall has already moved the hero on from waiting).
    virtual void relive();
    virtual void invincible();
    // One frame of falling.
    virtual void fall();
    // Ends a running jump where the hero is (the transformation places the hero itself).
    void stopJump();
    // The player touched the screen.
    virtual void touch();
    // One frame of the transformation clock; true when the transformation is over.
    virtual bool makeFinish(float dt);

    void update(float dt) override;
    void collision(CollisionBase* other) override;
    // The stored rectangle moved by the hero's node-to-parent transform (world layer).
    engine::Rect getCollisionRect() override;

    StateMachine<PlayRole>* getFSM() const { return fsm_; }
    RoleModel* getModel() const { return model_; }
    // The hero's place on the scrolling map (its parent must be the world layer).
    engine::Vec2 getRoleMapPosition() const;

    void jump();
    void jumpComplete();
    void movementCallback(engine::Armature* armature, engine::MovementEventType type,
                          const std::string& movementId);

    // The power attacks on the current boss (null: nothing happens).
    void attacMissile(Enemy* boss);
    void attacDevial(Enemy* boss);
    void attackLightning(Enemy* boss);

    engine::Armature* getArmature() const { return armature_; }
    bool getIsBlink() const { return isBlink_; }
    int getKillPending() const { return killPending_; }
    float getMackClock() const { return mackClock_; }
    bool getKillReady() const { return killReady_; }

private:
    void fireMissile(Enemy* boss, const char* picture);
    void showLives();

    float acceleration_ = 0;
    bool isJump_ = false;
    int attackNum_ = 0;
    int hpInit_ = 0;
    int hpCurr_ = 0;
    int attack_ = 0;
    int attackKill_ = 0;
    int currMackOverTime_ = 0;
    StateMachine<PlayRole>* fsm_;
    engine::Armature* armature_ = nullptr;  // child node
    RoleModel* model_;
    bool isBlink_ = false;
    int killPending_ = 0;
    float mackClock_ = 0;
    bool killReady_ = true;
};
