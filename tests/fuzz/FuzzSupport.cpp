/*
 * Gives fuzz targets a shared process-wide setup, a private directory for input files, a cleanup
 * between inputs and a renderer that aborts on bad drawing calls. setUp creates the directory and
 * stores its path in dir, which writableDir hands out, so a path built before setUp has run lacks
 * its directory. A target then writes files, draws through CheckingRenderer and finishes with
 * endInput. Failures end in abort rather than an error return, so a fuzzer sees them as crashes.
 */
#include "FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/render/ClipMath.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"

namespace fuzz {

namespace {
std::string dir;
}

void setUp(bool withText) {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogQuiet(true);
    // On tmpfs when there is one: saves fsync, which on a disk caps a target at ~100 runs/s.
    char shm[] = "/dev/shm/demonsky-fuzz-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so both patterns are writable arrays and
    // not pointers to literals.
    char tmp[] = "/tmp/demonsky-fuzz-XXXXXX";
    char* pattern = ::access("/dev/shm", W_OK) == 0 ? shm : tmp;
    if (!mkdtemp(pattern)) std::abort();
    dir = std::string(pattern) + "/";
    // Registered after dir was constructed, so at exit this runs before dir is destroyed. The
    // error_code overload keeps a failed removal from throwing during exit. An abort skips the
    // handler and leaves the directory behind.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    engine::Files::shared().setWritablePath(dir);
    engine::Files::shared().addSearchPath(std::string(DEMONSKY_SOURCE_DIR) + "/res/");
    engine::TextureCache::shared().setDecoder(
        [](const std::string&, int& w, int& h, std::vector<std::uint8_t>& rgba) {
            w = h = 8;
            rgba.assign(8 * 8 * 4, 255);
            return true;
        });
    if (withText) engine::sdl::installTextRasterizer();
}

const std::string& writableDir() {
    return dir;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    // An empty input may come with a null pointer, so fwrite is skipped and the file is left
    // truncated to nothing.
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void endInput() {
    // Draining first lets go of pooled objects that may still refer to cached data; the second
    // drain takes whatever clearing the caches put in the pool.
    engine::ReleasePool::current().drain();
    engine::ArmatureDataCache::shared().clear();
    engine::BitmapFont::purgeCache();
    engine::TextureCache::shared().purge();
    engine::ReleasePool::current().drain();
}

void CheckingRenderer::drawTriangles(const engine::Texture*, const engine::Vertex* v, std::size_t n,
                                     const std::uint16_t* idx, std::size_t ni, engine::BlendMode) {
    ++calls;
    for (std::size_t i = 0; i < ni; ++i) {
        // With 4 vertices the valid indices are 0 to 3, so an index of 4 aborts.
        if (idx[i] >= n) {
            std::fprintf(stderr, "index %u past %zu vertices\n", unsigned(idx[i]), n);
            std::abort();
        }
    }
    if (!finiteOnly_) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].u) ||
            !std::isfinite(v[i].v)) {
            std::fprintf(stderr, "vertex %zu is not finite: %g %g\n", i, double(v[i].x),
                         double(v[i].y));
            std::abort();
        }
    }
}

void CheckingRenderer::pushClip(const engine::Rect& rect) {
    ++depth;
    // The clip maths the SDL renderer runs, on whatever rectangle the layout produced.
    const engine::PixelRect p = engine::clipToPixels(rect, 960, 1.5f, 1.5f);
    if (p.w < 0 || p.h < 0) std::abort();
}

void CheckingRenderer::popClip() {
    // A pop without its push takes depth to -1 and aborts here. A push left open shows as a
    // positive depth, which the caller has to check after drawing.
    if (--depth < 0) std::abort();
}

}  // namespace fuzz
