// Errors travel as values: a command answers with a success text or a rejection text.
#pragma once
#include <string>
#include <utility>

namespace brassnote {

struct Result {
    bool ok = true;
    std::string text;  // the success text, or the rejection text

    static Result success(std::string t) { return {true, std::move(t)}; }
    static Result failure(std::string t) { return {false, std::move(t)}; }
};

}  // namespace brassnote
