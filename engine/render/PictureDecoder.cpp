/*
 * Turns a picture file into RGBA pixels, refusing it before the backend's decoder runs if its
 * name, structure or size is wrong. decodeFile checks the name, reads the bytes, has inspect walk
 * the PNG chunks or JPEG segments, and only then calls the decoder, whose result must agree with
 * the header. Each failing step leaves a short phrase, which decodeFile keeps for each thread
 * together with the path. refusalFor must therefore be called on the thread that decoded, before
 * it decodes another file.
 */
#include "engine/render/PictureDecoder.h"

#include <array>
#include <cctype>
#include <cstring>

#include "engine/core/FileName.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine::picture {

namespace {

// Both are set by each decodeFile call; one pair for each thread keeps parallel decodes from
// overwriting each other's reason.
thread_local std::string refusal;
thread_local std::string refusedPath;

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
unsigned be16(const std::uint8_t* p) {
    return (unsigned(p[0]) << 8) | unsigned(p[1]);
}

// The CRC-32 that PNG uses, in its reflected form. Each table entry holds the result of eight
// single-bit steps, so the loop below takes a whole byte at a time.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Returns false so that a check can set its reason and leave in one statement.
bool fail(std::string& why, const char* what) {
    why = what;
    return false;
}

// Takes 64-bit sides so that a PNG's 32-bit size cannot turn negative on the way in. The sides are
// tested before the product, which keeps w * h small. Both limits matter: 8192 x 8192 passes the
// side limit but has 67108864 pixels, over the budget of 16777216.
bool sizeFits(std::int64_t w, std::int64_t h, std::string& why) {
    if (w <= 0 || h <= 0) return fail(why, "its header gives it no pixels");
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        return fail(why, "its header asks for more pixels than a picture may have");
    return true;
}

// Signature, then every chunk whole with its checksum, IHDR first, IDAT, IEND last.
bool inspectPng(const std::uint8_t* d, std::size_t n, PictureHeader& h, std::string& why) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 8 || std::memcmp(d, kSignature, 8) != 0)
        return fail(why, "it is named .png but is not a PNG file");
    std::size_t at = 8;
    bool sawHeader = false, sawData = false;
    for (;;) {
        // A chunk is 4 bytes of length, 4 of type, the body and 4 of checksum, so 12 is the least
        // that can remain. This also keeps the subtraction of 12 below from wrapping.
        if (n - at < 12) return fail(why, "the PNG file is cut short");
        const std::uint32_t len = be32(d + at);
        if (len > 0x7FFFFFFFu || n - at - 12 < len) return fail(why, "the PNG file is cut short");
        const std::uint8_t* type = d + at + 4;
        const std::uint8_t* body = d + at + 8;
        // The checksum covers the type and the body but not the length, hence len + 4 bytes
        // starting at type.
        if (be32(body + len) != crc32(type, len + 4))
            return fail(why, "a PNG chunk fails its checksum");
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        // Refuses two cases at once: a first chunk that is not IHDR, and a second IHDR later on.
        if (isHeader != !sawHeader) return fail(why, "the PNG file does not start with its header");
        if (isHeader) {
            if (len != 13) return fail(why, "the PNG header is malformed");
            const unsigned depth = body[8], colour = body[9];
            // Each colour type allows only certain bit depths: greyscale 1 to 16, palette up to 8,
            // the others 8 or 16.
            const bool depthOk =
                (colour == 0 &&
                 (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
            if (!depthOk || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return fail(why, "the PNG header is malformed");
            // Must come before the casts to int, which are exact only once both sides are known to
            // be within kMaxSide.
            if (!sizeFits(be32(body), be32(body + 4), why)) return false;
            h.width = int(be32(body));
            h.height = int(be32(body + 4));
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            sawData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (!sawData) return fail(why, "the PNG file has no pixel data");
            return true;
        }
        // IHDR at 8 with its 13 bytes takes 25, so the next chunk starts at 33. The step is at
        // least 12, so the loop ends.
        at += 12 + std::size_t(len);
    }
}

// Markers from the start of image up to the frame header (which gives the size) and on to
// the first scan, each segment whole.
bool inspectJpeg(const std::uint8_t* d, std::size_t n, PictureHeader& h, std::string& why) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF)
        return fail(why, "it is named .jpg but is not a JPEG file");
    // Starts on the third byte, already known to be 0xFF, which begins the first marker after the
    // start of image.
    std::size_t at = 2;
    bool sawFrame = false;
    for (;;) {
        while (at < n && d[at] == 0xFF && at + 1 < n && d[at + 1] == 0xFF) ++at;  // fill bytes
        if (n - at < 4 || d[at] != 0xFF) return fail(why, "the JPEG file is cut short or garbled");
        const unsigned marker = d[at + 1];
        // These markers stand alone without a length field, so the two bytes after them must not
        // be read as one; none belongs before the first scan.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 ||
            (marker >= 0xD0 && marker <= 0xD7))
            return fail(why, "the JPEG file is cut short or garbled");
        // The length counts its own two bytes but not the marker's. A segment of length 17 has a
        // 15-byte body and the next marker 19 bytes on.
        const unsigned len = be16(d + at + 2);
        if (len < 2 || n - at - 2 < len) return fail(why, "the JPEG file is cut short");
        const std::uint8_t* body = d + at + 4;
        // C4, C8 and CC lie in the frame range but are not frame headers: C4 and CC carry coding
        // tables and C8 is reserved.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Length 8 is the two length bytes plus the six body bytes read here: precision,
            // height, width and component count.
            if (sawFrame || len < 8) return fail(why, "the JPEG frame header is malformed");
            const unsigned components = body[5];
            if (components != 1 && components != 3 && components != 4)
                return fail(why, "the JPEG frame header is malformed");
            // The height is stored before the width. A height of 0, which JPEG allows when it is
            // given later, is refused here.
            if (!sizeFits(be16(body + 3), be16(body + 1), why)) return false;
            h.width = int(be16(body + 3));
            h.height = int(be16(body + 1));
            sawFrame = true;
        } else if (marker == 0xDA) {
            if (!sawFrame) return fail(why, "the JPEG file has no frame header");
            // The entropy-coded data follows; the decoder copes with damage inside it.
            return true;
        }
        at += 2 + len;
    }
}

}  // namespace

bool formatOfName(const std::string& name, PictureHeader::Format& format) {
    if (endsWithNoCase(name, ".png")) {
        format = PictureHeader::Format::Png;
        return true;
    }
    if (endsWithNoCase(name, ".jpg") || endsWithNoCase(name, ".jpeg")) {
        format = PictureHeader::Format::Jpeg;
        return true;
    }
    return false;
}

// The name alone picks which check runs; the content is never used to guess a format. On failure
// the header may already be partly filled, so it is to be used only after true.
bool inspect(const std::string& name, const std::uint8_t* data, std::size_t size,
             PictureHeader& header, std::string& why) {
    header = PictureHeader();
    if (!formatOfName(name, header.format))
        return fail(why, "the game reads only PNG and JPEG pictures");
    if (!data || size == 0) return fail(why, "the file is empty");
    return header.format == PictureHeader::Format::Png ? inspectPng(data, size, header, why)
                                                       : inspectJpeg(data, size, header, why);
}

bool decodeFile(const std::string& fullPath, int& width, int& height,
                std::vector<std::uint8_t>& rgba, const PixelDecoder& pixels) {
    // Cleared first so that a success leaves no old reason behind for the same path.
    refusal.clear();
    refusedPath = fullPath;
    PictureHeader::Format format;
    // Refused before reading: no byte of a format the game does not ship is looked at.
    if (!formatOfName(fullPath, format)) {
        refusal = "the game reads only PNG and JPEG pictures";
        return false;
    }
    Files::ReadStatus status;
    const std::vector<std::uint8_t> bytes =
        Files::shared().readBytes(fullPath, Files::kMaxAssetBytes, &status);
    PictureHeader header;
    if (bytes.empty()) {
        refusal = status == Files::ReadStatus::Ok ? "the file is empty" : "the file cannot be read";
        return false;
    }
    if (!inspect(fullPath, bytes.data(), bytes.size(), header, refusal)) return false;
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // An empty std::function would throw when called, so it is treated as a decoder that failed.
    if (!pixels || !pixels(header, bytes.data(), bytes.size(), w, h, px)) {
        refusal = "the decoder could not read it";
        return false;
    }
    // Guards callers that index rgba by width and height. The sides are compared first, so the
    // product is taken only of positive, bounded numbers.
    if (w != header.width || h != header.height ||
        px.size() != std::size_t(w) * std::size_t(h) * 4) {
        refusal = "the decoder's picture does not match its header";
        return false;
    }
    // The outputs are written only here, so a failed call leaves the caller's values as they were.
    width = w;
    height = h;
    rgba = std::move(px);
    return true;
}

// Paths are compared as plain text, so the same file spelled differently gets an empty answer.
std::string refusalFor(const std::string& fullPath) {
    return fullPath == refusedPath ? refusal : std::string();
}

}  // namespace engine::picture
