// The files the page may name: the paths that a file dialog of this run returned.
// Depends on the standard library and POSIX only.
#pragma once
#include <optional>
#include <set>
#include <string>

namespace brassnote {

// The path a file would be written at: its folder resolved through realpath, its own name
// kept. Nothing when the path is not absolute, names no file, or its folder does not exist.
std::optional<std::string> resolve_file_path(const std::string& path);

// Paths picked in a save or open dialog during this run, kept resolved. Forgotten when the
// program ends.
class AllowedPaths {
public:
    void add(const std::string& path);
    // The path, once resolved, is one that a dialog returned.
    bool contains(const std::string& path) const;
    // As `contains`, and what is at that name now is nothing yet or a regular file: never a
    // link (it would lead elsewhere), a folder, a named pipe or a device.
    bool permits_file(const std::string& path) const;

private:
    std::set<std::string> resolved_;
};

}  // namespace brassnote
