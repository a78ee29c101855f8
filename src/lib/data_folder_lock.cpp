// One writer per data folder: an advisory lock (flock) on a file of its own.
#include "data_folder_lock.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace brassnote {

namespace {

// The process named in a lock file, or 0. Its holder writes it right after taking the lock:
// a start in between waits for it a little.
long lock_holder(int fd) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        char text[32] = {};
        ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n > 0) return std::strtol(text, nullptr, 10);
        g_usleep(5000);
    }
    return 0;
}

}  // namespace

Result DataFolderLock::take(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.ok()) return Result::success("the lock file cannot be opened: " + os_error(errno));
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Result::success("the data folder cannot be locked: " + os_error(errno));
        const long holder = lock_holder(fd.get());
        return Result::failure("Brassnote is already open with this data" +
                               (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd.get(), 0) == 0) ::pwrite(fd.get(), pid.data(), pid.size(), 0);
    fd_ = std::make_unique<Fd>(fd.release());
    return Result::success("");
}

}  // namespace brassnote
