/*
 * Turns an address into bytes to serve from the embedded table. The lookup falls back to other
 * entries, so the content type belongs to the path of the entry found, not to the one asked for.
 * Decoding fills a new buffer at each call; nothing is cached.
 */
#include "assets.h"

#include <brotli/decode.h>
#include <glib.h>

#include <array>
#include <string>
#include <utility>

namespace brassnote {

namespace {

const embedded::Asset* lookup(std::string_view path) {
    for (std::size_t i = 0; i < embedded::asset_count; ++i)
        if (path == embedded::assets[i].path) return &embedded::assets[i];
    return nullptr;
}

bool ends_with(std::string_view text, std::string_view tail) {
    // The size test comes first, as the subtraction would wrap for a text shorter than the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

const embedded::Asset* find_asset(std::string_view path) {
    if (auto* a = lookup(path)) return a;
    std::string candidate(path);
    if (auto* a = lookup(candidate + ".html")) return a;
    // "/dir/" and "/dir" both lead to "/dir/index.html".
    while (!candidate.empty() && candidate.back() == '/') candidate.pop_back();
    // "/docs/" is cut to "/docs" and tries "/docs/index.html"; "/" is cut to nothing and tries
    // "/index.html".
    if (auto* a = lookup(candidate + "/index.html")) return a;
    return lookup("/index.html");
}

const char* content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 14> types{{
        {".html", "text/html"},
        {".htm", "text/html"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain"},
        {".woff2", "font/woff2"},
    }};
    for (const auto& [ext, type] : types)
        if (ends_with(path, ext)) return type;
    return "application/octet-stream";
}

bool decode_asset(const embedded::Asset& asset, char** data, std::size_t* size) {
    std::size_t decoded = asset.original_size;
    // g_malloc(0) returns null, so an empty asset gets one byte and success still yields a buffer.
    auto* buffer = static_cast<char*>(g_malloc(decoded ? decoded : 1));
    auto status = BrotliDecoderDecompress(asset.size, asset.data, &decoded,
                                          reinterpret_cast<uint8_t*>(buffer));
    // `decoded` goes in as the room available and comes out as the bytes written, so a body that
    // is too short succeeds in Brotli and is caught by the comparison.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.original_size) {
        g_free(buffer);
        return false;
    }
    *data = buffer;
    *size = decoded;
    return true;
}

}  // namespace brassnote
