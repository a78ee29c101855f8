// The merge base and the conflict copies of a folder-sync tool.
#include "sync_versions.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "atomic_file.h"
#include "file_io.h"
#include "file_state.h"
#include "json_check.h"

namespace brassnote {

namespace {

constexpr std::string_view stem = "brassnote_data";
constexpr std::string_view json_end = ".json";

// The length is tested together with the digits, so a caller can pass a clamped substr and a piece
// that is too short simply fails. The plain range test keeps the locale out of it.
bool digits(std::string_view s, std::size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYYMMDD-HHMMSS"
bool compact_time(std::string_view s) {
    // The size test comes first because substr(9) throws on a text shorter than 9 characters. The
    // 15 are 8 digits, the dash and 6 digits.
    return s.size() == 15 && digits(s.substr(0, 8), 8) && s[8] == '-' && digits(s.substr(9), 6);
}

// "YYYY-MM-DD"
bool iso_date(std::string_view s) {
    // Only the shape is checked, not the calendar. The exact length also refuses anything written
    // after the day.
    return s.size() == 10 && digits(s.substr(0, 4), 4) && s[4] == '-' && digits(s.substr(5, 2), 2) && s[7] == '-' &&
           digits(s.substr(8), 2);
}

// substr clamps its length to what is there, so a text shorter than the head compares unequal
// instead of throwing.
bool starts(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// A computer's or user's name as Dropbox writes it before "'s conflicted copy": no slash,
// quote, parenthesis or control character.
bool owner_name(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    // The cast matters where char is signed: without it the bytes of a non-ASCII UTF-8 name would
    // be negative, count as control characters and get the name refused.
    return std::none_of(s.begin(), s.end(), [](char c) {
        return c == '/' || c == '\\' || c == '"' || c == '(' || c == ')' || static_cast<unsigned char>(c) < 0x20;
    });
}

}  // namespace

bool is_conflict_copy_name(std::string_view name) {
    // The length must be tested before the ending is cut out, or the subtraction would wrap below
    // zero. The shortest name let through has 14 + 5 = 19 characters, the data file's own name.
    if (!starts(name, stem) || name.size() < stem.size() + json_end.size() ||
        name.substr(name.size() - json_end.size()) != json_end)
        return false;
    // What stands between the stem and ".json" decides. For brassnote_data.json itself it is
    // empty, which matches none of the three forms below, so the live data file is never taken for
    // a conflict copy.
    std::string_view middle = name.substr(stem.size(), name.size() - stem.size() - json_end.size());
    // .sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX
    constexpr std::string_view syncthing = ".sync-conflict-";
    if (starts(middle, syncthing)) {
        std::string_view rest = middle.substr(syncthing.size());
        // 15 characters of time, a dash and an id of exactly 7, which makes 23. The size is tested
        // first so that rest[15] and substr(16) stay inside the text.
        if (rest.size() != 15 + 1 + 7 || !compact_time(rest.substr(0, 15)) || rest[15] != '-') return false;
        std::string_view id = rest.substr(16);
        return std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    }
    // _conflict-YYYYMMDD-HHMMSS
    constexpr std::string_view plain = "_conflict-";
    if (starts(middle, plain)) return compact_time(middle.substr(plain.size()));
    // " (conflicted copy YYYY-MM-DD)", " (Owner's conflicted copy YYYY-MM-DD)", with " (N)" after
    constexpr std::string_view open = " (";
    constexpr std::string_view copy = "conflicted copy ";
    // An empty middle already fails the first test, which keeps back() from being called on an
    // empty view.
    if (!starts(middle, open) || middle.back() != ')') return false;
    // For " (conflicted copy 2026-12-18) (1)" this leaves "conflicted copy 2026-12-18) (1". The
    // first ')' is at 26, so the counter becomes ") (1" and inner ends with the date. Without a
    // counter no ')' is left and inner stays whole.
    std::string_view inner = middle.substr(open.size(), middle.size() - open.size() - 1);
    std::size_t close = inner.find(')');
    std::string_view counter;
    if (close != std::string_view::npos) {
        counter = inner.substr(close);  // ") (N"
        inner = inner.substr(0, close);
        // The counter is ") (" and one to four digits, 4 to 7 characters in all. A further
        // parenthesis fails the digit test.
        if (counter.size() < 4 || !starts(counter, ") (") ||
            !digits(counter.substr(3), counter.size() - 3) || counter.size() > 3 + 4)
            return false;
    }
    std::size_t at = inner.find(copy);
    if (at == std::string_view::npos) return false;
    // Text before the phrase must be an owner of at least one character and "'s ". For "Bench's
    // conflicted copy 2026-12-18" the phrase is at 8, the three characters from 5 are "'s " and
    // the owner is the first 5.
    if (at > 0) {
        constexpr std::string_view owned = "'s ";
        if (at < owned.size() + 1 || inner.substr(at - owned.size(), owned.size()) != owned ||
            !owner_name(inner.substr(0, at - owned.size())))
            return false;
    }
    return iso_date(inner.substr(at + copy.size()));
}

std::vector<std::string> conflict_copies(const std::string& dir) {
    std::vector<std::string> found;
    DIR* folder = ::opendir(dir.c_str());
    // A folder that cannot be opened gives an empty list, the same answer as a folder without
    // conflict copies.
    if (!folder) return found;
    while (struct dirent* entry = ::readdir(folder)) {
        if (!is_conflict_copy_name(entry->d_name)) continue;
        struct stat st;
        // lstat: a symbolic link is never taken, wherever it points.
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            found.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    // readdir promises no order. Sorting makes read_sync_version, which offers the first usable
    // copy, choose the same one on each call while the folder stays the same.
    std::sort(found.begin(), found.end());
    return found;
}

// Only works out the path; the folder is created when something is written. The kind is left out
// of the hash, so "base" and "received" of one computer and folder carry the same 16 digits.
// Changing content_hash or the text hashed here would leave the existing files unfound.
MergeBase::MergeBase(std::string app_dir, std::string_view computer, const char* kind) {
    // The folder's path is part of the name: two data folders on one computer have bases of their own.
    char hex[17];
    g_snprintf(hex, sizeof hex, "%016" G_GINT64_MODIFIER "x",
               static_cast<guint64>(content_hash(std::string(computer) + "\n" + app_dir)));
    path_ = join(join(app_dir, "merge-base"), std::string(kind) + "-" + hex + ".json");
}

std::string MergeBase::this_computer() {
    std::string id;
    // The id is used as read, with any line end, because it only goes into a hash. An unreadable
    // or empty file falls back to the host's name, and renaming such a host gives it new, empty
    // bases.
    if (!read_file("/etc/machine-id", id, true) && !id.empty()) return id;
    return g_get_host_name();
}

namespace {

// Takes the dash and the 16 digits after it: "base-0123456789abcdef.json" becomes
// "written-0123456789abcdef.txt" in the same folder. It cuts at the first dash of the file name,
// so a kind must not contain one.
std::string written_path(const std::string& base_path) {
    std::string name = base_name(base_path);
    const std::size_t dash = name.find('-');
    return join(dir_of(base_path), "written" + name.substr(dash, 17) + ".txt");
}

// Zero-padded to 16 digits, so a line of the written list is always 17 bytes with its line end.
// wrote() counts on that width.
std::string hash_hex(std::uint64_t hash) {
    char hex[17];
    g_snprintf(hex, sizeof hex, "%016" G_GINT64_MODIFIER "x", static_cast<guint64>(hash));
    return hex;
}

}  // namespace

// Reads the list, adds the hash at the end and replaces the whole file. A hash saved twice takes
// two of the 64 places, as duplicates are not looked for.
void MergeBase::note_written(std::uint64_t hash) const {
    constexpr std::size_t kept = 64;
    const std::string path = written_path(path_);
    std::string text;
    (void)read_file(path, text, true, O_NOFOLLOW);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // A line of any other length is dropped, so the file written below consists of 17-byte
        // lines again, even if the old one was damaged.
        if (end - at == 16) lines.push_back(text.substr(at, 16));
        at = end + 1;
    }
    lines.push_back(hash_hex(hash));
    // The newest stand last, so the surplus goes from the front: with 65 lines the first one is
    // erased.
    if (lines.size() > kept) lines.erase(lines.begin(), lines.end() - kept);
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    g_mkdir_with_parents(dir_of(path).c_str(), 0700);
    (void)replace_file(path, out);
}

// A list that cannot be read answers false, so the version counts as another computer's.
bool MergeBase::wrote(std::uint64_t hash) const {
    std::string text;
    if (read_file(written_path(path_), text, true, O_NOFOLLOW)) return false;
    const std::string line = hash_hex(hash) + "\n";
    // A match counts only where a line begins, at 0, 17, 34 and so on. A match elsewhere is passed
    // over and the search goes on one byte further.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        if (at % 17 == 0) return true;
    return false;
}

void MergeBase::keep(std::string_view text) const {
    g_mkdir_with_parents(dir_of(path_).c_str(), 0700);
    (void)replace_file(path_, text);
}

std::optional<std::string> MergeBase::read() const {
    std::string text;
    if (read_file(path_, text, true, O_NOFOLLOW)) return std::nullopt;
    // sync_version_answer pastes this text into its JSON without escaping, so a damaged base must
    // count as no base.
    if (!is_valid_utf8(text) || check_json(text, text.capacity())) return std::nullopt;
    return text;
}

namespace {

// The names follow from those built in the MergeBase constructor and in written_path, with a dot
// before and a temporary suffix after; a new kind of file there needs its entry here.
bool is_merge_base_temp_name(std::string_view name) {
    for (std::string_view kind : {std::string_view(".base-"), std::string_view(".received-"),
                                  std::string_view(".written-")}) {
        const std::string_view end = kind == ".written-" ? ".txt." : ".json.";
        // For ".base-" this is 6 + 16 + 6 = 28 characters, after which exactly one temporary
        // suffix must follow.
        const std::size_t fixed = kind.size() + 16 + end.size();
        if (name.size() == fixed + temp_suffix_size && starts(name, kind) && name.substr(kind.size() + 16, end.size()) == end &&
            is_temp_suffix(name.substr(fixed)))
            return true;
    }
    return false;
}

}  // namespace

void remove_merge_base_temporaries(const std::string& app_dir) {
    remove_temporaries(join(app_dir, "merge-base"), is_merge_base_temp_name);
}

namespace {

// A file name as a JSON string: quotes, backslashes and control characters escaped.
std::string json_string(const std::string& text) {
    // A file name can hold any bytes, and JSON must be valid UTF-8, so invalid bytes are replaced.
    // The name in the answer may thus differ from the one on disk; the store goes by the path in
    // offered_, which keeps the real bytes.
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    std::string out = "\"";
    for (const char* p = valid; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            g_snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    g_free(valid);
    return out + "\"";
}

}  // namespace

// Only the name is escaped here. The base, the received version and the other version go in as
// they are, so the caller must pass checked JSON or the word null. One broken text would make the
// whole answer unreadable.
std::string sync_version_answer(bool is_data_file, const std::string& name, const std::optional<std::string>& base,
                                const std::optional<std::string>& received, const std::string& other,
                                bool own) {
    std::string out = "{\"source\":";
    out += is_data_file ? "\"data file\"" : "\"conflict copy\"";
    out += ",\"name\":" + json_string(name);
    out += ",\"base\":";
    out += base ? *base : "null";
    out += ",\"received\":";
    out += received ? *received : "null";
    out += ",\"other\":";
    out += other;
    out += own ? ",\"own\":true}" : ",\"own\":false}";
    return out;
}

}  // namespace brassnote
