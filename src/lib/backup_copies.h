// Dated copies of the data file in the backup folder: their kinds and names, taking one so
// that it appears only whole, taking it away again when the save that took it fails, and the
// rotation that keeps the folder to ten copies.
// pkg-config: glib-2.0
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

#include "atomic_file.h"
#include "save_step.h"

namespace brassnote {

// The kinds of dated copies ("<kind>YYYYMMDD_HHMMSS.json"). In name order, which is the
// order in which the rotation deletes them: automatic copies first.
constexpr const char* automatic_copy = "backup_";
constexpr const char* outside_copy = "outside_change_";
constexpr const char* pre_import_copy = "pre_import_";
constexpr const char* unsaved_copy = "unsaved_";
constexpr std::size_t max_backup_files = 10;

// Backup rotation: keeps at most 10 ".json" files in the backup folder, the first by name
// going first. Listing or deletion failures are ignored (a failed deletion counts as gone).
void rotate_backups(const std::string& dir);

// The rotation after a save that went through, run on a thread of its own so that the save
// answers without waiting for it: the file system takes a good part of the save's own time to
// delete the oldest copy of a large document. Whoever next works in the backup folder waits
// for it first (wait), and so does the destructor.
class PendingRotation {
public:
    PendingRotation() = default;
    PendingRotation(const PendingRotation&) = delete;
    PendingRotation& operator=(const PendingRotation&) = delete;
    ~PendingRotation() { wait(); }

    // Rotates `dir` in the background, once an earlier rotation has ended; at once on this
    // thread when no other can be had.
    void start(const std::string& dir);
    void wait();

private:
    std::thread thread_;
};

// A temporary name of a dated copy: ".backup_YYYYMMDD_HHMMSS.json.XXXXXX", likewise for the
// other kinds.
bool is_copy_temp_name(std::string_view name);

// Puts a copy of the data file at `copy_to`, replacing a file of that name. The copy appears
// under its name only when it is whole, so a crash never leaves a cut-short copy there:
//  - a hard link to the data file, made under a temporary name and renamed. The data file is
//    never written again (a save renames a new file over it), so the link is a whole copy at
//    no cost;
//  - where a link cannot serve (the data file is a symbolic link or has other hard links, or
//    the file system refuses), a copy written under a temporary name, synced and renamed.
Error take_copy(const std::string& data_path, const std::string& copy_to, const StepHook& hook);

// A dated copy that a save puts into the backup folder, taken away again when the save
// fails: the folder is then as it was, so that freeing space is enough for the next save (a
// copy left behind would hold space, and a second link to the data file would make the next
// save copy it in full).
class PlacedCopy {
public:
    PlacedCopy() = default;
    PlacedCopy(const PlacedCopy&) = delete;
    PlacedCopy& operator=(const PlacedCopy&) = delete;
    ~PlacedCopy();

    // The copy of an earlier save in the same second, which the new copy replaces, is kept
    // under a hidden name meanwhile (a link: no data is copied).
    void set_aside(const std::string& copy_to);
    void taken(const std::string& copy_to) { path_ = copy_to; }

    // The save went through: the copy stays.
    void keep() { path_.clear(); }

    // The save failed: the copy goes, and what it replaced is back.
    void undo();

private:
    std::string path_;   // the copy taken, until the save's outcome is known
    std::string aside_;  // what was at its name before
};

}  // namespace brassnote
