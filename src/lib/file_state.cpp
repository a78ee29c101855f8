// What a file was when last read or written: its stamp and a hash of its content.
#include "file_state.h"

#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace brassnote {

namespace {

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileState FileState::of(const struct stat& st, std::uint64_t hash) {
    FileState s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    s.hash = hash;
    return s;
}

// `exists` comes first so that a missing() state matches no file, whatever its other fields hold.
bool FileState::same_stamp(const struct stat& st) const {
    return exists && device == st.st_dev && inode == st.st_ino && size == st.st_size &&
           same_time(modified, st.st_mtim) && same_time(changed, st.st_ctim);
}

// Both times must lack a fraction: 100.0 s and 100.0 s count as coarse, 100.0 s and 100.25 s do
// not.
bool FileState::stamp_is_coarse() const { return modified.tv_nsec == 0 && changed.tv_nsec == 0; }

// Must stay the same unseeded XXH3 variant as file_hash, or hashes from memory and from disk could
// not be compared.
std::uint64_t content_hash(std::string_view content) { return XXH3_64bits(content.data(), content.size()); }

std::optional<std::uint64_t> file_hash(int fd) {
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), XXH3_freeState);
    if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) return std::nullopt;
    std::vector<char> buffer(1 << 20);
    for (off_t at = 0;;) {
        // pread leaves the descriptor's own position alone, so `at` tracks progress. A 1.5 MiB
        // file read in full chunks goes from 0 to 1048576 to 1572864, where a read of 0 bytes ends
        // the loop.
        ssize_t r = ::pread(fd, buffer.data(), buffer.size(), at);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) return XXH3_64bits_digest(state.get());
        XXH3_64bits_update(state.get(), buffer.data(), static_cast<std::size_t>(r));
        at += r;
    }
}

}  // namespace brassnote
