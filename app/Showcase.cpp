/*
 * Builds one scene of sprites, text, particles and armatures and runs it as a small application of
 * its own. The run function hands a ShowcaseApp to the headless or the window backend; on launch
 * the app sets the design size and search paths before calling createScene, which lays nodes out
 * by the visible size and loads assets as it goes. The scene holds the nodes as children, while
 * the counter and the touch callbacks keep plain pointers to two of them, which are good only
 * while the scene keeps those nodes.
 */
#include "app/Showcase.h"

#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlDesktop.h"
#include "engine/platform/sdl/SdlMedia.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

using namespace engine;

namespace showcase {

namespace {

// A label that counts up, as the result screen's score does.
class Counter : public Node {
public:
    static Counter* create(BitmapTextLabel* label) {
        auto* c = makeNode<Counter>();
        if (c) c->label_ = label;
        return c;
    }
    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    void update(float dt) override {
        elapsed_ += dt;
        // The count comes from elapsed time, not from the number of frames, so its pace does not
        // depend on the frame rate: after 1 s it reads 1234, and after about 810 s it passes
        // 999999 and wraps to 0.
        if (label_) label_->setString(std::to_string(int(elapsed_ * 1234) % 1000000));
    }

private:
    BitmapTextLabel* label_ = nullptr;  // a sibling owned by the same parent
    float elapsed_ = 0;
};

// The gold trophy sparkle of the result screen, from its emitter file when it is there.
ParticleSystem* makeParticles() {
    const std::string plist = "data/imgs/jiangbei_lizi.plist";
    if (Files::shared().fileExists(Files::shared().fullPath(plist)))
        return ParticleSystem::create(plist);
    // Without the emitter file the same picture is used with these values. At 80 particles a
    // second living at most 2.0 s, about 160 are alive at once, below the cap of 200. One shot
    // straight up at 220 slows under the gravity of 260, peaks about 93 points up after 0.85 s,
    // then falls back while it fades to alpha 0.
    EmitterConfig c;
    c.maxParticles = 200;
    c.emissionRate = 80;
    c.life = 1.6f;
    c.lifeVariance = 0.4f;
    c.speed = 220;
    c.speedVariance = 60;
    c.angle = 90;
    c.angleVariance = 25;
    c.gravity = Vec2(0, -260);
    c.startSize = 28;
    c.endSize = 6;
    c.startColor = RgbaF{1.0f, 0.8f, 0.3f, 1.0f};
    c.endColor = RgbaF{1.0f, 0.3f, 0.1f, 0.0f};
    c.blend = BlendMode::Additive;
    c.texturePath = "data/imgs/jiangbei_lizi.png";
    return ParticleSystem::createWithConfig(c);
}

// An armature from its file, cycling through its movements; null (logged) when missing.
Armature* makeArmature(const std::string& file, const std::string& name) {
    // The file has to be registered first, because the armature is then created by name alone.
    if (!ArmatureDataCache::shared().addFile(file)) return nullptr;
    Armature* a = Armature::create(name);
    if (!a) return nullptr;
    const auto names = a->getAnimation()->getMovementNames();
    if (!names.empty()) {
        a->getAnimation()->play(names.front());
        // The lambda takes its own copy of the names, since the local list is gone by the time a
        // movement ends.
        a->getAnimation()->setMovementEventCallback(
            [names](Armature* arm, MovementEventType type, const std::string& id) {
                // A looping movement reports LoopComplete at the end of a pass, so accepting both
                // events moves on from looping and one-shot movements alike.
                if (type != MovementEventType::LoopComplete && type != MovementEventType::Complete)
                    return;
                std::size_t i = 0;
                while (i < names.size() && names[i] != id) ++i;
                // The modulo wraps from the last movement to the first: with three names, index 2
                // gives 3 % 3 = 0. The list is known not to be empty here, so the divisor is at
                // least 1.
                arm->getAnimation()->play(names[(i + 1) % names.size()]);
            });
    }
    return a;
}

}  // namespace

Scene* createScene() {
    Scene* scene = Scene::create();
    const Size size = Director::shared().visibleSize();

    auto* background = Sprite::create("data/imgs/beijing1_1.png");
    // With the anchor in the lower left corner, the picture scales out from the origin and covers
    // the canvas without being positioned.
    background->setAnchorPoint(Vec2(0, 0));
    const Size bg = background->getContentSize();
    // Each axis is stretched on its own, so the picture fills the canvas whatever its proportions;
    // a 320 x 960 picture on 640 x 960 gets 2 and 1. The size test keeps an empty picture from
    // dividing by zero.
    if (bg.width > 0 && bg.height > 0)
        background->setScale(size.width / bg.width, size.height / bg.height);
    scene->addChild(background, -10);

    auto* title = TextLabel::create("确定退出游戏?", "", 44);
    title->setTextColor(Rgba(255, 230, 120, 255));
    title->enableOutline(Rgba(90, 20, 0, 255), 3);
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(size.width / 2, size.height * 0.88f);
    scene->addChild(title, 10);

    auto* prompt = TextLabel::create("提示: 取消 / 确定", "", 28, Size(420, 0), TextHAlign::Center);
    prompt->setAnchorPoint(Vec2(0.5f, 0.5f));
    prompt->setPosition(size.width / 2, size.height * 0.80f);
    scene->addChild(prompt, 10);

    auto* head = Sprite::create("data/imgs/boss_head_01.png");
    head->setPosition(size.width * 0.84f, size.height * 0.64f);
    head->runAction(RepeatForever::create(RotateBy::create(4.0f, 360)));
    scene->addChild(head, 5);

    auto* score = BitmapTextLabel::create("0", "data/font/jifentongji.fnt", TextHAlign::Left);
    if (score) {
        score->setAnchorPoint(Vec2(0.5f, 0.5f));
        score->setPosition(size.width / 2, size.height * 0.70f);
        scene->addChild(score, 10);
        // The counter draws nothing itself, but it must be in the scene to be entered and updated.
        scene->addChild(Counter::create(score));
    }

    ParticleSystem* sparks = makeParticles();
    sparks->setPosition(size.width * 0.5f, size.height * 0.18f);
    scene->addChild(sparks, 6);

    // A tap moves the fountain there: the quickest way to see that window input lands on
    // the right design point.
    auto* taps = TouchListener::create();
    taps->onBegan = [sparks](const Touch& t) {
        sparks->setPosition(t.location);
        return true;
    };
    taps->onMoved = [sparks](const Touch& t) { sparks->setPosition(t.location); };
    // Both callbacks hold a raw pointer to the particle node, so they must not run once the scene
    // has let go of it.
    InputDispatcher::shared().addTouchListener(taps, scene);

    // An armature that cannot be loaded is left out, and the rest of the scene still shows.
    if (Armature* hero = makeArmature("data/guge/hero01.ExportJson", "hero01")) {
        hero->setPosition(size.width * 0.30f, size.height * 0.50f);
        scene->addChild(hero, 7);
    }
    if (Armature* boss = makeArmature("data/guge/boss01.ExportJson", "boss01")) {
        boss->setPosition(size.width * 0.70f, size.height * 0.42f);
        scene->addChild(boss, 7);
    }
    return scene;
}

bool ShowcaseApp::didFinishLaunching() {
    Director& d = Director::shared();
    d.setDesignSize(Size(640, 960));
    d.setFrameInterval(1.0f / 60.0f);
    Files& files = Files::shared();
    // Search paths set up earlier win; the defaults are added only when there are none.
    if (files.searchPaths().empty()) {
        files.addSearchPath("res");
#ifdef DEMONSKY_SOURCE_DIR
        files.addSearchPath(std::string(DEMONSKY_SOURCE_DIR) + "/res");
#endif
    }
    TextLabel::setDefaultFont(AppDelegate::kSystemFont);
    d.runFirstScene(createScene());
    return true;
}

void ShowcaseApp::didEnterBackground() {
    Director::shared().stopFrameLoop();
    Audio::shared().pauseMusic();
}

void ShowcaseApp::willEnterForeground() {
    Director::shared().startFrameLoop();
    Audio::shared().resumeMusic();
}

int run(bool headless, std::int64_t frames, const std::string& screenshotPath) {
    ShowcaseApp app;
    // A headless run has no window to close, so a negative count becomes 120 frames, 2 s at the
    // interval set on launch. The window backend gets the count unchanged.
    if (headless) return engine::sdl::runHeadless(app, frames < 0 ? 120 : frames, screenshotPath);
    engine::sdl::DesktopOptions options;
    options.iconPath = "data/imgs/role_head_01.png";
    options.maxFrames = frames;
    options.screenshotPath = screenshotPath;
    return engine::sdl::runDesktop(app, options);
}

}  // namespace showcase
