// Well-formedness check of JSON text, at GB/s; the description of a fault names its line and column.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brassnote {

// Returns nothing when `text` is well-formed JSON (any value at the top), otherwise the
// parser's description of the first fault, e.g. "EOF while parsing an object at line 1 column 2".
std::optional<std::string> check_json(std::string_view text);

}  // namespace brassnote
