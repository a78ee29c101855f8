// Photos the page hands over once, under names it keeps, so that a save need not carry them
// again: the page then sends the document with each photo replaced by its name, and the
// host puts the photos back before the store checks and writes the whole.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "commands.h"

namespace brassnote {

class KeptTexts {
public:
    // Keeps `text` (a text of the page, well-formed UTF-16 there, as UTF-8) under `name`,
    // replacing a text of that name, written as JSON.stringify writes a string. False, and
    // nothing kept, when `name` is not 1 to 64 letters, digits, '-' or '_'.
    bool keep(const std::string& name, std::string_view text);

    // Puts the kept texts back into `skeleton`, where the page wrote each one as the JSON
    // string "<mark><name>" (the page makes sure `mark` occurs nowhere else). Every
    // occurrence of `mark` must be such a string naming a kept text. On success `out` holds
    // the document and every kept text the skeleton does not name is forgotten. Otherwise
    // returns what is wrong; `out` is left empty and nothing is forgotten.
    std::optional<std::string> put_back(std::string_view skeleton, std::string_view mark, std::string& out);

    void forget_all() { texts_.clear(); }
    std::size_t count() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::string> texts_;
};

// A save of the document with its photos named instead of carried ("photoMark" given):
// puts the kept photos back into its `data`. A save that carries the whole document makes
// the host forget every kept photo (the page has started afresh). Returns why a save cannot
// be made; it is then refused with nothing written, and the page sends the whole document.
std::optional<std::string> put_back_photos(Request& request, KeptTexts& kept);

}  // namespace brassnote
