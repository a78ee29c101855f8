// The embedded page table as served by the app's own scheme: path lookup with fallbacks,
// content types and Brotli decoding. No toolkit dependency.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "embedded.h"

namespace brassnote {

// The asset that answers `path`: the path itself, then path + ".html", then
// path + "/index.html", and finally "/index.html", so every address shows the page.
// Returns nullptr only when the table holds no "/index.html" at all.
const embedded::Asset* find_asset(std::string_view path);

// The content type for a path, chosen by its extension; unknown ones are served as bytes.
const char* content_type_for(std::string_view path);

// Decodes an asset body into a buffer from g_malloc (ownership passes to the caller, who
// hands it on to GLib without another copy). Returns false when the body does not decode
// to exactly its recorded size.
bool decode_asset(const embedded::Asset& asset, char** data, std::size_t* size);

}  // namespace brassnote
