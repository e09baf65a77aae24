#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "BulletBase.h"
#include "CollisionBase.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateRoleMack.h"
#include "PlayRole.h"
#include "PlayerBLL.h"
#include "PopLoseLayer.h"
#include "PopMessageBoxLayer.h"
#include "RoleMackState.h"
#include "SceneQuery.h"
#include "StateMachine.h"
#include "engine/scene/Director.h"

namespace runner {

namespace {

// Where the bot taps in a battle: low on the screen, clear of the HUD's top row.
const engine::Vec2 kBattleTap(320, 240);
constexpr float kLow = 170;     // the floor is at 60: keep well above it
constexpr float kHigh = 800;    // the jump ceiling is 910
constexpr float kCruise = 430;  // where to sit with nothing else to do
constexpr int kLookAhead = 40;  // frames of bullet flight considered

struct Threat {
    engine::Vec2 p, v;
};

}  // namespace

Autopilot::Autopilot(std::uint32_t seed) : rng_(0x9E3779B97F4A7C15ull ^ seed) {}

std::uint32_t Autopilot::nextRandom() {
    // xorshift64*: the bot must never draw from the game's own generator.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return static_cast<std::uint32_t>((rng_ * 2685821657736338717ull) >> 32);
}

std::vector<BotAction> Autopilot::act(std::int64_t frame) {
    frame_ = frame;
    std::vector<BotAction> out;
    const std::string scene = sceneName();
    if (scene != lastScene_) {
        lastScene_ = scene;
        sceneSince_ = frame;
    }
    std::vector<engine::Node*> popups = openPopups();
    if (!popups.empty()) {
        engine::Node* top = popups.back();
        // A message box on top of anything: acknowledge it.
        if (dynamic_cast<PopMessageBoxLayer*>(top)) {
            mood_ = "closing a message";
            if (frame_ - lastTap_ > 20) pressNamed("*", out, true, 0);
            return out;
        }
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
            if (dynamic_cast<PopLoseLayer*>(*it)) {
                gameOver(*it, out);
                return out;
            }
        }
        elsewhere(scene, out);
        return out;
    }
    popupSeen_ = nullptr;
    if (scene == "battle") {
        battle(out);
    } else {
        elsewhere(scene, out);
    }
    return out;
}

bool Autopilot::pressNamed(const std::string& name, std::vector<BotAction>& out, bool hasTag,
                           int tag) {
    const std::vector<TouchTarget> targets = touchTargets();
    const TouchTarget* t = findTarget(targets, name, hasTag, tag);
    if (!t) return false;
    out.push_back(BotAction{t->centre()});
    lastTap_ = frame_;
    return true;
}

void Autopilot::elsewhere(const std::string& scene, std::vector<BotAction>& out) {
    // Screens other than the battle: tap through them slowly (the logo waits, the comic
    // turns its pages, the menu's play button starts a battle).
    mood_ = "on " + scene;
    if (frame_ - sceneSince_ < 90 || frame_ - lastTap_ < 60) return;
    if (pressNamed("Button_kaishi", out)) return;
    out.push_back(BotAction{engine::Vec2(320, 480)});
    lastTap_ = frame_;
}

void Autopilot::gameOver(engine::Node* node, std::vector<BotAction>& out) {
    auto* lose = static_cast<PopLoseLayer*>(node);
    if (popupSeen_ != node) {
        popupSeen_ = node;
        popupSince_ = frame_;
    }
    const std::int64_t shown = frame_ - popupSince_;
    // Let the drop-in settle before pressing anything, like a player reading the screen.
    if (shown < 60) {
        mood_ = "game over";
        return;
    }
    if (lose->getCanRelive()) {
        bool affordable = false;
        if (PlayerBLL* player = PlayerBLL::create()) {
            const PlayerModel* m = player->getPlayerModel();
            const std::int64_t balance = lose->isReliveInDiamond() ? m->Diamond : m->Gold;
            affordable = balance >= lose->getReliveCost();
        }
        if (affordable) {
            mood_ = "buying a revival";
            if (frame_ - lastTap_ > 30) pressNamed("Button_manxuefuhuo", out);
            return;
        }
    }
    // The results count up for about 4.2 s; then play again (now and then back out to
    // the menu, where there is one).
    if (lose->getCanRelive() && shown < 290) {
        mood_ = "watching the results";
        return;
    }
    if (frame_ - lastTap_ <= 30) return;
    mood_ = "playing again";
    pressNamed("Button_jixuyouxi_anniou", out);
}

void Autopilot::battle(std::vector<BotAction>& out) {
    GameBLL* bll = GameBLL::peekInstance();
    PlayRole* hero = bll ? bll->getCurrPlayRole() : nullptr;
    mood_ = "flying";
    if (!bll || !hero) return;
    // Not started yet: the first tap starts the battle (after a short look at the field).
    if (!bll->getFSM() || className(bll->getFSM()->getCurrState()) == "GameStateStart") {
        mood_ = "starting";
        if (frame_ - sceneSince_ >= 30 && frame_ - lastTap_ > 30) {
            out.push_back(BotAction{kBattleTap});
            lastTap_ = frame_;
            jumpStart_ = frame_;
            jumpStartY_ = hero->getPositionY();
        }
        return;
    }
    const std::string heroState = hero->getFSM() ? className(hero->getFSM()->getCurrState()) : "";
    if (heroState == "RoleDieState") {
        mood_ = "falling";
        return;
    }
    // Transformed: every touch is a kill hit.
    if (heroState == "RoleMackState") {
        mood_ = "striking";
        if (frame_ - lastTap_ >= 4) {
            out.push_back(BotAction{kBattleTap});
            lastTap_ = frame_;
        }
        return;
    }
    if (heroState == "RoleReadyMakeState" || heroState == "RoleKillState") return;

    const engine::Rect heroRect = hero->getCollisionRect();
    const float heroY = hero->getPositionY();
    const float heroX = heroRect.origin.x + heroRect.size.width / 2;
    // The hero's box relative to its position, a little inflated: bullets are small.
    const float boxBelow = heroY - heroRect.origin.y + 10;
    const float boxAbove = heroRect.origin.y + heroRect.size.height - heroY + 10;
    const float boxLeft = heroRect.origin.x - 10,
                boxRight = heroRect.origin.x + heroRect.size.width + 10;

    // Bullets near the hero's column: where they are and where they are going.
    std::vector<Threat> threats;
    if (Enemy* boss = bll->getCurrEnemy()) {
        for (const auto& b : boss->getBullets()) {
            if (!b || !b->isVisible()) continue;
            const engine::Vec2 p = b->getPosition();
            // Bullets keep to their flight plan: a wait at the start, a straight run to its
            // end, a hold there. One still waiting is taken as leaving now.
            const BulletFlight& flight = b->getFlight();
            const engine::Vec2 end = flight.end();
            engine::Vec2 v(0, 0);
            const float frames = std::max(1.0f, flight.flyTime * 60.0f);
            const bool atEnd = std::fabs(p.x - end.x) < 0.5f && std::fabs(p.y - end.y) < 0.5f;
            if (!atEnd) v = (end - flight.start) / frames;
            // Only what can reach the hero's column within the look-ahead matters.
            const float reach = p.x + v.x * kLookAhead;
            if (std::min(p.x, reach) > boxRight + 40 || std::max(p.x, reach) < boxLeft - 40)
                continue;
            threats.push_back(Threat{p, v});
        }
    }

    // A pickup ahead is worth steering onto.
    float goal = kCruise;
    if (GameLayer* world = bll->getGameLayer()) {
        float nearest = 1e9f;
        for (const auto& tool : world->getToolsList()) {
            if (!tool || !tool->getParent()) continue;
            const engine::Vec2 p = world->convertToNodeSpace(
                tool->getParent()->convertToWorldSpace(tool->getPosition()));
            const float ahead = p.x - heroX;
            if (ahead < -30 || ahead > 520 || ahead >= nearest) continue;
            nearest = ahead;
            goal = std::clamp(p.y, kLow, kHigh);
        }
    }

    // Where the hero would be k frames on if the next tap came after `delay` frames (or
    // never): the jump rises 110 points over 15 frames with a sine ease, rests until its
    // 19th frame, then the fall speeds up by 0.7 a frame.
    const bool jumping = hero->getIsJump() && jumpStart_ >= 0;
    auto simulate = [&](int delay, float* ys) {
        float y = heroY, speed = hero->getAcceleration();
        std::int64_t start = jumping ? jumpStart_ : -1;
        float startY = jumping ? jumpStartY_ : heroY;
        for (int k = 1; k <= kLookAhead; ++k) {
            const std::int64_t f = frame_ + k - 1;
            if (k - 1 == delay && y < PlayRole::kJumpCeiling) {
                start = f;
                startY = y;
                speed = 0;
            }
            if (start >= 0 && f - start < 19) {
                const float t = std::min(1.0f, static_cast<float>(f - start + 1) / 15.0f);
                y = startY + 110.0f * std::sin(t * 1.5707964f);
            } else {
                start = -1;
                y -= speed;
                speed += PlayRole::kFallStep;
            }
            ys[k] = y;
        }
    };
    const int delays[] = {0, 4, 8, 13, 19, 26, 1000};
    int bestDelay = 1000;
    float bestCost = 1e30f;
    float ys[kLookAhead + 1];
    for (int delay : delays) {
        simulate(delay, ys);
        float cost = 0;
        for (int k = 1; k <= kLookAhead; ++k) {
            const float y = ys[k];
            if (y < kLow - 60) cost += 400;
            if (y < PlayRole::kFloor + 15) cost += 5000;
            if (y > kHigh + 60) cost += 60;
            for (const Threat& t : threats) {
                const engine::Vec2 q = t.p + t.v * static_cast<float>(k);
                if (q.x >= boxLeft && q.x <= boxRight && q.y >= y - boxBelow && q.y <= y + boxAbove)
                    cost += 3000.0f / static_cast<float>(k + 2);
            }
        }
        cost += std::fabs(ys[kLookAhead] - goal) * 0.6f;
        if (delay == 0) cost += 2;  // a tap costs a little: hold still when it is all alike
        if (cost < bestCost) {
            bestCost = cost;
            bestDelay = delay;
        }
    }
    if (bestDelay == 0 && frame_ - lastTap_ >= 2) {
        out.push_back(BotAction{kBattleTap});
        lastTap_ = frame_;
        jumpStart_ = frame_;
        jumpStartY_ = heroY;
    }
    const float pickupY = goal == kCruise ? -1.0f : goal;
    mood_ = pickupY >= 0 ? "after a pickup" : (threats.empty() ? "cruising" : "dodging");
}

}  // namespace runner
