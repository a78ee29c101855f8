// Dated copies of the data file: taking them, giving them back, rotating them.
#include "backup_copies.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "file_io.h"

namespace brassnote {

namespace {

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

}  // namespace

void rotate_backups(const std::string& dir) {
    std::vector<std::string> names;
    if (!list_json_files(dir, names) || names.size() <= max_backup_files) return;
    std::sort(names.begin(), names.end());
    for (std::size_t k = 0; names.size() - k > max_backup_files; ++k)
        ::unlink(join(dir, names[k]).c_str());
}

void PendingRotation::start(const std::string& dir) {
    wait();
    try {
        thread_ = std::thread([dir] {
            try {
                rotate_backups(dir);
            } catch (...) {
                // Out of memory: the copies stay, and the next save's rotation takes them.
            }
        });
    } catch (const std::system_error&) {
        rotate_backups(dir);
    }
}

void PendingRotation::wait() {
    if (thread_.joinable()) thread_.join();
}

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

Error take_copy(const std::string& data_path, const std::string& copy_to, const StepHook& hook) {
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

PlacedCopy::~PlacedCopy() {
    if (!path_.empty()) undo();
    if (!aside_.empty()) ::unlink(aside_.c_str());
}

void PlacedCopy::set_aside(const std::string& copy_to) {
    const std::string temp = join(dir_of(copy_to), temporary_name(base_name(copy_to)));
    if (::link(copy_to.c_str(), temp.c_str()) == 0) aside_ = temp;
}

void PlacedCopy::undo() {
    if (path_.empty()) return;
    if (aside_.empty() ? ::unlink(path_.c_str()) == 0 : ::rename(aside_.c_str(), path_.c_str()) == 0)
        aside_.clear();
    path_.clear();
}

}  // namespace brassnote
