// Well-formedness check of JSON text, at GB/s; the description of a fault names its line and column.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brassnote {

// Returns nothing when `text` is well-formed JSON (RFC 8259 grammar, any value at the top,
// UTF-8), otherwise the description of the first fault, for example
// "EOF while parsing an object at line 1 column 1" or "expected value at line 3 column 5".
// Lines and columns are 1-based; a column counts characters, and a fault at the end of the
// text names the position of the last character read (so "" gives "line 1 column 0").
std::optional<std::string> check_json(std::string_view text);

// The same check for a text whose buffer may be read up to `capacity` bytes from its start
// (capacity >= text.size(), for example std::string::capacity()). When the spare room holds
// simdjson's padding the text is checked in place; otherwise it is copied once.
std::optional<std::string> check_json(std::string_view text, std::size_t capacity);

// The careful pass alone: the grammar, without simdjson's fast pass. check_json answers the
// same for every text; the fuzz target holds the two against each other.
std::optional<std::string> check_json_grammar(std::string_view text);

// True when `text` is valid UTF-8.
bool is_valid_utf8(std::string_view text);

// Spare room after a text that lets the check read it in place.
constexpr std::size_t text_padding = 64;

// Empties `text` and gives it room for `size` bytes plus text_padding, so that the check can
// read it in place once it is filled. A large buffer asks the system for huge pages before it
// is first written: filling 20 MB of fresh small pages costs thousands of page faults, which
// on a virtual machine take longer than the copy.
void reserve_text(std::string& text, std::size_t size);

}  // namespace brassnote
