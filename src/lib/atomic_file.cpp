// The store's file toolkit: reading, copying and atomic replacement.
#include "atomic_file.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "file_io.h"
#include "json_check.h"

namespace brassnote {

std::string join(const std::string& a, const std::string& b) {
    gchar* p = g_build_filename(a.c_str(), b.c_str(), nullptr);
    std::string r(p);
    g_free(p);
    return r;
}

std::string dir_of(const std::string& path) {
    gchar* d = g_path_get_dirname(path.c_str());
    std::string r(d);
    g_free(d);
    return r;
}

std::string base_name(const std::string& path) {
    gchar* b = g_path_get_basename(path.c_str());
    std::string r(b);
    g_free(b);
    return r;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string link_fault(const std::string& path, int err) {
    if (err != ENOENT) return "the data file is a link that cannot be followed: " + os_error(err);
    std::string target;
    if (gchar* t = g_file_read_link(path.c_str(), nullptr)) {
        gchar* valid = g_utf8_make_valid(t, -1);
        target = valid;
        g_free(valid);
        g_free(t);
    }
    return "the data file is a link to " + target + ", which does not exist";
}

std::optional<std::string> not_regular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return os_error(EISDIR);
    if (S_ISFIFO(st.st_mode)) return std::string("the data file is a named pipe, not a regular file");
    if (S_ISSOCK(st.st_mode)) return std::string("the data file is a socket, not a regular file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return std::string("the data file is a device, not a regular file");
    return std::string("the data file is not a regular file");
}

namespace {

// The whole content of an open file, with spare capacity for the JSON check.
Error read_all(int fd, std::size_t size_hint, std::string& out) {
    reserve_text(out, size_hint);
    out.resize(size_hint);
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // The expected end: one more read tells whether the file grew meanwhile.
            char extra[4096];
            ssize_t r = ::read(fd, extra, sizeof extra);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return os_error(errno);
            if (r == 0) return std::nullopt;
            out.append(extra, static_cast<std::size_t>(r));
            got += static_cast<std::size_t>(r);
            continue;
        }
        ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return os_error(errno);
        if (r == 0) {
            out.resize(got);  // the file shrank meanwhile
            return std::nullopt;
        }
        got += static_cast<std::size_t>(r);
    }
}

}  // namespace

Error read_file(const std::string& path, std::string& out, bool regular_only, int extra_flags,
                struct stat* read_from) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | extra_flags | (regular_only ? O_NONBLOCK : 0)));
    if (!fd.ok()) return os_error(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return os_error(errno);
    if (read_from) *read_from = st;
    if (S_ISDIR(st.st_mode)) return os_error(EISDIR);
    if (regular_only && !S_ISREG(st.st_mode)) return std::string("not a regular file");
    std::size_t hint = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    return read_all(fd.get(), hint, out);
}

Error copy_fd(int in, int out) {
    for (;;) {
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n > 0) continue;
        if (n == 0) return std::nullopt;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
            errno == EBADF)
            break;  // not offered here: copy through a buffer, from where it stopped
        return os_error(errno);
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t r = ::read(in, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return os_error(errno);
        if (r == 0) return std::nullopt;
        if (int err = write_all(out, std::string_view(buffer.data(), static_cast<std::size_t>(r))))
            return os_error(err);
    }
}

Replacement::~Replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

Error Replacement::write(const std::string& path, std::string_view data) {
    target_ = path;
    struct stat lst;
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // A link that leads nowhere (a drive not mounted, say) stays as it is: replacing
        // it would put the document beside the user's real file.
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) return link_fault(path, errno);
        target_ = real;
        std::free(real);
    }
    folder_ = dir_of(target_);
    std::string temp = join(folder_, "." + base_name(target_) + ".XXXXXX");

    // Mode 0666 less the umask, as a plain create gives; an existing file keeps its mode.
    Fd fd(g_mkstemp_full(temp.data(), O_WRONLY | O_CLOEXEC, 0666));
    if (!fd.ok()) return os_error(errno);
    temp_ = temp;
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd.get(), st.st_mode & 07777);
    if (int err = write_all(fd.get(), data)) return os_error(err);
    // Start the writing to disk now; sync() waits for it to end.
    ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    fd_ = fd.release();
    return std::nullopt;
}

Error Replacement::sync() {
    Fd fd(std::exchange(fd_, -1));
    if (::fsync(fd.get()) != 0) return os_error(errno);
    if (::fstat(fd.get(), &written_) != 0) return os_error(errno);
    if (fd.close() != 0) return os_error(errno);
    return std::nullopt;
}

Error Replacement::commit() {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return os_error(errno);
    temp_.clear();
    // The rename sets the file's change time: its stamp is taken again, unless another
    // file has already taken its name (then the old stamp tells that it changed).
    struct stat now;
    if (::stat(target_.c_str(), &now) == 0 && now.st_dev == written_.st_dev && now.st_ino == written_.st_ino)
        written_ = now;
    // The document is saved. A failed folder sync only weakens durability: not reported.
    Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) ::fsync(dir.get());
    return std::nullopt;
}

Error replace_file(const std::string& path, std::string_view data) {
    Replacement replacement;
    Error err = replacement.write(path, data);
    if (!err) err = replacement.sync();
    if (!err) err = replacement.commit();
    return err;
}

bool is_temp_suffix(std::string_view s) {
    return s.size() == temp_suffix_size &&
           std::all_of(s.begin(), s.end(), [](char c) { return g_ascii_isalnum(c); });
}

std::string temporary_name(const std::string& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string temp = "." + name + ".";
    for (std::size_t k = 0; k < temp_suffix_size; ++k) temp += letters[g_random_int_range(0, sizeof letters - 1)];
    return temp;
}

void remove_temporaries(const std::string& dir, bool (*ours)(std::string_view)) {
    GDir* d = g_dir_open(dir.c_str(), 0, nullptr);
    if (!d) return;
    std::vector<std::string> names;
    while (const gchar* name = g_dir_read_name(d))
        if (ours(name)) names.emplace_back(name);
    g_dir_close(d);
    for (const std::string& name : names) {
        std::string path = join(dir, name);
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
}

}  // namespace brassnote
