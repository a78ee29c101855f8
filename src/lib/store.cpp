// The data file store: paths, load, save, export, import, copies and rotation.
// pkg-config: glib-2.0
#include "store.h"

#include <fcntl.h>
#include <glib.h>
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

namespace {

constexpr const char* app_dir_name = "com.brassnote.Brassnote";
constexpr const char* data_file_name = "brassnote_data.json";
constexpr const char* backup_dir_name = "backups";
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
// `extra_flags` go to open (O_NOFOLLOW, say).
Error read_file(const std::string& path, std::string& out, bool regular_only, int extra_flags = 0) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | extra_flags | (regular_only ? O_NONBLOCK : 0)));
    if (!fd.ok()) return os_error(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return os_error(errno);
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
        gchar* base = g_path_get_basename(target_.c_str());
        std::string temp = join(folder_, std::string(".") + base + ".XXXXXX");
        g_free(base);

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
        if (fd.close() != 0) return os_error(errno);
        return std::nullopt;
    }

    Error commit() {
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return os_error(errno);
        temp_.clear();
        // The document is saved. A failed folder sync only weakens durability: not reported.
        Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.ok()) ::fsync(dir.get());
        return std::nullopt;
    }

private:
    std::string target_, folder_, temp_;
    int fd_ = -1;  // the temporary file, written and not yet synced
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

// A temporary name of a dated copy: ".backup_YYYYMMDD_HHMMSS.json.XXXXXX", likewise "pre_import_".
bool is_copy_temp_name(std::string_view name) {
    constexpr std::string_view stamp = "YYYYMMDD_HHMMSS.json.";
    for (std::string_view kind : {std::string_view("backup_"), std::string_view("pre_import_")}) {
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
    gchar* base = g_path_get_basename(copy_to.c_str());
    const std::string name = base;
    g_free(base);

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

// What became of a replacement of the data file.
struct Replaced {
    std::optional<std::string> fault;  // the JSON check refused the text: nothing was changed
    Error error;                       // writing the data file failed
};

// Replaces the data file at `path` by `text` in the store's order: check that the text is
// well-formed JSON, copy the old data file to `copy_to` (none when empty; a failed copy is
// ignored), rotate the backup folder when `rotate`, and write the file.
//
// To take about the time of the writing alone, the work runs on two threads:
//   second thread: check ............. -> copy -> rotate
//   this thread:   write temporary file -> (check passed?) -> sync ... -> rename, sync folder
// The outcome is the ordered one: nothing visible happens before the check has passed (the
// temporary file is hidden and removed when it fails), the copy and the rotation touch only
// the old data file and the backup folder, and the rename that replaces the data file comes
// after the copy is complete.
Replaced replace_data_file(const std::string& path, std::string_view text, std::size_t capacity,
                           const std::string& copy_to, bool rotate, const Store::StepHook& hook) {
    std::promise<std::optional<std::string>> checked;
    std::future<std::optional<std::string>> verdict = checked.get_future();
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
        if (!passed || copy_to.empty()) return;
        try {
            std::string backup_dir = dir_of(copy_to);
            g_mkdir_with_parents(backup_dir.c_str(), folder_mode);
            take_copy(path, copy_to, hook);  // failure ignored
            if (rotate) rotate_backups(backup_dir);
        } catch (...) {
            // Out of memory: the copy or the rotation is lost, as a failed one is.
        }
    };
    struct Joined {
        std::thread thread;
        ~Joined() {
            if (thread.joinable()) thread.join();
        }
    } worker;
    try {
        worker.thread = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no second thread to be had: all in order on this one
    }

    Replacement replacement;
    Error error = replacement.write(path, text);
    if (auto fault = verdict.get()) return {std::move(fault), std::nullopt};
    if (!error) reach(hook, SaveStep::temp_written);
    if (!error) error = replacement.sync();
    if (worker.thread.joinable()) worker.thread.join();
    if (!error) reach(hook, SaveStep::before_rename);
    if (!error) error = replacement.commit();
    return {std::nullopt, std::move(error)};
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

std::string Store::timestamp_now() const {
    std::time_t now = clock_ ? clock_() : std::time(nullptr);
    struct tm local;
    char text[32];
    if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local) == 0)
        return "00000000_000000";
    return text;
}

Result Store::load_app_data() const {
    std::string path = join(get_app_dir(), data_file_name);
    // Only "nothing there" is the empty document: a link to a missing file (a drive not
    // mounted) or a file of another kind is a failure that the page shows, so that nothing
    // is saved over the user's real data.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Result::success(empty_document);
        return Result::failure("Failed to load data: " + os_error(errno));
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        return Result::failure("Failed to load data: " + link_fault(path, errno));
    if (auto kind = not_regular(st)) return Result::failure("Failed to load data: " + *kind);
    std::string text;
    if (auto err = read_file(path, text, true)) return Result::failure("Failed to load data: " + *err);
    if (!is_valid_utf8(text))
        return Result::failure("Failed to load data: stream did not contain valid UTF-8");
    return Result::success(std::move(text));
}

Result Store::save_app_data(const std::string& data) const {
    std::string path = join(get_app_dir(), data_file_name);
    std::string copy_to;  // the automatic backup copy, when there is a file to copy
    if (exists(path))
        copy_to = join(join(app_dir_path(), backup_dir_name), "backup_" + timestamp_now() + ".json");
    Replaced r = replace_data_file(path, data, data.capacity(), copy_to, true, step_hook_);
    if (r.fault) return Result::failure("Invalid JSON: " + *r.fault);
    if (r.error) return Result::failure("Failed to save data: " + *r.error);
    return Result::success("Data saved successfully");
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

Result Store::import_data(const std::string& path) const {
    if (auto fault = path_fault(path)) return Result::failure("Failed to read file: " + *fault);
    if (!exists(path)) return Result::failure("Import file not found");
    std::string text;
    if (auto err = read_file(path, text, true, O_NOFOLLOW))
        return Result::failure("Failed to read file: " + *err);
    if (!is_valid_utf8(text))
        return Result::failure("Failed to read file: stream did not contain valid UTF-8");
    std::string data_path = join(get_app_dir(), data_file_name);
    std::string copy_to;  // and no rotation on import
    if (exists(data_path))
        copy_to = join(join(app_dir_path(), backup_dir_name), "pre_import_" + timestamp_now() + ".json");
    Replaced r = replace_data_file(data_path, text, text.capacity(), copy_to, false, step_hook_);
    if (r.fault) return Result::failure("Invalid JSON: " + *r.fault);
    if (r.error) return Result::failure("Failed to import: " + *r.error);
    return Result::success("Data imported successfully");
}

}  // namespace brassnote
