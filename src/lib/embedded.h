// What the build compiles in: the page and the window icon (tools/embed_page.cpp), and the
// hostApi script the host injects into the page (src/lib/host_api.js, tools/embed_text.cmake).
#pragma once
#include <cstddef>

namespace brassnote::embedded {

struct Asset {
    const char* path;            // "/index.html"
    const unsigned char* data;   // Brotli-compressed body
    std::size_t size;            // compressed size
    std::size_t original_size;   // size once decompressed
};

extern const Asset assets[];
extern const std::size_t asset_count;
extern const unsigned char* const window_icon_png;
extern const std::size_t window_icon_png_size;
extern const char host_api_script[];  // NUL-terminated

}  // namespace brassnote::embedded
