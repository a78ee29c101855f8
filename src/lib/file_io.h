// Small POSIX file helpers shared by the store and the native services: a descriptor that
// closes itself, writing all bytes, and the system's description of an error number.
// pkg-config: glib-2.0
#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace brassnote {

// The system's description of an error number, in UTF-8 ("No space left on device").
std::string os_error(int err);

// Writes all of `data` to `fd`, again after an interrupted or partial write. Returns 0, or
// the error number of the write that failed.
int write_all(int fd, std::string_view data);

// Closes its descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now and reports the failure of close (a delayed write error shows up here).
    int close();

private:
    int fd_;
};

}  // namespace brassnote
