// The settings store over any file content: read, change, write and read back.
#include "FuzzSupport.h"
#include "engine/platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    engine::Settings& s = engine::Settings::shared();
    fuzz::writeFile(s.filePath(), data, size);
    s.reload();
    const int music = s.getInt("music", 1);
    s.setInt("music", music ^ 1);
    const std::string key(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
    s.setInt(key, 7);
    if (s.flush()) {
        s.reload();
        // A flush must round-trip (unless the input's key was "music" itself).
        if (key != "music" && s.getInt("music", 1) != (music ^ 1)) __builtin_trap();
    }
    s.reload();
    return 0;
}
