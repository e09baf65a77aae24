/*
 * Connects the SDL picture, text and sound code to the engine and draws frames off-screen.
 * runHeadless launches an app, steps the director against a null renderer and, if asked, draws one
 * last frame to a target and saves it. captureFrame and drawCurrentFrame both fill in a missing
 * decoder or rasteriser, make a software target, begin its frame, draw and read the pixels back.
 * The first advances the director to do so; the second only visits the running scene.
 */
#include "engine/platform/sdl/SdlMedia.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine::sdl {

void installMedia(bool withAudio) {
    installImageDecoder();
    installTextRasterizer();
    if (withAudio) installAudio();
}

void shutdownMedia() {
    Audio::shared().setBackend(nullptr);
    closeFonts();
}

int runHeadless(Application& app, std::int64_t frames, const std::string& screenshotPath, int width,
                int height) {
    installMedia(false);
    Director& director = Director::shared();
    // Set before launch, so launch code already sees the size that the run uses.
    director.setFrameSize(Size(float(width), float(height)));
    if (!app.didFinishLaunching()) {
        log(LogLevel::Error, "Headless run: the application failed to launch");
        return 1;
    }
    // Only the frame that ends up in the picture is drawn for real; the rest go to the null
    // renderer so a long run costs no pixels.
    NullRenderer null;
    // A screenshot keeps one frame back for real drawing: 10 frames are 9 undrawn and 1 drawn.
    // With 0 frames and a path, last is -1, the loop is skipped and one frame is still drawn.
    const std::int64_t last = screenshotPath.empty() ? frames : frames - 1;
    std::int64_t ran = 0;
    for (; ran < last && !director.hasEnded(); ++ran)
        director.frame(director.frameInterval(), null);

    int status = 0;
    if (!screenshotPath.empty()) {
        // Tries the accelerated renderer first, unlike captureFrame, so these pixels can differ
        // between machines.
        auto target = SdlOffscreen::create(width, height, director.designSize());
        if (!target) {
            status = 3;
        } else {
            target->beginFrame();
            director.frame(director.frameInterval(), target->renderer());
            ++ran;
            if (target->savePng(screenshotPath)) {
                log(LogLevel::Info, "Headless run: %lld frames, screenshot %s (%d x %d)",
                    static_cast<long long>(ran), screenshotPath.c_str(), width, height);
            } else {
                status = 3;
            }
        }
    }
    // One more frame lets an ended director tear its scene down.
    if (director.hasEnded()) director.frame(director.frameInterval(), null);
    // A failed screenshot only sets status, so the teardown runs in that case too.
    shutdownMedia();
    return status;
}

Rgba Frame::at(int x, int y) const {
    return SdlOffscreen::pixelAt(rgba, width, x, y);
}

// Design y points up and picture rows run down, hence the flip. With a 640 x 960 design and a 320
// x 480 picture, (100, 900) gives x = 100 * 320 / 640 = 50 and y = 60 * 480 / 960 = 30. The
// director's present design size is used, so it must still be the one the frame was drawn with.
Rgba Frame::atDesign(const Vec2& p) const {
    const Size design = Director::shared().designSize();
    if (design.width <= 0 || design.height <= 0) return Rgba(0, 0, 0, 0);
    const float x = p.x * width / design.width;
    const float y = (design.height - p.y) * height / design.height;
    // Tested before the cast: int(-0.5f) is 0 and would read an edge pixel for a point outside.
    if (x < 0 || y < 0) return Rgba(0, 0, 0, 0);
    return at(int(x), int(y));
}

bool Frame::savePng(const std::string& path) const {
    return sdl::savePng(path, width, height, rgba);
}

Frame captureFrame(int width, int height, float dt) {
    if (!TextureCache::shared().hasDecoder()) installImageDecoder();
    if (!TextRaster::hasRasterizer()) installTextRasterizer();
    Frame frame;
    Director& director = Director::shared();
    auto target =
        SdlOffscreen::create(width, height, director.designSize(), SdlOffscreen::Kind::Software);
    if (!target) return frame;
    // Clears to opaque black by default, which is what pixels the scene leaves uncovered will
    // hold.
    target->beginFrame();
    director.frame(dt, target->renderer());
    frame.rgba = target->readPixels();
    // The size is set only after a successful read, so a failed one leaves a 0 x 0 frame.
    if (!frame.rgba.empty()) {
        frame.width = width;
        frame.height = height;
    }
    return frame;
}

Frame drawCurrentFrame(int width, int height) {
    if (!TextureCache::shared().hasDecoder()) installImageDecoder();
    if (!TextRaster::hasRasterizer()) installTextRasterizer();
    Frame frame;
    Director& director = Director::shared();
    Scene* scene = director.runningScene();
    if (!scene) return frame;
    auto target =
        SdlOffscreen::create(width, height, director.designSize(), SdlOffscreen::Kind::Software);
    if (!target) return frame;
    target->beginFrame();
    // Going to the scene directly, past Director::frame, is what keeps time and input still;
    // identity makes the scene the root of the transforms.
    scene->visit(target->renderer(), Transform2D::identity());
    frame.rgba = target->readPixels();
    if (!frame.rgba.empty()) {
        frame.width = width;
        frame.height = height;
    }
    return frame;
}

}  // namespace engine::sdl
