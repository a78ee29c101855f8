// What a file was when the store last read or wrote it, to tell later whether another
// program has changed it since.
// pkg-config: libxxhash
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brassnote {

struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};  // the inode's change time, which no program can set back
    std::uint64_t hash = 0;      // of the whole content

    static FileState missing() { return {}; }
    // The file as `st` describes it, with content_hash(its content) = `hash`.
    static FileState of(const struct stat& st, std::uint64_t hash);

    // Same device, inode, size and times: the file was not touched, as far as the times
    // can tell. Whole-second times (some file systems keep no finer ones) cannot tell a
    // change within the same second.
    bool same_stamp(const struct stat& st) const;
    bool stamp_is_coarse() const;
};

std::uint64_t content_hash(std::string_view content);

// The hash of the whole file open at `fd`, read from its start; nothing when it cannot be read.
std::optional<std::uint64_t> file_hash(int fd);

}  // namespace brassnote
