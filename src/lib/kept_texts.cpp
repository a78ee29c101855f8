// Photos handed over once and put back into each saved document.
#include "kept_texts.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "json_check.h"

namespace brassnote {

namespace {

constexpr std::size_t max_name = 64;
constexpr std::size_t min_mark = 8, max_mark = 64;

bool name_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// A mark is a plain run of name characters and ':', so that JSON.stringify writes it as it is.
bool valid_mark(std::string_view mark) {
    return mark.size() >= min_mark && mark.size() <= max_mark &&
           std::all_of(mark.begin(), mark.end(), [](char c) { return name_char(c) || c == ':'; });
}

}  // namespace

namespace {

// `text` as JSON.stringify writes a string of the page: in quotes, with '"', '\\' and the
// control characters escaped, the short forms where there are some, lowercase hex otherwise.
// (Lone surrogates, which it also escapes, never reach here: the page keeps such texts inline.)
std::string json_string(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    reserve_text(out, text.size() + 2);
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(from, i - from));
        from = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += "\\u00"; out += hex[c >> 4]; out += hex[c & 15];
        }
    }
    out.append(text.substr(from));
    out += '"';
    return out;
}

// The closing quote of the JSON string whose opening quote is at `open`, in well-formed JSON;
// `escaped` tells whether the string holds an escape.
std::size_t string_end(std::string_view text, std::size_t open, bool& escaped) {
    escaped = false;
    for (std::size_t at = open + 1;;) {
        const std::size_t quote = text.find('"', at);
        const std::size_t backslash = text.substr(at, quote - at).find('\\');
        if (backslash == std::string_view::npos) return quote;
        escaped = true;
        at += backslash + 2;  // past the escaped character, which may be a quote
    }
}

// Whether the string that ends at `close` is the name of an object member (a colon follows).
bool is_member_name(std::string_view text, std::size_t close) {
    const std::size_t next = text.find_first_not_of(" \t\n\r", close + 1);
    return next != std::string_view::npos && text[next] == ':';
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

bool KeptTexts::keep(const std::string& name, std::string_view text) {
    if (name.empty() || name.size() > max_name || !std::all_of(name.begin(), name.end(), name_char)) return false;
    auto owner = std::make_shared<const std::string>(json_string(text));
    texts_.insert_or_assign(name, Kept{owner, *owner});
    return true;
}

std::optional<std::string> KeptTexts::put_back(std::string_view skeleton, std::string_view mark, std::string& out,
                                               bool forget_unnamed) {
    out.clear();
    if (!valid_mark(mark)) return "the photo mark is not one the page makes";

    struct Reference {
        std::size_t start, end;  // the quoted "<mark><name>" in the skeleton
        std::string_view json;
    };
    std::vector<Reference> references;
    std::unordered_set<std::string_view> named;
    std::size_t total = skeleton.size();
    for (std::size_t at = skeleton.find(mark); at != std::string_view::npos; at = skeleton.find(mark, at)) {
        const std::size_t name_start = at + mark.size();
        std::size_t name_end = name_start;
        while (name_end < skeleton.size() && name_end - name_start <= max_name && name_char(skeleton[name_end]))
            ++name_end;
        if (at == 0 || skeleton[at - 1] != '"' || name_end == name_start || name_end >= skeleton.size() ||
            skeleton[name_end] != '"')
            return "a photo reference is not a text of its own";
        const std::string_view name = skeleton.substr(name_start, name_end - name_start);
        auto found = texts_.find(std::string(name));
        if (found == texts_.end()) return "the host does not hold the photo " + std::string(name);
        references.push_back({at - 1, name_end + 1, found->second.json});
        named.insert(found->first);
        total = total - (name_end + 1 - (at - 1)) + found->second.json.size();
        at = name_end + 1;
    }

    reserve_text(out, total);  // with room for the JSON check to read it in place
    std::size_t from = 0;
    for (const Reference& r : references) {
        out.append(skeleton.substr(from, r.start - from));
        out.append(r.json);
        from = r.end;
    }
    out.append(skeleton.substr(from));

    // Photos no longer in the document: the page has dropped their names too.
    if (!forget_unnamed) return std::nullopt;
    for (auto it = texts_.begin(); it != texts_.end();)
        it = named.count(it->first) ? std::next(it) : texts_.erase(it);
    return std::nullopt;
}

std::optional<std::string> KeptTexts::hold_back(std::shared_ptr<const std::string> owner, std::string_view mark,
                                               std::string& skeleton) {
    texts_.clear();
    skeleton.clear();
    if (!valid_mark(mark)) return "the photo mark is not one the page makes";
    const std::string_view document = *owner;
    std::size_t from = 0;  // where the part of the document not yet copied starts
    for (std::size_t open = document.find('"'); open != std::string_view::npos;) {
        bool escaped = false;
        const std::size_t close = string_end(document, open, escaped);
        if (!escaped && close - open - 1 >= long_text && !is_member_name(document, close)) {
            // A string without escapes is written as JSON.stringify writes it: the quoted text.
            const std::string name = "file-" + std::to_string(texts_.size() + 1);
            texts_.emplace(name, Kept{owner, document.substr(open, close + 1 - open)});
            skeleton.append(document.substr(from, open - from));
            skeleton.append("\"").append(mark).append(name).append("\"");
            from = close + 1;
        }
        open = document.find('"', close + 1);
    }
    skeleton.append(document.substr(from));
    // The page takes every text starting with the mark for a photo's name.
    if (occurrences(skeleton, mark) != texts_.size()) {
        texts_.clear();
        skeleton.clear();
        return "the photo mark occurs in the document";
    }
    return std::nullopt;
}

std::optional<std::string_view> KeptTexts::text_of(const std::string& name) const {
    auto found = texts_.find(name);
    if (found == texts_.end()) return std::nullopt;
    const std::string_view quoted = found->second.json;
    if (quoted.find('\\') != std::string_view::npos) return std::nullopt;
    return quoted.substr(1, quoted.size() - 2);
}

std::optional<std::string> put_back_photos(Request& request, KeptTexts& kept) {
    if (request.command != "save_app_data") return std::nullopt;
    if (request.non_text_args.count("photoMark")) return "Argument 'photoMark' of save_app_data must be text";
    auto mark = request.args.find("photoMark");
    if (mark == request.args.end()) {
        kept.forget_all();
        return std::nullopt;
    }
    auto data = request.args.find("data");
    if (data == request.args.end()) return std::nullopt;  // the command table reports it
    std::string whole;
    if (auto fault = kept.put_back(data->second, mark->second, whole)) return "Failed to save data: " + *fault;
    data->second = std::move(whole);
    return std::nullopt;
}

void hold_back_photos(const Request& request, Result& result, KeptTexts& kept) {
    auto mark = request.args.find("photoMark");
    if (request.command != "load_app_data" || mark == request.args.end() || !result.ok) return;
    // A broken file goes to the page whole: the page shows what is wrong with it.
    if (check_json(result.text, result.text.capacity())) return;
    auto document = std::make_shared<std::string>(std::move(result.text));
    std::string skeleton;
    if (kept.hold_back(document, mark->second, skeleton)) {
        result.text = std::move(*document);  // nothing keeps it: the page gets it whole
        return;
    }
    result.text = std::move(skeleton);
}

}  // namespace brassnote

