// Photos the page hands over once, under names it keeps, so that a save need not carry them
// again: the page then sends the document with each photo replaced by its name, and the
// host puts the photos back before the store checks and writes the whole. Loading works the
// same way round: the host keeps the photos of the document it read and the page gets the
// document naming them, so that neither the start nor the first save carries them whole.
//
// Where the protocol lives: the page's side is photoHandover in
// page/scripts/core/photo-handover.js (which texts are photos, the mark, handing over and taking
// back); hostApi.keepTexts and hostApi.keptTexts in host_api.js carry them; transport.cpp
// reads those messages and the `photoMark` of save_app_data, load_app_data and writeTextFile;
// this file keeps the texts.
#pragma once
#include <cstddef>
#include <memory>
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
    // With `forget_unnamed` false (a backup file written from the document) nothing is forgotten.
    std::optional<std::string> put_back(std::string_view skeleton, std::string_view mark, std::string& out,
                                        bool forget_unnamed = true);

    // The reverse, for a document the store read (well-formed JSON): forgets every kept text,
    // then keeps each long string value of `document` (`long_text` bytes or more, with no
    // escape in it) under a fresh name and writes `skeleton` with the string "<mark><name>" in
    // its place. The texts are not copied: they keep the document itself. Returns what is
    // wrong instead (a mark the page does not make, or one that occurs in the document by
    // itself); `skeleton` is then empty and nothing is kept.
    std::optional<std::string> hold_back(std::shared_ptr<const std::string> document, std::string_view mark,
                                         std::string& skeleton);

    // The text kept under `name` as the page holds it (without the quotes), for a text that
    // needs no escape; nothing otherwise.
    std::optional<std::string_view> text_of(const std::string& name) const;

    void forget_all() { texts_.clear(); }
    std::size_t count() const { return texts_.size(); }

    // Strings shorter than this stay in the document: a record's own fields.
    static constexpr std::size_t long_text = 4096;

private:
    // A kept text as JSON writes it (in quotes), and what holds its bytes: a text of its own,
    // or the whole document it was taken from, shared by every text taken from it.
    struct Kept {
        std::shared_ptr<const std::string> owner;
        std::string_view json;
    };
    std::unordered_map<std::string, Kept> texts_;
};

// A save of the document with its photos named instead of carried ("photoMark" given):
// puts the kept photos back into its `data`. A save that carries the whole document makes
// the host forget every kept photo (the page has started afresh). Returns why a save cannot
// be made; it is then refused with nothing written, and the page sends the whole document.
std::optional<std::string> put_back_photos(Request& request, KeptTexts& kept);

// A load that asks for its photos to be held back ("photoMark" given): the host keeps them and
// `result` names them instead (see KeptTexts::hold_back). Where that cannot be done the page
// gets the whole document, as without the mark.
void hold_back_photos(const Request& request, Result& result, KeptTexts& kept);

}  // namespace brassnote
