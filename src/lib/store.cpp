// The data file store's policy: which files, in which folder, when they are read, replaced
// and copied, and what the page is told. The file work itself is in atomic_file, the dated
// copies in backup_copies, the order of a save in data_file_replacement.
// pkg-config: glib-2.0
#include "store.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "atomic_file.h"
#include "backup_copies.h"
#include "data_file_replacement.h"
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

// A temporary name of the data file: ".brassnote_data.json.XXXXXX".
bool is_data_temp_name(std::string_view name) {
    const std::string prefix = std::string(".") + data_file_name + ".";
    return name.size() == prefix.size() + temp_suffix_size && name.substr(0, prefix.size()) == prefix &&
           is_temp_suffix(name.substr(prefix.size()));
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

void Store::make_app_dir() const {
    if (!data_home_.empty()) g_mkdir_with_parents(app_dir_path().c_str(), folder_mode);
}

std::string Store::get_app_dir() const {
    make_app_dir();
    return app_dir_path();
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

Result Store::lock_data_folder() {
    if (data_home_.empty()) return Result::success("no data folder of its own to lock");
    return lock_.take(join(get_app_dir(), lock_file_name));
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
    make_app_dir();
    const std::string path = data_file_path();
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
    keep_merge_base(text, true);
    return Result::success(std::move(text));
}

Result Store::save_app_data(const std::string& data) {
    rotation_.wait();
    make_app_dir();
    const std::string path = data_file_path();
    std::optional<struct stat> checked;
    if (!still_as_known(path, checked)) return Result::failure(changed_outside_text);
    std::string copy_to;  // the automatic backup copy, when there is a file to copy
    if (exists(path)) copy_to = copy_path(automatic_copy);
    std::function<bool()> unchanged;
    if (known_) unchanged = [&] { return still_as_checked(path, checked); };
    Replaced r = replace_data_file(path, data, data.capacity(), copy_to, step_hook_, unchanged);
    if (r.fault) return Result::failure("Invalid JSON: " + *r.fault);
    if (r.changed_outside) return Result::failure(changed_outside_text);
    if (r.error) return Result::failure("Failed to save data: " + *r.error);
    known_ = r.written;
    keep_merge_base(data);
    if (!copy_to.empty()) rotation_.start(dir_of(copy_to));
    return Result::success("Data saved successfully");
}

Result Store::keep_outside_copy() {
    rotation_.wait();
    make_app_dir();
    const std::string path = data_file_path();
    std::string text;
    struct stat read_from;
    if (auto err = read_file(path, text, true, 0, &read_from)) {
        if (exists(path)) return Result::failure("Failed to keep the changed data file: " + *err);
        known_ = FileState::missing();  // removed outside: there is nothing to keep
        return Result::success("The data file was removed outside Brassnote: nothing to keep");
    }
    const std::string copy_to = copy_path(outside_copy);
    g_mkdir_with_parents(dir_of(copy_to).c_str(), folder_mode);
    if (Error err = replace_file(copy_to, text))
        return Result::failure("Failed to keep the changed data file: " + *err);
    known_ = FileState::of(read_from, content_hash(text));
    return Result::success("The changed data file was kept as " + copy_to);
}

Result Store::keep_unsaved_copy(const std::string& data) {
    rotation_.wait();
    if (auto fault = check_json(data, data.capacity())) return Result::failure("Invalid JSON: " + *fault);
    const std::string copy_to = copy_path(unsaved_copy);
    g_mkdir_with_parents(join(get_app_dir(), backup_dir_name).c_str(), folder_mode);
    if (Error err = replace_file(copy_to, data)) return Result::failure("Failed to keep your data: " + *err);
    return Result::success("Your data was kept as " + copy_to);
}

void Store::remove_stale_temporaries() const {
    if (data_home_.empty()) return;  // working in ".": not a folder of the store's own
    const std::string app_dir = app_dir_path();
    remove_temporaries(app_dir, is_data_temp_name);
    remove_temporaries(join(app_dir, backup_dir_name), is_copy_temp_name);
    remove_merge_base_temporaries(app_dir);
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
    const std::string data_path = data_file_path();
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
    rotation_.wait();
    std::string text;
    if (auto err = read_file(path, text, true, O_NOFOLLOW))
        return Result::failure("Failed to read file: " + *err);
    if (!is_valid_utf8(text))
        return Result::failure("Failed to read file: stream did not contain valid UTF-8");
    make_app_dir();
    const std::string data_path = data_file_path();
    std::optional<struct stat> checked;
    if (!still_as_known(data_path, checked)) return Result::failure(changed_outside_text);
    std::string copy_to;  // and no rotation on import
    if (exists(data_path)) copy_to = copy_path(pre_import_copy);
    std::function<bool()> unchanged;
    if (known_) unchanged = [&] { return still_as_checked(data_path, checked); };
    Replaced r = replace_data_file(data_path, text, text.capacity(), copy_to, step_hook_, unchanged);
    if (r.fault) return Result::failure("Invalid JSON: " + *r.fault);
    if (r.changed_outside) return Result::failure(changed_outside_text);
    if (r.error) return Result::failure("Failed to import: " + *r.error);
    known_ = r.written;
    keep_merge_base(text, true);
    return Result::success("Data imported successfully");
}

}  // namespace brassnote
