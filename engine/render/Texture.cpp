#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/PictureDecoder.h"

namespace engine {

namespace {

std::uint64_t nextTextureId = 1;

std::function<void(std::uint64_t)>& releaseHook() {
    // Never destroyed: textures held by other statics die after it would have.
    static auto* hook = new std::function<void(std::uint64_t)>();
    return *hook;
}

}  // namespace

Texture* Texture::create(const std::string& path, int width, int height,
                         std::vector<std::uint8_t> rgba, bool placeholder) {
    const std::size_t expected =
        width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) * 4 : 0;
    if (width < 0 || height < 0 || rgba.size() != expected) {
        log("Texture '%s': %d x %d with %zu bytes of pixels is inconsistent; using an empty "
            "picture",
            path.c_str(), width, height, rgba.size());
        width = height = 0;
        rgba.clear();
    }
    auto* t = new Texture();
    t->path_ = path;
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->placeholder_ = placeholder;
    t->id_ = nextTextureId++;
    return autoreleased(t);
}

Texture::~Texture() {
    if (releaseHook()) releaseHook()(id_);
}

void Texture::setReleaseHook(std::function<void(std::uint64_t id)> hook) {
    releaseHook() = std::move(hook);
}

std::vector<std::uint8_t> Texture::checkerPixels(int width, int height) {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    const int cell = 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            std::uint8_t* p = &px[(std::size_t(y) * width + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return px;
}

TextureCache& TextureCache::shared() {
    static auto* instance = new TextureCache();
    return *instance;
}

void TextureCache::setDecoder(Decoder decoder) {
    decoder_ = std::move(decoder);
}

Texture* TextureCache::get(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();

    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    bool ok = false;
    if (path.empty()) {
        log("Picture with an empty path requested; showing a placeholder");
    } else if (!decoder_) {
        if (!warnedNoDecoder_) {
            log("No picture decoder installed; pictures show as placeholders");
            warnedNoDecoder_ = true;
        }
        log("Picture '%s' not loaded (no decoder); showing a placeholder", path.c_str());
    } else if (!Files::shared().isInsideAssetRoot(path)) {
        log("Picture '%s' is outside the game's assets; refused, showing a placeholder",
            path.c_str());
    } else {
        const std::string full = Files::shared().fullPath(path);
        if (!Files::shared().fileExists(full)) {
            log("Picture '%s' not found; showing a placeholder", path.c_str());
        } else if (!decoder_(full, w, h, rgba) || w <= 0 || h <= 0 ||
                   rgba.size() != std::size_t(w) * std::size_t(h) * 4) {
            const std::string why = picture::refusalFor(full);
            log("Picture '%s' could not be decoded%s%s%s; showing a placeholder", path.c_str(),
                why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
        } else {
            ok = true;
        }
    }
    Texture* t = nullptr;
    if (ok) {
        t = Texture::create(path, w, h, std::move(rgba));
    } else {
        // Cached under the path so the log line appears once per picture.
        t = Texture::create(path, kPlaceholderSize, kPlaceholderSize,
                            Texture::checkerPixels(kPlaceholderSize, kPlaceholderSize), true);
    }
    textures_[path].reset(t);
    return t;
}

Texture* TextureCache::addTextureFromPixels(const std::string& key, int width, int height,
                                            std::vector<std::uint8_t> rgba) {
    Texture* t = Texture::create(key, width, height, std::move(rgba));
    textures_[key].reset(t);
    return t;
}

Texture* TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::remove(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    Retained<Texture> keep = it->second;  // released after the map is consistent
    textures_.erase(it);
}

void TextureCache::purge() {
    std::unordered_map<std::string, Retained<Texture>> old;
    old.swap(textures_);
}

std::size_t TextureCache::purgeUnused() {
    std::vector<Retained<Texture>> dropped;  // released after the map is consistent
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture* t = it->second.get();
        if (t && t->referenceCount() == 1 && !t->isPlaceholder()) {
            dropped.push_back(std::move(it->second));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    return dropped.size();
}

void TextureCache::reset() {
    purge();
    warnedNoDecoder_ = false;
}

}  // namespace engine
