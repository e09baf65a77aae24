// Property-list particle emitters: parsed, then run for two seconds at 60 steps a second and
// drawn every tenth step. No vertex may be NaN or infinite.
#include "FuzzSupport.h"
#include "engine/scene/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::EmitterConfig config;
    if (engine::parseEmitterPlist(text, "data/fuzz.plist", config)) {
        engine::ParticleSystem* p = engine::ParticleSystem::createWithConfig(config);
        fuzz::CheckingRenderer r(true);
        for (int i = 0; i < 120 && p; ++i) {
            p->update(1.0f / 60);
            // Drawn every tenth step: a full pool of 16,000 particles is 64,000 checked
            // vertices a draw, too slow under the sanitizers to check every step.
            if (i % 10 == 9) p->draw(r, engine::Transform2D::identity());
        }
    }
    fuzz::endInput();
    return 0;
}
