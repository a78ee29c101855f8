// Small POSIX file helpers: an owned descriptor, writing all bytes, describing an OS error.
#include "file_io.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>

namespace brassnote {

// g_strerror, unlike strerror, answers in UTF-8 whatever the locale's encoding.
std::string os_error(int err) { return g_strerror(err); }

int write_all(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t written = ::write(fd, p, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

int Fd::close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
}

}  // namespace brassnote
