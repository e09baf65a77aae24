#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "BulletBase.h"
#include "CollisionBase.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateStart.h"
#include "PlayRole.h"
#include "PlayerBLL.h"
#include "PopGiftLayer.h"
#include "PopGoodLuckLayer.h"
#include "PopLoseLayer.h"
#include "PopMessageBoxLayer.h"
#include "PopRoleLayer.h"
#include "PopStoreLayer.h"
#include "RoleDieState.h"
#include "RoleKillState.h"
#include "RoleMackState.h"
#include "RoleModel.h"
#include "RoleReadyMakeState.h"
#include "SceneQuery.h"
#include "StateMachine.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"

namespace runner {

namespace {

// Where the bot taps in a battle: low on the screen, clear of the HUD's top row.
const engine::Vec2 kBattleTap(320, 240);
constexpr float kLow = 170;     // the floor is at 60: keep well above it
constexpr float kHigh = 700;    // the jump ceiling is 910; the HUD sits above 800
constexpr float kCruise = 430;  // where to sit with nothing else to do
constexpr int kLookAhead = 40;  // frames of bullet flight considered

// Height gained on each of the 15 frames of a jump (sine ease-out over 110 points).
const float* jumpRiseTable() {
    static float table[15];
    for (int i = 0; i < 15; ++i)
        table[i] = 110.0f * std::sin(static_cast<float>(i + 1) / 15.0f * 1.5707964f);
    return table;
}
const float* const kJumpRise = jumpRiseTable();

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
        if (scene == "comic") readComic_ = (nextRandom() & 3) == 0;
    }
    std::vector<engine::Node*> popups = openPopups();
    if (!popups.empty()) {
        engine::Node* top = popups.back();
        if (popupSeen_ != top) {
            popupSeen_ = top;
            popupSince_ = frame;
        }
        // Pop-ups drop in for 0.8 s: read them before pressing anything.
        if (frame_ - popupSince_ < 55) return out;
        if (dynamic_cast<PopMessageBoxLayer*>(top)) {
            // A refusal or a question: the first button (tag 0) closes it and carries on.
            mood_ = "closing a message";
            if (frame_ - lastTap_ > 20) pressNamed("*", out, true, 0);
        } else if (auto* lose = dynamic_cast<PopLoseLayer*>(top)) {
            gameOver(lose, out);
        } else if (auto* store = dynamic_cast<PopStoreLayer*>(top)) {
            shop(store, out);
        } else if (auto* gallery = dynamic_cast<PopRoleLayer*>(top)) {
            pickHero(gallery, out);
        } else if (frame_ - lastTap_ > 40) {
            // The wheel, the gift, anything else: close it.
            mood_ = "closing " + className(top);
            pressNamed("Button_exit_anniou", out);
        }
        return out;
    }
    // Forget the pop-ups by address once none is open: a later pop-up can be allocated where a
    // freed one was, and must not inherit its wait or its cached balance (else the bot's play
    // would depend on where the allocator puts things).
    popupSeen_ = nullptr;
    affordableFor_ = nullptr;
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
    mood_ = "on the " + scene;
    if (frame_ - sceneSince_ < 60 || frame_ - lastTap_ < 45) return;
    if (scene == "comic") {
        // One visit in four the comic is read to its end, page by page; else it is skipped.
        if (readComic_ || !pressNamed("Button_tiaoguo", out)) {
            out.push_back(BotAction{engine::Vec2(320, 480)});
            lastTap_ = frame_;
        }
        return;
    }
    if (scene != "menu") return;  // the logo moves on by itself
    // The menu: choose the hero just bought, shop when there is money to spend, else play.
    if (boughtRoleId_ != 0 && pressNamed("Button_juese_anniou", out)) {
        mood_ = "off to the gallery";
        return;
    }
    if (shopAfterBattle_ && pressNamed("Button_shangcheng_anniou", out)) {
        shopAfterBattle_ = false;
        shopStep_ = 0;
        mood_ = "off to the store";
        return;
    }
    if (pressNamed("Button_paly_anniou", out)) mood_ = "starting a battle";
}

void Autopilot::shop(PopStoreLayer* store, std::vector<BotAction>& out) {
    mood_ = "shopping";
    if (frame_ - lastTap_ < 30) return;
    std::int64_t gold = 0;
    if (PlayerBLL* player = PlayerBLL::create()) gold = player->getPlayerModel()->Gold;
    const std::vector<TouchTarget> targets = touchTargets();
    auto pressRow = [&](int index) {
        for (const TouchTarget& t : targets) {
            if (t.tag != index || t.kind != "Button" || !t.name.empty()) continue;
            // A row button sits in the store's list, within the list's window.
            bool inList = false;
            for (const engine::Node* n = t.node; n; n = n->getParent())
                if (n == store->getList()) inList = true;
            if (!inList) continue;
            const engine::Rect window = store->getList()->getWorldRect();
            const engine::Vec2 c = t.centre();
            if (c.y < window.origin.y + 5 || c.y > window.origin.y + window.size.height - 5)
                continue;
            out.push_back(BotAction{c});
            lastTap_ = frame_;
            return true;
        }
        return false;
    };
    if (shopStep_ == 0) {
        // Heroes first: the cheapest one not owned yet, when it is affordable.
        shopStep_ = 1;
        if (store->getRoleTab() && pressNamed("Button_juese_goumai", out)) return;
    }
    if (shopStep_ == 1) {
        shopStep_ = 2;
        int best = -1;
        for (std::size_t i = 0; i < store->getRoles().size(); ++i) {
            const RoleModel* r = store->getRoles()[i];
            if (r->IsBuy == 1 || r->Price > gold) continue;
            if (best < 0 || r->Price < store->getRoles()[best]->Price) best = static_cast<int>(i);
        }
        if (best >= 0 && pressRow(best)) {
            boughtRoleId_ = store->getRoles()[best]->RoleID;
            mood_ = "buying a hero";
            return;
        }
    }
    if (shopStep_ == 2) {
        // Then an upgrade, when one is affordable, now and then.
        shopStep_ = 3;
        if ((nextRandom() & 1) == 0 && pressNamed("Button_daoju_goumai", out)) return;
        shopStep_ = 4;
    }
    if (shopStep_ == 3) {
        shopStep_ = 4;
        const int row = static_cast<int>(nextRandom() % 5);
        if (pressRow(row)) {
            mood_ = "buying an upgrade";
            return;
        }
    }
    pressNamed("Button_exit_anniou", out);
}

void Autopilot::pickHero(PopRoleLayer* gallery, std::vector<BotAction>& out) {
    mood_ = "in the gallery";
    if (frame_ - lastTap_ < 30) return;
    if (boughtRoleId_ != 0) {
        const auto& owned = gallery->getOwnedRoles();
        int index = -1;
        for (std::size_t i = 0; i < owned.size(); ++i)
            if (owned[i]->RoleID == boughtRoleId_) index = static_cast<int>(i);
        boughtRoleId_ = 0;
        if (index >= 0) {
            for (const TouchTarget& t : touchTargets()) {
                if (t.tag != index || !t.name.empty()) continue;
                bool inList = false;
                for (const engine::Node* n = t.node; n; n = n->getParent())
                    if (n == gallery->getList()) inList = true;
                if (!inList) continue;
                out.push_back(BotAction{t.centre()});
                lastTap_ = frame_;
                mood_ = "choosing the new hero";
                return;
            }
        }
    }
    pressNamed("Button_exit_anniou", out);
}

void Autopilot::gameOver(PopLoseLayer* lose, std::vector<BotAction>& out) {
    const std::int64_t shown = frame_ - popupSince_;
    mood_ = "game over";
    if (lose->getCanRelive()) {
        // The balance on disk, read once per screen: only a revival bought here changes it.
        if (affordableFor_ != lose) {
            affordableFor_ = lose;
            affordable_ = false;
            if (PlayerBLL* player = PlayerBLL::create()) {
                const PlayerModel* m = player->getPlayerModel();
                const std::int64_t balance = lose->isReliveInDiamond() ? m->Diamond : m->Gold;
                affordable_ = balance >= lose->getReliveCost();
            }
        }
        const bool affordable = affordable_;
        if (affordable) {
            mood_ = "buying a revival";
            if (frame_ - lastTap_ > 30) pressNamed("Button_manxuefuhuo", out);
            return;
        }
        // Not affordable: watch the results count up (about 4.2 s from the drop-in).
        if (shown < 290) return;
    }
    if (frame_ - lastTap_ <= 30) return;
    // Every third lost battle goes back to the menu (and on to the store with the coins).
    ++gameOvers_;
    if (gameOvers_ % 3 == 0 && pressNamed("Button_fanhui_yoxui", out)) {
        mood_ = "back to the menu";
        shopAfterBattle_ = true;
        return;
    }
    mood_ = "playing again";
    pressNamed("Button_jixuyouxi_anniou", out);
}

void Autopilot::battle(std::vector<BotAction>& out) {
    GameBLL* bll = GameBLL::peekInstance();
    PlayRole* hero = bll ? bll->getCurrPlayRole() : nullptr;
    mood_ = "flying";
    if (!bll || !hero) return;
    // Not started yet: the first tap starts the battle (after a short look at the field).
    if (!bll->getFSM() || bll->getFSM()->getCurrState() == GameStateStart::instance()) {
        mood_ = "starting";
        if (frame_ - sceneSince_ >= 30 && frame_ - lastTap_ > 30) {
            out.push_back(BotAction{kBattleTap});
            lastTap_ = frame_;
            jumpStart_ = frame_ + latency_;
            jumpStartY_ = hero->getPositionY();
        }
        return;
    }
    const State<PlayRole>* heroState = hero->getFSM() ? hero->getFSM()->getCurrState() : nullptr;
    if (heroState == RoleDieState::instance()) {
        mood_ = "falling";
        return;
    }
    // Transformed: every touch is a kill hit.
    if (heroState == RoleMackState::instance()) {
        mood_ = "striking";
        if (frame_ - lastTap_ >= 4) {
            out.push_back(BotAction{kBattleTap});
            lastTap_ = frame_;
        }
        return;
    }
    if (heroState == RoleReadyMakeState::instance() || heroState == RoleKillState::instance())
        return;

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

    // A pickup ahead is worth steering onto. The pickups share a parent or two: the
    // transforms into the world layer are worked out once a frame, not once a pickup.
    float goal = kCruise;
    if (GameLayer* world = bll->getGameLayer()) {
        float nearest = 1e9f;
        const engine::Node* parent = nullptr;
        engine::Transform2D parentToWorld, worldToLayer;
        bool haveLayer = false;
        for (const auto& tool : world->getToolsList()) {
            if (!tool || !tool->getParent()) continue;
            if (!haveLayer) {
                worldToLayer = world->getWorldToNodeTransform();
                haveLayer = true;
            }
            if (tool->getParent() != parent) {
                parent = tool->getParent();
                parentToWorld = parent->getNodeToWorldTransform();
            }
            const engine::Vec2 p = worldToLayer.apply(parentToWorld.apply(tool->getPosition()));
            const float ahead = p.x - heroX;
            if (ahead < -30 || ahead > 520 || ahead >= nearest) continue;
            nearest = ahead;
            goal = std::clamp(p.y, kLow, kHigh);
        }
    }

    // Where a bullet crosses the hero's column does not depend on the plan: find those
    // (frame, height) pairs once. Every other frame is close enough: a bullet moves a few
    // points a frame.
    std::vector<Crossing>& crossings = crossings_;  // kept: no allocation per frame
    crossings.clear();
    for (int k = 2; k <= kLookAhead; k += 2) {
        for (const Threat& t : threats) {
            const engine::Vec2 q = t.p + t.v * static_cast<float>(k);
            if (q.x >= boxLeft && q.x <= boxRight) crossings.push_back(Crossing{k, q.y});
        }
    }

    // The hero k frames on if the next tap came after `delay` frames (or never), and what
    // that flight costs so far: the jump rises 110 points over 15 frames with a sine ease,
    // rests until its 19th frame, then the fall speeds up by 0.7 a frame.
    struct Flight {
        float y, speed, startY;
        std::int64_t start;  // the frame the current jump began, or -1
        float cost;
        std::size_t next;  // the first crossing not yet weighed
    };
    auto fly = [&](Flight& s, int k) {
        const std::int64_t f = frame_ + k - 1;
        if (s.start >= 0 && f - s.start < 19) {
            s.y = s.startY + kJumpRise[std::min<std::int64_t>(f - s.start, 14)];
        } else {
            s.start = -1;
            s.y -= s.speed;
            s.speed += PlayRole::kFallStep;
        }
        const float y = s.y;
        if (y < kLow - 60) s.cost += 400;
        if (y < PlayRole::kFloor + 15) s.cost += 5000;
        if (y > kHigh + 60) s.cost += 60;
        for (; s.next < crossings.size() && crossings[s.next].k == k; ++s.next) {
            const float q = crossings[s.next].y;
            if (q >= y - boxBelow && q <= y + boxAbove)
                s.cost += 6000.0f / static_cast<float>(k + 2);
        }
    };
    // Every plan flies as the one without a tap until its tap: that flight is flown once,
    // its state kept before each frame, and each plan flies on from its tap.
    const bool jumping = hero->getIsJump() && jumpStart_ >= 0;
    Flight before[kLookAhead + 2];
    Flight untapped{heroY,
                    hero->getAcceleration(),
                    jumping ? jumpStartY_ : heroY,
                    jumping ? jumpStart_ : -1,
                    0.0f,
                    0};
    for (int k = 1; k <= kLookAhead; ++k) {
        before[k] = untapped;
        fly(untapped, k);
    }
    const int delays[] = {0, 4, 8, 13, 19, 26, 1000};
    int bestDelay = 1000;
    float bestCost = 1e30f;
    for (int delay : delays) {
        // The tap lands on frame `tap` of the look-ahead, when the hero is below the ceiling.
        const long long tap = static_cast<long long>(delay) + latency_ + 1;
        Flight s = untapped;
        if (tap <= kLookAhead && before[tap].y < PlayRole::kJumpCeiling) {
            s = before[tap];
            s.start = frame_ + tap - 1;
            s.startY = s.y;
            s.speed = 0;
            for (int k = static_cast<int>(tap); k <= kLookAhead; ++k) fly(s, k);
        }
        float cost = s.cost;
        cost += std::fabs(s.y - goal) * 0.6f;
        if (delay == 0) cost += 2;  // a tap costs a little: hold still when it is all alike
        if (cost < bestCost) {
            bestCost = cost;
            bestDelay = delay;
        }
    }
    if (bestDelay == 0 && frame_ - lastTap_ >= 2) {
        out.push_back(BotAction{kBattleTap});
        lastTap_ = frame_;
        jumpStart_ = frame_ + latency_;
        jumpStartY_ = heroY;
    }
    const float pickupY = goal == kCruise ? -1.0f : goal;
    mood_ = pickupY >= 0 ? "after a pickup" : (threats.empty() ? "cruising" : "dodging");
}

}  // namespace runner
