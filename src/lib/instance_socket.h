// Where the socket lives through which a second start reaches the first one on the same data
// folder. It is a runtime file: it goes to the user's runtime folder, never into the data
// folder that users back up and sync. Depends on the standard library and GLib only.
// pkg-config: glib-2.0
#pragma once
#include <string>

#include "result.h"

namespace brassnote {

// The folders a socket may go to.
struct RuntimeFolders {
    std::string runtime_dir;      // $XDG_RUNTIME_DIR; empty when it is not set
    std::string fallback_parent;  // where a private folder is made when there is no runtime folder
};

// $XDG_RUNTIME_DIR and the system's temporary folder.
RuntimeFolders runtime_folders_of_current_user();

// The socket's path for the data folder `data_dir`: "com.brassnote.Brassnote/<hash>.socket" in
// the runtime folder, the hash taken of the data folder's canonical path, so that two data
// folders never share a socket and two spellings of one folder always do. Without a usable
// runtime folder (unset, not an absolute path to a folder of this user's that only the user
// may enter, or too long a path for a socket) it is "com.brassnote.Brassnote-<uid>/<hash>.socket"
// in `fallback_parent`. The folder holding the socket is made with mode 0700 and checked before
// use: a real folder (not a link), owned by this user, that no one else may enter. Fails with
// the reason when there is no such folder.
Result instance_socket_path(const std::string& data_dir, const RuntimeFolders& folders);

// The name the socket had when it lived in the data folder itself.
extern const char* const legacy_socket_name;

}  // namespace brassnote
