// The page and the window icon, compiled in by the build (see tools/embed_page.cpp).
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

}  // namespace brassnote::embedded
