// The store's file toolkit: paths, reading a whole file, copying between descriptors and
// replacing a file atomically, with the hidden temporary names this uses. It knows nothing of
// the data file's policy (which file, which copies, when): that is the store's (store.cpp).
// pkg-config: glib-2.0
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brassnote {

using Error = std::optional<std::string>;  // what went wrong, or nothing

constexpr int folder_mode = 0700;  // XDG: data folders are private to the user

std::string join(const std::string& a, const std::string& b);  // a/b
std::string dir_of(const std::string& path);
std::string base_name(const std::string& path);

// "Exists" as the behaviour means it: something is there, following symbolic links.
bool exists(const std::string& path);
bool same_file(const struct stat& a, const struct stat& b);

// Why the symbolic link at `path` cannot be followed (`err` from following it).
std::string link_fault(const std::string& path, int err);

// What the data file is when it is no regular file, or nothing when it is one.
std::optional<std::string> not_regular(const struct stat& st);

// Reads a whole file, with spare capacity after it for the JSON check. With `regular_only`,
// anything but a regular file is refused (a FIFO would block the main thread, a device could
// be endless); it is opened without blocking. `extra_flags` go to open (O_NOFOLLOW, say).
// `read_from` gets what the file was before it was read.
Error read_file(const std::string& path, std::string& out, bool regular_only, int extra_flags = 0,
                struct stat* read_from = nullptr);

// Copies from the current offset of `in` to `out`, in the kernel when it can.
Error copy_fd(int in, int out);

// Replaces the file at `path` by new content atomically: a temporary file in the same folder
// is written (write) and synced (sync), then renamed over the file and the folder synced
// (commit).
// A crash at any moment leaves the old or the new content whole. A symbolic link at `path`
// is followed, not replaced. The temporary file is removed unless committed.
class Replacement {
public:
    Replacement() = default;
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    Error write(const std::string& path, std::string_view data);
    Error sync();
    Error commit();

    // The written file, as stat describes it once synced (and renamed).
    const struct stat& written() const { return written_; }

private:
    std::string target_, folder_, temp_;
    int fd_ = -1;  // the temporary file, written and not yet synced
    struct stat written_ {};
};

// Writes, syncs and commits a Replacement of `path` in one go.
Error replace_file(const std::string& path, std::string_view data);

// Temporary files are named after the file they become: "." + name + "." + six letters or
// digits (as g_mkstemp makes them). The dot hides them, and they never end in ".json", so the
// backup rotation never counts them. Start-up removes exactly these names
// (Store::remove_stale_temporaries).
constexpr std::size_t temp_suffix_size = 6;
bool is_temp_suffix(std::string_view s);
std::string temporary_name(const std::string& name);

// Removes the regular files in `dir` whose name `ours` recognises.
void remove_temporaries(const std::string& dir, bool (*ours)(std::string_view));

}  // namespace brassnote
