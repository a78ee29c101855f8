// Replacing the data file in the store's order: check, copy, write, rename.
// pkg-config: glib-2.0
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "atomic_file.h"
#include "file_state.h"
#include "save_step.h"

namespace brassnote {

// What became of a replacement of the data file. Unless it succeeded, nothing was changed.
struct Replaced {
    std::optional<std::string> fault;  // the JSON check refused the text
    bool changed_outside = false;      // the data file changed while the text was being written
    Error error;                       // writing the data file failed
    FileState written;                 // on success: the new data file
};

// Replaces the data file at `path` by `text` in the store's order: check that the text is
// well-formed JSON, copy the old data file to `copy_to` (none when empty; a failed copy is
// ignored), write the file. `unchanged`, when given, tells right before the rename whether
// the data file is still the one that the caller checked before it began. Rotating the backup
// folder is the caller's, once the save has answered (see PendingRotation).
//
// To take about the time of the writing alone, the work runs on two threads:
//   second thread: check ....... -> hash -> copy
//   this thread:   write temporary file -> sync ... -> (check passed?) -> rename, sync folder
// The outcome is the ordered one: nothing visible happens before the check has passed (the
// temporary file is hidden and removed when it fails), the copy touches only the old data
// file and the backup folder, and the rename that replaces the data file comes after the copy
// is complete. A save that fails takes its copy away again.
Replaced replace_data_file(const std::string& path, std::string_view text, std::size_t capacity,
                           const std::string& copy_to, const StepHook& hook,
                           const std::function<bool()>& unchanged = {});

}  // namespace brassnote
