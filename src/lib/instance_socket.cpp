// Where the instance channel's socket lives.
#include "instance_socket.h"

#include <glib.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "file_io.h"
#include "owned.h"

namespace brassnote {

const char* const legacy_socket_name = "brassnote.socket";

namespace {

constexpr const char* folder_name = "com.brassnote.Brassnote";
// 96 bits of the hash: the names of one user's data folders never meet by chance.
constexpr std::size_t hash_digits = 24;

// A socket path must fit sockaddr_un, with its terminating NUL.
bool fits_a_socket(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

// Why `path` is no folder for this user's sockets alone, or empty when it is one. lstat: a link
// there, wherever it points, is refused.
std::string private_folder_problem(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return path + ": " + os_error(errno);
    if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
    if (st.st_uid != ::getuid()) return path + " belongs to another user";
    if ((st.st_mode & 077) != 0) return path + " may be entered by other users";
    return "";
}

// Makes the folder `path` (mode 0700) when it is missing, then checks it.
std::string make_private_folder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return path + ": " + os_error(errno);
    return private_folder_problem(path);
}

// The data folder's path as the file system resolves it, or as given when it cannot be.
std::string canonical(const std::string& dir) {
    char resolved[PATH_MAX];
    if (::realpath(dir.c_str(), resolved)) return resolved;
    GCharPtr absolute(g_canonicalize_filename(dir.c_str(), nullptr));
    return absolute.get();
}

std::string socket_name(const std::string& data_dir) {
    GCharPtr hash(g_compute_checksum_for_string(G_CHECKSUM_SHA256, canonical(data_dir).c_str(), -1));
    return std::string(hash.get(), hash_digits) + ".socket";
}

// The runtime folder's own socket folder, or empty when the runtime folder will not do.
std::string runtime_socket_folder(const std::string& runtime_dir, const std::string& name) {
    if (runtime_dir.empty() || !g_path_is_absolute(runtime_dir.c_str())) return "";
    if (!private_folder_problem(runtime_dir).empty()) return "";
    const std::string folder = runtime_dir + "/" + folder_name;
    if (!fits_a_socket(folder + "/" + name)) return "";
    if (!make_private_folder(folder).empty()) return "";
    return folder;
}

}  // namespace

RuntimeFolders runtime_folders_of_current_user() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return {runtime ? runtime : "", g_get_tmp_dir()};
}

Result instance_socket_path(const std::string& data_dir, const RuntimeFolders& folders) {
    const std::string name = socket_name(data_dir);
    std::string folder = runtime_socket_folder(folders.runtime_dir, name);
    if (folder.empty()) {
        folder = folders.fallback_parent + "/" + folder_name + "-" + std::to_string(::getuid());
        if (std::string problem = make_private_folder(folder); !problem.empty()) return Result::failure(problem);
    }
    const std::string path = folder + "/" + name;
    if (!fits_a_socket(path)) return Result::failure(path + " is too long for a socket");
    return Result::success(path);
}

}  // namespace brassnote
