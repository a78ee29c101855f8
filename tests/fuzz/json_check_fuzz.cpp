// Fuzz target: the well-formedness check. The fast pass never accepts what the grammar
// refuses, both entries (bare and padded) agree, an accepted text is valid UTF-8, and every
// refusal names a line and column.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "json_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bare = brassnote::check_json(text);

    std::string roomy(text);
    roomy.reserve(size + 128);
    const auto padded = brassnote::check_json(roomy, roomy.capacity());
    if (bare != padded) {
        std::fprintf(stderr, "the bare and the padded check disagree\n");
        std::abort();
    }
    if (bare != brassnote::check_json_grammar(text)) {
        std::fprintf(stderr, "the fast pass and the grammar disagree: %s\n", bare ? bare->c_str() : "accepted");
        std::abort();
    }
    if (!bare && !brassnote::is_valid_utf8(text)) {
        std::fprintf(stderr, "accepted a text that is not UTF-8\n");
        std::abort();
    }
    if (bare && bare->find(" at line ") == std::string::npos) {
        std::fprintf(stderr, "a refusal without its place: %s\n", bare->c_str());
        std::abort();
    }
    return 0;
}
