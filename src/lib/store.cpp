// The data file store: paths, load, save, export, import, copies and rotation.
// pkg-config: glib-2.0
#include "store.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "file_io.h"
#include "json_check.h"

namespace brassnote {

const char* const empty_document =
    "{\"firearms\":[],\"loads\":[],\"sessions\":[],\"inventory\":{\"powder\":[],\"primers\":[],"
    "\"bullets\":[],\"brass\":[],\"shellholders\":[],\"dies\":[],\"misc\":[]},\"analysis\":{"
    "\"ocwTests\":[],\"ladderTests\":[],\"groupTests\":[],\"sdTests\":[],\"tempTests\":[]},"
    "\"settings\":{}}";

const char* const changed_outside_text = "The data file was changed outside Brassnote.";

namespace {

constexpr const char* app_dir_name = "com.brassnote.Brassnote";
constexpr const char* data_file_name = "brassnote_data.json";
constexpr const char* backup_dir_name = "backups";
constexpr const char* lock_file_name = "brassnote.lock";
// The kinds of dated copies in the backup folder. In name order, which is the order in which
// the rotation deletes them: automatic copies first.
constexpr const char* automatic_copy = "backup_";
constexpr const char* outside_copy = "outside_change_";
constexpr const char* pre_import_copy = "pre_import_";
constexpr const char* unsaved_copy = "unsaved_";
constexpr std::size_t max_backup_files = 10;
constexpr int folder_mode = 0700;  // XDG: data folders are private to the user

using Error = std::optional<std::string>;  // what went wrong, or nothing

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

// "Exists" as the behaviour means it: something is there, following symbolic links.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why the symbolic link at `path` cannot be followed (`err` from following it).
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

// What the data file is when it is no regular file, or nothing when it is one.
std::optional<std::string> not_regular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return os_error(EISDIR);
    if (S_ISFIFO(st.st_mode)) return std::string("the data file is a named pipe, not a regular file");
    if (S_ISSOCK(st.st_mode)) return std::string("the data file is a socket, not a regular file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return std::string("the data file is a device, not a regular file");
    return std::string("the data file is not a regular file");
}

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

// Reads a whole file. With `regular_only`, anything but a regular file is refused (a FIFO
// would block the main thread, a device could be endless); it is opened without blocking.
// `extra_flags` go to open (O_NOFOLLOW, say). `st` gets what the file was before it was read.
Error read_file(const std::string& path, std::string& out, bool regular_only, int extra_flags = 0,
                struct stat* read_from = nullptr) {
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

// Copies from the current offset of `in` to `out`, in the kernel when it can.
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
    ~Replacement() {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }

    Error write(const std::string& path, std::string_view data) {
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

    Error sync() {
        Fd fd(std::exchange(fd_, -1));
        if (::fsync(fd.get()) != 0) return os_error(errno);
        if (::fstat(fd.get(), &written_) != 0) return os_error(errno);
        if (fd.close() != 0) return os_error(errno);
        return std::nullopt;
    }

    Error commit() {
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

    // The written file, as stat describes it once synced (and renamed).
    const struct stat& written() const { return written_; }

private:
    std::string target_, folder_, temp_;
    int fd_ = -1;  // the temporary file, written and not yet synced
    struct stat written_ {};
};

// Extension `json` exactly, as a path library sees it: ".json" alone is a hidden name
// without an extension.
bool has_json_extension(std::string_view name) {
    constexpr std::string_view ext = ".json";
    return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
}

// The names with the extension `json` in `dir`; false when it cannot be listed.
bool list_json_files(const std::string& dir, std::vector<std::string>& names) {
    GDir* d = g_dir_open(dir.c_str(), 0, nullptr);
    if (!d) return false;
    while (const gchar* name = g_dir_read_name(d))
        if (has_json_extension(name)) names.emplace_back(name);
    g_dir_close(d);
    return true;
}

// Backup rotation: keeps at most 10 ".json" files in the backup folder, the first by name
// going first. Listing or deletion failures are ignored (a failed deletion counts as gone).
void rotate_backups(const std::string& dir) {
    std::vector<std::string> names;
    if (!list_json_files(dir, names) || names.size() <= max_backup_files) return;
    std::sort(names.begin(), names.end());
    for (std::size_t k = 0; names.size() - k > max_backup_files; ++k)
        ::unlink(join(dir, names[k]).c_str());
}

// Temporary files are named after the file they become: "." + name + "." + six letters or
// digits (as g_mkstemp makes them). The dot hides them, and they never end in ".json", so the
// rotation never counts them. Start-up removes exactly these names (remove_stale_temporaries).
constexpr std::size_t temp_suffix_size = 6;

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

// A temporary name of the data file: ".brassnote_data.json.XXXXXX".
bool is_data_temp_name(std::string_view name) {
    const std::string prefix = std::string(".") + data_file_name + ".";
    return name.size() == prefix.size() + temp_suffix_size && name.substr(0, prefix.size()) == prefix &&
           is_temp_suffix(name.substr(prefix.size()));
}

// A temporary name of a dated copy: ".backup_YYYYMMDD_HHMMSS.json.XXXXXX", likewise for the other kinds.
bool is_copy_temp_name(std::string_view name) {
    constexpr std::string_view stamp = "YYYYMMDD_HHMMSS.json.";
    for (std::string_view kind : {automatic_copy, outside_copy, pre_import_copy, unsaved_copy}) {
        if (name.size() != 1 + kind.size() + stamp.size() + temp_suffix_size) continue;
        if (name[0] != '.' || name.substr(1, kind.size()) != kind) continue;
        std::string_view rest = name.substr(1 + kind.size());
        bool shaped = true;
        for (std::size_t i = 0; i < stamp.size() && shaped; ++i) {
            char want = stamp[i];
            shaped = (want == 'Y' || want == 'M' || want == 'D' || want == 'H' || want == 'S')
                         ? g_ascii_isdigit(rest[i])
                         : rest[i] == want;
        }
        if (shaped && is_temp_suffix(rest.substr(stamp.size()))) return true;
    }
    return false;
}

// Removes the regular files in `dir` whose name `ours` recognises.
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

void reach(const Store::StepHook& hook, SaveStep step) {
    if (hook) hook(step);
}

// Puts a copy of the data file at `copy_to`, replacing a file of that name. The copy appears
// under its name only when it is whole, so a crash never leaves a cut-short copy there:
//  - a hard link to the data file, made under a temporary name and renamed. The data file is
//    never written again (a save renames a new file over it), so the link is a whole copy at
//    no cost;
//  - where a link cannot serve (the data file is a symbolic link or has other hard links, or
//    the file system refuses), a copy written under a temporary name, synced and renamed.
Error take_copy(const std::string& data_path, const std::string& copy_to, const Store::StepHook& hook) {
    const std::string dir = dir_of(copy_to);
    const std::string name = base_name(copy_to);

    struct stat st;
    if (::lstat(data_path.c_str(), &st) != 0) return os_error(errno);
    if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string temp = join(dir, temporary_name(name));
            if (::link(data_path.c_str(), temp.c_str()) != 0) {
                if (errno == EEXIST) continue;
                break;  // not here: copy instead
            }
            int renamed = ::rename(temp.c_str(), copy_to.c_str());
            int err = errno;
            // Where `copy_to` already was a link to the same file, rename leaves both names.
            ::unlink(temp.c_str());
            if (renamed != 0) return os_error(err);
            reach(hook, SaveStep::copy_taken);
            return std::nullopt;
        }
    }

    // Only a regular file is copied: opening a named pipe would wait for a writer for ever.
    Fd in(::open(data_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.ok()) return os_error(errno);
    if (::fstat(in.get(), &st) != 0) return os_error(errno);
    if (S_ISDIR(st.st_mode)) return os_error(EISDIR);
    if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = join(dir, temporary_name(name));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return os_error(errno);
    }
    if (fd < 0) return os_error(EEXIST);
    Fd out(fd);
    Error err = copy_fd(in.get(), out.get());
    if (!err && ::fsync(out.get()) != 0) err = os_error(errno);
    if (!err && out.close() != 0) err = os_error(errno);
    if (!err) reach(hook, SaveStep::copy_written);
    if (!err && ::rename(temp.c_str(), copy_to.c_str()) != 0) err = os_error(errno);
    if (err) {
        ::unlink(temp.c_str());
        return err;
    }
    reach(hook, SaveStep::copy_taken);
    return std::nullopt;
}

// A dated copy that a save puts into the backup folder, taken away again when the save
// fails: the folder is then as it was, so that freeing space is enough for the next save (a
// copy left behind would hold space, and a second link to the data file would make the next
// save copy it in full).
class PlacedCopy {
public:
    PlacedCopy() = default;
    PlacedCopy(const PlacedCopy&) = delete;
    PlacedCopy& operator=(const PlacedCopy&) = delete;
    ~PlacedCopy() {
        if (!path_.empty()) undo();
        if (!aside_.empty()) ::unlink(aside_.c_str());
    }

    // The copy of an earlier save in the same second, which the new copy replaces, is kept
    // under a hidden name meanwhile (a link: no data is copied).
    void set_aside(const std::string& copy_to) {
        const std::string temp = join(dir_of(copy_to), temporary_name(base_name(copy_to)));
        if (::link(copy_to.c_str(), temp.c_str()) == 0) aside_ = temp;
    }
    void taken(const std::string& copy_to) { path_ = copy_to; }

    // The save went through: the copy stays.
    void keep() { path_.clear(); }

    // The save failed: the copy goes, and what it replaced is back.
    void undo() {
        if (path_.empty()) return;
        if (aside_.empty() ? ::unlink(path_.c_str()) == 0 : ::rename(aside_.c_str(), path_.c_str()) == 0)
            aside_.clear();
        path_.clear();
    }

private:
    std::string path_;   // the copy taken, until the save's outcome is known
    std::string aside_;  // what was at its name before
};

// What became of a replacement of the data file. Unless it succeeded, nothing was changed.
struct Replaced {
    std::optional<std::string> fault;  // the JSON check refused the text
    bool changed_outside = false;      // the data file changed while the text was being written
    Error error;                       // writing the data file failed
    FileState written;                 // on success: the new data file
};

// Replaces the data file at `path` by `text` in the store's order: check that the text is
// well-formed JSON, copy the old data file to `copy_to` (none when empty; a failed copy is
// ignored), write the file, and rotate the backup folder when `rotate`. `unchanged`, when
// given, tells right before the rename whether the data file is still the one that the
// caller checked before it began.
//
// To take about the time of the writing alone, the work runs on two threads:
//   second thread: check ............. -> copy
//   this thread:   write temporary file -> (check passed?) -> sync ... -> rename, sync folder -> rotate
// The outcome is the ordered one: nothing visible happens before the check has passed (the
// temporary file is hidden and removed when it fails), the copy touches only the old data
// file and the backup folder, and the rename that replaces the data file comes after the copy
// is complete. A save that fails takes its copy away again; only a save that went through
// rotates the copies.
Replaced replace_data_file(const std::string& path, std::string_view text, std::size_t capacity,
                           const std::string& copy_to, bool rotate, const Store::StepHook& hook,
                           const std::function<bool()>& unchanged = {}) {
    std::promise<std::optional<std::string>> checked;
    std::future<std::optional<std::string>> verdict = checked.get_future();
    std::uint64_t hash = 0;
    PlacedCopy copy;
    auto work = [&]() noexcept {
        bool passed = false;
        try {
            auto fault = check_json(text, capacity);
            passed = !fault;
            checked.set_value(std::move(fault));
        } catch (...) {
            checked.set_exception(std::current_exception());
            return;
        }
        if (!passed) return;
        hash = content_hash(text);
        if (copy_to.empty()) return;
        try {
            g_mkdir_with_parents(dir_of(copy_to).c_str(), folder_mode);
            copy.set_aside(copy_to);
            if (!take_copy(path, copy_to, hook)) copy.taken(copy_to);  // failure ignored
        } catch (...) {
            // Out of memory: the copy is lost, as a failed one is.
        }
    };
    struct Joined {
        std::thread thread;
        void join() {
            if (thread.joinable()) thread.join();
        }
        ~Joined() { join(); }
    } worker;
    try {
        worker.thread = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no second thread to be had: all in order on this one
    }

    Replacement replacement;
    Error error = replacement.write(path, text);
    if (auto fault = verdict.get()) return {std::move(fault)};
    if (!error) reach(hook, SaveStep::temp_written);
    if (!error) error = replacement.sync();
    worker.join();
    const bool changed = !error && unchanged && !unchanged();
    if (!error && !changed) reach(hook, SaveStep::before_rename);
    if (!error && !changed) error = replacement.commit();
    if (error || changed) {
        copy.undo();
        return {std::nullopt, changed, std::move(error)};
    }
    copy.keep();
    if (rotate && !copy_to.empty()) rotate_backups(dir_of(copy_to));
    return {std::nullopt, false, std::nullopt, FileState::of(replacement.written(), hash)};
}

// The path checks of export and import (paths come from outside the page's own flow).
std::optional<std::string> path_fault(const std::string& path) {
    if (path.find('\0') != std::string::npos) return "the path contains a NUL character";
    if (!g_path_is_absolute(path.c_str())) return "the path must be absolute";
    return std::nullopt;
}

// The folder that holds `path` once symbolic links are resolved (the file need not exist).
std::optional<struct stat> resolved_parent(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    std::string folder = real ? dir_of(real) : dir_of(path);
    std::free(real);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
    return st;
}

}  // namespace

void reserve_text(std::string& text, std::size_t size) {
    constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
    text.clear();
    if (text.capacity() >= size + text_padding) return;
    std::string().swap(text);  // no copy of the old content into the new buffer
    text.reserve(size + text_padding);
    if (size < 4 * huge_page) return;
    // Only the huge pages wholly inside the buffer; the advice is a hint, so a refusal is harmless.
    auto start = reinterpret_cast<std::uintptr_t>(text.data());
    std::uintptr_t first = (start + huge_page - 1) & ~(huge_page - 1);
    std::uintptr_t last = (start + text.capacity()) & ~(huge_page - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

Store::Store(std::string data_home, Clock clock)
    : data_home_(std::move(data_home)), clock_(std::move(clock)) {}

Store Store::for_current_user() {
    const gchar* home = g_get_user_data_dir();
    return Store(home ? home : "");
}

std::string Store::app_dir_path() const {
    if (data_home_.empty()) return ".";
    return join(data_home_, app_dir_name);
}

std::string Store::get_app_dir() const {
    std::string dir = app_dir_path();
    if (!data_home_.empty()) g_mkdir_with_parents(dir.c_str(), folder_mode);
    return dir;
}

std::string Store::get_backup_dir() const {
    std::string dir = join(get_app_dir(), backup_dir_name);
    g_mkdir_with_parents(dir.c_str(), folder_mode);
    return dir;
}

std::string Store::data_file_path() const { return join(app_dir_path(), data_file_name); }

std::string Store::copy_path(const char* kind) const {
    return join(join(app_dir_path(), backup_dir_name), kind + timestamp_now() + ".json");
}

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

Result Store::lock_data_folder() {
    if (data_home_.empty()) return Result::success("no data folder of its own to lock");
    const std::string path = join(get_app_dir(), lock_file_name);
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
    lock_ = std::make_unique<Fd>(fd.release());
    return Result::success("");
}

bool Store::still_as_known(const std::string& path, std::optional<struct stat>& now) {
    struct stat st;
    const bool there = ::stat(path.c_str(), &st) == 0;
    const int err = errno;
    now.reset();
    if (there) now = st;
    if (!known_) return true;
    // Another failure (no access, say) is the save's own to report.
    if (!there) return err != ENOENT || !known_->exists;
    if (!known_->exists || st.st_size != known_->size) return false;
    if (known_->same_stamp(st) && !known_->stamp_is_coarse()) return true;
    // The times moved (a sync tool wrote the same bytes again, say), or they are too coarse
    // to tell: the content decides.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened;
    if (!fd.ok() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
    auto hash = file_hash(fd.get());
    if (!hash || *hash != known_->hash) return false;
    known_ = FileState::of(opened, *hash);  // the next check need not read it again
    return true;
}

bool Store::changed_outside() {
    std::optional<struct stat> now;
    return !still_as_known(data_file_path(), now);
}

namespace {

// Whether the data file at `path` is still the one that `checked` describes (nothing: no
// file), as far as a save can tell while it runs: its own copy into the backup folder may
// have added a link, which moves the change time.
bool still_as_checked(const std::string& path, const std::optional<struct stat>& checked) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return !checked && errno == ENOENT;
    return checked && st.st_dev == checked->st_dev && st.st_ino == checked->st_ino &&
           st.st_size == checked->st_size && st.st_mtim.tv_sec == checked->st_mtim.tv_sec &&
           st.st_mtim.tv_nsec == checked->st_mtim.tv_nsec;
}

}  // namespace

std::string Store::timestamp_now() const {
    std::time_t now = clock_ ? clock_() : std::time(nullptr);
    struct tm local;
    char text[32];
    if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local) == 0)
        return "00000000_000000";
    return text;
}

Result Store::load_app_data() {
    std::string path = join(get_app_dir(), data_file_name);
    // Only "nothing there" is the empty document: a link to a missing file (a drive not
    // mounted) or a file of another kind is a failure that the page shows, so that nothing
    // is saved over the user's real data.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return Result::failure("Failed to load data: " + os_error(errno));
        known_ = FileState::missing();
        return Result::success(empty_document);
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        return Result::failure("Failed to load data: " + link_fault(path, errno));
    if (auto kind = not_regular(st)) return Result::failure("Failed to load data: " + *kind);
    std::string text;
    struct stat read_from;
    if (auto err = read_file(path, text, true, 0, &read_from)) return Result::failure("Failed to load data: " + *err);
    // Known from here on, also when it is no UTF-8: the user's next step (restoring a
    // backup) may replace it, another program's change may not.
    known_ = FileState::of(read_from, content_hash(text));
    if (!is_valid_utf8(text))
        return Result::failure("Failed to load data: stream did not contain valid UTF-8");
    return Result::success(std::move(text));
}

Result Store::save_app_data(const std::string& data) {
    std::string path = join(get_app_dir(), data_file_name);
    std::optional<struct stat> checked;
    if (!still_as_known(path, checked)) return Result::failure(changed_outside_text);
    std::string copy_to;  // the automatic backup copy, when there is a file to copy
    if (exists(path)) copy_to = copy_path(automatic_copy);
    std::function<bool()> unchanged;
    if (known_) unchanged = [&] { return still_as_checked(path, checked); };
    Replaced r = replace_data_file(path, data, data.capacity(), copy_to, true, step_hook_, unchanged);
    if (r.fault) return Result::failure("Invalid JSON: " + *r.fault);
    if (r.changed_outside) return Result::failure(changed_outside_text);
    if (r.error) return Result::failure("Failed to save data: " + *r.error);
    known_ = r.written;
    return Result::success("Data saved successfully");
}

Result Store::keep_outside_copy() {
    const std::string path = join(get_app_dir(), data_file_name);
    std::string text;
    struct stat read_from;
    if (auto err = read_file(path, text, true, 0, &read_from)) {
        if (exists(path)) return Result::failure("Failed to keep the changed data file: " + *err);
        known_ = FileState::missing();  // removed outside: there is nothing to keep
        return Result::success("The data file was removed outside Brassnote: nothing to keep");
    }
    const std::string copy_to = copy_path(outside_copy);
    g_mkdir_with_parents(dir_of(copy_to).c_str(), folder_mode);
    Replacement copy;
    Error err = copy.write(copy_to, text);
    if (!err) err = copy.sync();
    if (!err) err = copy.commit();
    if (err) return Result::failure("Failed to keep the changed data file: " + *err);
    known_ = FileState::of(read_from, content_hash(text));
    return Result::success("The changed data file was kept as " + copy_to);
}

Result Store::keep_unsaved_copy(const std::string& data) {
    if (auto fault = check_json(data, data.capacity())) return Result::failure("Invalid JSON: " + *fault);
    const std::string copy_to = copy_path(unsaved_copy);
    g_mkdir_with_parents(join(get_app_dir(), backup_dir_name).c_str(), folder_mode);
    Replacement copy;
    Error err = copy.write(copy_to, data);
    if (!err) err = copy.sync();
    if (!err) err = copy.commit();
    if (err) return Result::failure("Failed to keep your data: " + *err);
    return Result::success("Your data was kept as " + copy_to);
}

void Store::remove_stale_temporaries() const {
    if (data_home_.empty()) return;  // working in ".": not a folder of the store's own
    const std::string app_dir = app_dir_path();
    remove_temporaries(app_dir, is_data_temp_name);
    remove_temporaries(join(app_dir, backup_dir_name), is_copy_temp_name);
}

Result Store::get_data_location() const {
    std::string dir = get_app_dir();
    gchar* valid = g_utf8_make_valid(dir.c_str(), static_cast<gssize>(dir.size()));
    std::string text(valid);
    g_free(valid);
    return Result::success(std::move(text));
}

Result Store::export_data(const std::string& path) const {
    if (auto fault = path_fault(path)) return Result::failure("Failed to export: " + *fault);
    std::string app_dir = get_app_dir();
    std::string data_path = join(app_dir, data_file_name);
    struct stat data_st;
    if (::stat(data_path.c_str(), &data_st) != 0) return Result::failure("No data to export");

    // Copying the data file onto itself would empty it; a file put into the backup folder
    // would take the place of an automatic copy in the rotation.
    struct stat backups_st;
    auto parent = resolved_parent(path);
    if (parent && ::stat(join(app_dir, backup_dir_name).c_str(), &backups_st) == 0 &&
        same_file(*parent, backups_st))
        return Result::failure("Failed to export: the path is inside the backup folder");
    struct stat dest_st;
    bool dest_exists = ::stat(path.c_str(), &dest_st) == 0;
    if (dest_exists && same_file(dest_st, data_st))
        return Result::failure("Failed to export: the path is the data file itself");
    if (dest_exists && !S_ISREG(dest_st.st_mode))
        return Result::failure("Failed to export: " +
                               (S_ISDIR(dest_st.st_mode) ? os_error(EISDIR) : "not a regular file"));

    Fd in(::open(data_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.ok()) return Result::failure("Failed to export: " + os_error(errno));
    // Truncated only once the opened file is known to be a regular file other than the data
    // file; a link at the name is not followed.
    Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.ok()) return Result::failure("Failed to export: " + os_error(errno));
    struct stat in_st, out_st;
    if (::fstat(in.get(), &in_st) != 0 || ::fstat(out.get(), &out_st) != 0)
        return Result::failure("Failed to export: " + os_error(errno));
    if (auto kind = not_regular(in_st)) return Result::failure("Failed to export: " + *kind);
    if (!S_ISREG(out_st.st_mode)) return Result::failure("Failed to export: not a regular file");
    if (same_file(in_st, out_st))
        return Result::failure("Failed to export: the path is the data file itself");
    if (::ftruncate(out.get(), 0) != 0) return Result::failure("Failed to export: " + os_error(errno));
    if (auto err = copy_fd(in.get(), out.get())) return Result::failure("Failed to export: " + *err);
    if (out.close() != 0) return Result::failure("Failed to export: " + os_error(errno));
    return Result::success("Data exported to " + path);
}

Result Store::import_data(const std::string& path) {
    if (auto fault = path_fault(path)) return Result::failure("Failed to read file: " + *fault);
    if (!exists(path)) return Result::failure("Import file not found");
    std::string text;
    if (auto err = read_file(path, text, true, O_NOFOLLOW))
        return Result::failure("Failed to read file: " + *err);
    if (!is_valid_utf8(text))
        return Result::failure("Failed to read file: stream did not contain valid UTF-8");
    std::string data_path = join(get_app_dir(), data_file_name);
    std::optional<struct stat> checked;
    if (!still_as_known(data_path, checked)) return Result::failure(changed_outside_text);
    std::string copy_to;  // and no rotation on import
    if (exists(data_path)) copy_to = copy_path(pre_import_copy);
    std::function<bool()> unchanged;
    if (known_) unchanged = [&] { return still_as_checked(data_path, checked); };
    Replaced r = replace_data_file(data_path, text, text.capacity(), copy_to, false, step_hook_, unchanged);
    if (r.fault) return Result::failure("Invalid JSON: " + *r.fault);
    if (r.changed_outside) return Result::failure(changed_outside_text);
    if (r.error) return Result::failure("Failed to import: " + *r.error);
    known_ = r.written;
    return Result::success("Data imported successfully");
}

}  // namespace brassnote
