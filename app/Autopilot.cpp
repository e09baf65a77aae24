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
        lastBulletPos_.clear();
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
    const float heroX = heroRect.origin.x + heroRect.size.width / 2;
    const float heroY = hero->getPositionY();

    // Bullets: where they are and how fast they were seen to move.
    std::vector<Threat> threats;
    std::unordered_map<const void*, engine::Vec2> seen;
    if (Enemy* boss = bll->getCurrEnemy()) {
        for (const auto& b : boss->getBullets()) {
            if (!b || !b->isVisible()) continue;
            const engine::Vec2 p = b->getPosition();
            auto last = lastBulletPos_.find(b.get());
            engine::Vec2 v(0, 0);
            if (last != lastBulletPos_.end()) v = p - last->second;
            seen[b.get()] = p;
            threats.push_back(Threat{p, v});
        }
    }
    lastBulletPos_.swap(seen);

    // Score candidate heights: bullets passing near the hero's column are costly, a pickup
    // ahead is worth going for, and moving far is a little costly.
    float goal = kCruise;
    GameLayer* world = bll->getGameLayer();
    float pickupY = -1, pickupDist = 1e9f;
    if (world) {
        for (const auto& tool : world->getToolsList()) {
            if (!tool || !tool->getParent()) continue;
            const engine::Vec2 p = world->convertToNodeSpace(
                tool->getParent()->convertToWorldSpace(tool->getPosition()));
            const float ahead = p.x - heroX;
            if (ahead < -30 || ahead > 520) continue;
            if (ahead < pickupDist) {
                pickupDist = ahead;
                pickupY = p.y;
            }
        }
    }
    float bestCost = 1e9f;
    for (float y = kLow; y <= kHigh; y += 15) {
        float cost = std::fabs(y - heroY) * 0.02f;
        if (pickupY >= 0)
            cost += std::fabs(y - std::clamp(pickupY, kLow, kHigh)) * 0.06f;
        else
            cost += std::fabs(y - kCruise) * 0.01f;
        for (const Threat& t : threats) {
            for (int k = 0; k <= kLookAhead; k += 4) {
                const engine::Vec2 q = t.p + t.v * static_cast<float>(k);
                const float dx = std::fabs(q.x - heroX);
                if (dx > 70) continue;
                const float dy = std::fabs(q.y - y);
                if (dy < 110) cost += (110 - dy) * (k < 16 ? 2.0f : 1.0f);
            }
        }
        if (cost < bestCost) {
            bestCost = cost;
            goal = y;
        }
    }

    // Height control: tap when falling below the goal, or whenever a fall would end near
    // the floor before a jump could catch it. Never tap near the ceiling.
    const bool jumping = hero->getIsJump();
    const float speed = hero->getAcceleration();
    const float soon = heroY - speed * 6 - PlayRole::kFallStep * 15;
    bool tap = false;
    if (!jumping && heroY < goal - 20) tap = true;
    if (!jumping && soon < kLow - 40) tap = true;
    if (heroY > kHigh + 40) tap = false;
    if (tap && frame_ - lastTap_ >= 3) {
        out.push_back(BotAction{kBattleTap});
        lastTap_ = frame_;
    }
    mood_ = pickupY >= 0 ? "after a pickup" : (threats.empty() ? "cruising" : "dodging");
}

}  // namespace runner
