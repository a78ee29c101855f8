// The files the page may name: the paths that a file dialog of this run returned.
#include "allowed_paths.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace brassnote {

// Only the folder goes through realpath, so the file itself need not exist and a link at its own
// name is kept for permits_file to see.
std::optional<std::string> resolve_file_path(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.back() == '/') return std::nullopt;
    // realpath reads up to the first NUL, so it would resolve a shorter folder than the one the
    // text holds.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    const auto slash = path.rfind('/');
    const std::string base = path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return std::nullopt;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (!realpath(folder.c_str(), resolved)) return std::nullopt;
    std::string out = resolved;
    // The root already ends in a slash: "/a.txt" stays "/a.txt", not "//a.txt".
    if (out != "/") out += '/';
    return out + base;
}

void AllowedPaths::add(const std::string& path) {
    if (auto resolved = resolve_file_path(path)) resolved_.insert(*resolved);
}

bool AllowedPaths::contains(const std::string& path) const {
    auto resolved = resolve_file_path(path);
    return resolved && resolved_.count(*resolved) > 0;
}

bool AllowedPaths::permits_file(const std::string& path) const {
    // Resolved afresh at each call: if a folder link has been redirected since the dialog, the
    // result no longer matches the stored path.
    auto resolved = resolve_file_path(path);
    if (!resolved || resolved_.count(*resolved) == 0) return false;
    struct stat st;
    if (::lstat(resolved->c_str(), &st) != 0) return true;  // nothing there yet
    return S_ISREG(st.st_mode);
}

}  // namespace brassnote
