#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/DeferredAudioBackend.h"

using namespace engine;

namespace {

// Each request as the real backend finally hears it, in order.
std::vector<std::string> heard(const RecordingAudioBackend& r) {
    std::vector<std::string> out;
    for (const AudioRequest& q : r.requests()) {
        switch (q.kind) {
            case AudioRequest::Music:
                out.push_back("music " + q.path + (q.loop ? " loop" : ""));
                break;
            case AudioRequest::PauseMusic:
                out.push_back("pause");
                break;
            case AudioRequest::Effect:
                out.push_back("effect " + q.path);
                break;
            case AudioRequest::Preload:
                out.push_back("preload " + q.path);
                break;
            case AudioRequest::MusicVolume:
                out.push_back("music volume " + std::to_string(int(q.musicVolume * 100)));
                break;
            default:
                out.push_back("other");
                break;
        }
    }
    return out;
}

}  // namespace

// Until it is opened nothing is played and everything is kept; opening hands it all over in
// the order it was asked for, and later requests go straight through.
TEST(DeferredAudioBackend, KeepsRequestsInOrderUntilOpenedThenPassesThemOn) {
    DeferredAudioBackend deferred;
    deferred.setMusicVolume(0.5f);
    deferred.playMusic("a.mp3", true);
    deferred.preloadEffect("hit.wav");
    deferred.playEffect("hit.wav", false, 1, 0, 1);
    deferred.pauseMusic();
    EXPECT_FALSE(deferred.isOpen());
    EXPECT_EQ(deferred.keptCount(), 5u);

    auto real = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* r = real.get();
    deferred.open(std::move(real));
    EXPECT_EQ(heard(*r), (std::vector<std::string>{"music volume 50", "music a.mp3 loop",
                                                   "preload hit.wav", "effect hit.wav", "pause"}));
    EXPECT_EQ(deferred.keptCount(), 0u);
    EXPECT_TRUE(r->musicPaused());

    deferred.playEffect("coin.wav", false, 1, 0, 1);
    EXPECT_EQ(heard(*r).back(), "effect coin.wav");
    // Only the first opening counts.
    deferred.open(std::make_unique<RecordingAudioBackend>());
    EXPECT_EQ(deferred.real(), r);
}

// Without a real backend it goes on playing nothing; what is kept before opening is bounded;
// the opener's handle tells whether the backend still lives.
TEST(DeferredAudioBackend, OpenedOnNothingBoundedAndHandleOutlivesIt) {
    std::shared_ptr<DeferredAudioBackend::Handle> handle;
    {
        DeferredAudioBackend deferred;
        handle = deferred.handle();
        EXPECT_EQ(handle->backend, &deferred);
        for (std::size_t i = 0; i < DeferredAudioBackend::kMaxKept + 10; ++i)
            deferred.playEffect("x.wav", false, 1, 0, 1);
        EXPECT_EQ(deferred.keptCount(), DeferredAudioBackend::kMaxKept);
        deferred.open(nullptr);
        EXPECT_TRUE(deferred.isOpen());
        EXPECT_EQ(deferred.keptCount(), 0u);
        deferred.playMusic("a.mp3", true);  // nowhere to go, and nothing crashes
    }
    EXPECT_EQ(handle->backend, nullptr);
}
