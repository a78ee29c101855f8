// Well-formedness check: simdjson's DOM parser for the fast pass; when it refuses a text, a
// careful scanner of the RFC 8259 grammar decides and finds the line and column of the fault.
// pkg-config: simdjson
#include "json_check.h"

#include <simdjson.h>
#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace brassnote {
namespace {

// A fault found by the careful scanner: where, and what.
struct Fault {
    std::size_t pos;   // offset of the offending byte, or text.size() at the end of the text
    const char* what;  // e.g. "expected value"
};

bool is_ws(unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_hex(unsigned char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the valid UTF-8 sequence starting at s[i] (a byte >= 0x80), or 0 when invalid
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t utf8_sequence(const unsigned char* s, std::size_t n, std::size_t i) {
    unsigned char c = s[i];
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (n - i < len) return 0;
    if (s[i + 1] < lo || s[i + 1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (s[i + k] < 0x80 || s[i + k] > 0xBF) return 0;
    return len;
}

// The careful pass: an iterative recursive-descent scanner (an explicit stack, so that deep
// nesting cannot overflow the call stack). It follows the grammar only: numbers of any size,
// any nesting depth and unpaired surrogate escapes (which JSON.stringify writes) are accepted.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : s_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()) {}

    std::optional<Fault> run() {
        std::vector<char> stack;  // '[' or '{' for each open container
        for (;;) {
            // Parse one value at i_ (whitespace before it is skipped).
            skip_ws();
            if (i_ == n_) return Fault{n_, "EOF while parsing a value"};
            unsigned char c = s_[i_];
            bool opened = false;
            if (c == '{') {
                ++i_;
                skip_ws();
                if (i_ == n_) return Fault{n_, "EOF while parsing an object"};
                if (s_[i_] == '}') {
                    ++i_;
                } else {
                    stack.push_back('{');
                    if (auto f = member_key()) return f;
                    opened = true;
                }
            } else if (c == '[') {
                ++i_;
                skip_ws();
                if (i_ == n_) return Fault{n_, "EOF while parsing a list"};
                if (s_[i_] == ']') {
                    ++i_;
                } else {
                    stack.push_back('[');
                    opened = true;
                }
            } else if (c == '"') {
                if (auto f = string()) return f;
            } else if (c == '-' || is_digit(c)) {
                if (auto f = number()) return f;
            } else if (c == 't' || c == 'f' || c == 'n') {
                if (auto f = literal()) return f;
            } else {
                return Fault{i_, "expected value"};
            }
            if (opened) continue;  // the container's first value comes next

            // A value is complete: close containers, or move on to the next element.
            for (;;) {
                skip_ws();
                if (stack.empty()) {
                    if (i_ != n_) return Fault{i_, "trailing characters"};
                    return std::nullopt;
                }
                bool list = stack.back() == '[';
                if (i_ == n_)
                    return Fault{n_, list ? "EOF while parsing a list" : "EOF while parsing an object"};
                unsigned char d = s_[i_];
                if (d == (list ? ']' : '}')) {
                    ++i_;
                    stack.pop_back();
                    continue;
                }
                if (d != ',') return Fault{i_, list ? "expected `,` or `]`" : "expected `,` or `}`"};
                ++i_;
                skip_ws();
                if (i_ == n_) return Fault{n_, "EOF while parsing a value"};
                if (s_[i_] == (list ? ']' : '}')) return Fault{i_, "trailing comma"};
                if (!list)
                    if (auto f = member_key()) return f;
                break;  // parse the next value
            }
        }
    }

private:
    void skip_ws() {
        while (i_ < n_ && is_ws(s_[i_])) ++i_;
    }

    // At the start of an object member (whitespace skipped): the key, then the colon.
    std::optional<Fault> member_key() {
        if (s_[i_] != '"') return Fault{i_, "key must be a string"};
        if (auto f = string()) return f;
        skip_ws();
        if (i_ == n_) return Fault{n_, "EOF while parsing an object"};
        if (s_[i_] != ':') return Fault{i_, "expected `:`"};
        ++i_;
        return std::nullopt;
    }

    std::optional<Fault> string() {
        ++i_;  // the opening quote
        for (;;) {
            // Plain characters first: the common case, kept in a tight loop.
            while (i_ < n_) {
                unsigned char c = s_[i_];
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++i_;
            }
            if (i_ == n_) return Fault{n_, "EOF while parsing a string"};
            unsigned char c = s_[i_];
            if (c == '"') {
                ++i_;
                return std::nullopt;
            }
            if (c < 0x20)
                return Fault{i_, "control character (\\u0000-\\u001F) found while parsing a string"};
            if (c >= 0x80) {
                std::size_t len = utf8_sequence(s_, n_, i_);
                if (len == 0) return Fault{i_, "invalid UTF-8 in a string"};
                i_ += len;
                continue;
            }
            // An escape.
            ++i_;
            if (i_ == n_) return Fault{n_, "EOF while parsing a string"};
            c = s_[i_];
            if (c == 'u') {
                for (int k = 0; k < 4; ++k) {
                    ++i_;
                    if (i_ == n_) return Fault{n_, "EOF while parsing a string"};
                    if (!is_hex(s_[i_])) return Fault{i_, "invalid escape"};
                }
                ++i_;
            } else if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' ||
                       c == 'r' || c == 't') {
                ++i_;
            } else {
                return Fault{i_, "invalid escape"};
            }
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    std::optional<Fault> number() {
        if (s_[i_] == '-') ++i_;
        if (i_ < n_ && s_[i_] == '0') {
            ++i_;
            if (i_ < n_ && is_digit(s_[i_])) return Fault{i_, "invalid number"};  // leading zero
        } else if (auto f = digits()) {
            return f;
        }
        if (i_ < n_ && s_[i_] == '.') {
            ++i_;
            if (auto f = digits()) return f;
        }
        if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (auto f = digits()) return f;
        }
        return std::nullopt;
    }

    // One or more digits at i_.
    std::optional<Fault> digits() {
        if (i_ == n_) return Fault{n_, "EOF while parsing a value"};
        if (!is_digit(s_[i_])) return Fault{i_, "invalid number"};
        while (i_ < n_ && is_digit(s_[i_])) ++i_;
        return std::nullopt;
    }

    std::optional<Fault> literal() {
        const char* word = s_[i_] == 't' ? "true" : s_[i_] == 'f' ? "false" : "null";
        for (const char* w = word; *w; ++w, ++i_) {
            if (i_ == n_) return Fault{n_, "EOF while parsing a value"};
            if (s_[i_] != static_cast<unsigned char>(*w)) return Fault{i_, "invalid literal"};
        }
        return std::nullopt;
    }

    const unsigned char* s_;
    std::size_t n_;
    std::size_t i_ = 0;
};

// "<what> at line L column C": lines count '\n'; columns count characters (UTF-8 lead bytes).
// A fault at a byte names that byte's column; a fault at the end names the last character read.
std::string describe(std::string_view text, const Fault& fault) {
    std::size_t line = 1, column = 0;
    for (std::size_t k = 0; k < fault.pos; ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '\n') {
            ++line;
            column = 0;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    if (fault.pos < text.size()) ++column;
    return std::string(fault.what) + " at line " + std::to_string(line) + " column " +
           std::to_string(column);
}

std::optional<std::string> careful_check(std::string_view text) {
    if (auto fault = Scanner(text).run()) return describe(text, *fault);
    return std::nullopt;
}

// simdjson's DOM parser validates the grammar, strings, numbers and UTF-8 in one pass. Its
// buffers are kept from one call to the next (the store calls from a short-lived thread):
// allocating them anew for a 20 MB document costs about as much as the parse itself.
simdjson::error_code fast_check(const char* data, std::size_t size, bool padded) {
    static std::mutex mutex;
    static simdjson::dom::parser parser;
    std::lock_guard<std::mutex> lock(mutex);
    if (padded) return parser.parse(data, size, false).error();
    simdjson::padded_string copy(data, size);
    return parser.parse(copy).error();
}

}  // namespace

std::optional<std::string> check_json(std::string_view text) {
    return check_json(text, text.size());
}

std::optional<std::string> check_json(std::string_view text, std::size_t capacity) {
    bool padded = capacity >= text.size() + simdjson::SIMDJSON_PADDING;
    if (fast_check(text.data(), text.size(), padded) == simdjson::SUCCESS) return std::nullopt;
    // Refused: the careful pass names the fault, or finds none when simdjson refused for a
    // limit of its own (nesting depth, numbers out of range, unpaired surrogate escapes).
    return careful_check(text);
}

std::optional<std::string> check_json_grammar(std::string_view text) { return careful_check(text); }

bool is_valid_utf8(std::string_view text) {
    return simdjson::validate_utf8(text.data(), text.size());
}

static_assert(text_padding >= simdjson::SIMDJSON_PADDING, "a reserved text must be checkable in place");

void reserve_text(std::string& text, std::size_t size) {
    constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
    text.clear();
    if (text.capacity() >= size + text_padding) return;
    std::string().swap(text);  // no copy of the old content into the new buffer
    text.reserve(size + text_padding);
    if (size < 4 * huge_page) return;
    // Only the huge pages wholly inside the buffer; the advice is a hint, so a refusal is harmless.
    auto start = reinterpret_cast<std::uintptr_t>(text.data());
    std::uintptr_t first = (start + huge_page - 1) & ~(huge_page - 1);
    std::uintptr_t last = (start + text.capacity()) & ~(huge_page - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace brassnote
