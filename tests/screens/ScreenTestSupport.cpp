/*
 * Gives the screen tests their engine, scenes, taps and saved player. SetUp() or launch() has to
 * provide the harness before frames can run; both launch() and show() then run one frame, so a
 * test finds its scene in place.
 */
#include "ScreenTestSupport.h"

#include "PlayerBLL.h"
#include "QZSounds.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/platform/sdl/SdlImage.h"

// The fixed seed gives every test the same random sequence, whichever tests ran before.
void ScreenTest::SetUp() {
    DataTest::SetUp();
    engine::sdl::installImageDecoder();
    harness_ = std::make_unique<engine::Harness>();
    resetGameSingletons();
    engine::Random::shared().seed(1);
}

void ScreenTest::launch() {
    app_ = std::make_unique<AppDelegate>();
    // The harness gets a plain pointer, so app_ has to stay alive as long as it is used.
    harness_ = std::make_unique<engine::Harness>(app_.get());
    ASSERT_TRUE(harness_->launch());
    step(1);
}

void ScreenTest::show(engine::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    engine::Director& d = engine::Director::shared();
    if (d.runningScene())
        d.replaceScene(scene);
    else
        d.runFirstScene(scene);
    step(1);
}

// Searches children before their parent and the last child first, so among equal names the one
// drawn on top wins. A hidden node rules out its whole subtree.
engine::ui::Widget* ScreenTest::widget(const std::string& name, engine::Node* root) {
    struct Walk {
        static engine::ui::Widget* in(engine::Node* n, const std::string& name) {
            if (!n || !n->isVisible()) return nullptr;
            // Front-most first: the last child is drawn on top.
            const auto& kids = n->getChildren();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (auto* w = in(*it, name)) return w;
            auto* w = dynamic_cast<engine::ui::Widget*>(n);
            return w && w->getName() == name ? w : nullptr;
        }
    };
    return Walk::in(root ? root : scene(), name);
}

// True means only that the widget was found and its centre tapped, not that it reacted.
bool ScreenTest::press(const std::string& name, engine::Node* root) {
    engine::ui::Widget* w = widget(name, root);
    EXPECT_NE(w, nullptr) << "no visible widget " << name;
    if (!w) return false;
    const engine::Rect r = w->getWorldRect();
    tap(engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    return true;
}

int ScreenTest::savedRole() const {
    PlayerBLL* p = PlayerBLL::create();
    return p && p->getPlayerModel() ? p->getPlayerModel()->CurrRoleID : -1;
}

// A negative role keeps the current hero.
void ScreenTest::setSavedPlayer(int gold, int diamond, int role) {
    PlayerBLL* p = PlayerBLL::create();
    ASSERT_TRUE(p && p->getPlayerModel());
    p->getPlayerModel()->Gold = gold;
    p->getPlayerModel()->Diamond = diamond;
    if (role >= 0) p->getPlayerModel()->CurrRoleID = role;
    ASSERT_TRUE(p->saveData());
}

std::size_t ScreenTest::clicks() const {
    return static_cast<std::size_t>(
        engine::Audio::shared().recorder()->countOf(engine::AudioRequest::Effect, QZSound::kClick));
}
