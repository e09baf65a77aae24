// Armatures loaded and played: every movement of every armature in the input played at a
// few speeds and steps, drawn after each update. No vertex may be NaN or infinite.
#include <cmath>
#include <limits>

#include "FuzzSupport.h"
#include "engine/armature/Armature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::Retained<engine::ArmatureData>> parsed;
    if (engine::ArmatureDataCache::parse(text, "fuzz", parsed)) {
        const std::string path = fuzz::writableDir() + "a.ExportJson";
        fuzz::writeFile(path, data, size);
        engine::ArmatureDataCache::shared().addFile(path);
        fuzz::CheckingRenderer r(true);
        const float steps[] = {1.0f / 60,  0.5f,  0,
                               -1.0f / 60, 1e30f, std::numeric_limits<float>::quiet_NaN()};
        std::size_t budget = 0;
        for (const auto& data : parsed) {
            engine::Armature* a = engine::Armature::create(data->name);
            if (!a) continue;
            for (const std::string& name : a->getAnimation()->getMovementNames()) {
                a->getAnimation()->play(name);
                for (float dt : steps) {
                    a->update(dt);
                    a->draw(r, engine::Transform2D::identity());
                    (void)a->getBoneTransform(name);
                    const engine::Rect box = a->getBonesBox();
                    if (std::isnan(box.size.width) || std::isnan(box.size.height)) __builtin_trap();
                }
                if (++budget > 64) break;  // wide files: enough movements per input
            }
            if (budget > 64) break;
        }
    }
    fuzz::endInput();
    return 0;
}
