// The data file store: brassnote_data.json and its automatic backup copies.
// Depends on the standard library and GLib only.
#pragma once
#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "backup_copies.h"
#include "data_folder_lock.h"
#include "file_state.h"
#include "result.h"
#include "save_step.h"
#include "sync_versions.h"

namespace brassnote {

// The document answered when there is no data file (243 characters).
extern const char* const empty_document;

// The rejection of a save or an import that would replace a data file which another program
// has changed since the store last read or wrote it.
extern const char* const changed_outside_text;

class Store {
public:
    // The time that names backup copies (seconds since the epoch, shown in local time).
    using Clock = std::function<std::time_t()>;

    // `data_home` is the per-user data folder (normally g_get_user_data_dir()); the store
    // keeps its files in data_home/com.brassnote.Brassnote. An empty `data_home` means
    // the platform could not tell one: the store then works in "." and creates nothing.
    // `clock` defaults to the system clock; tests pass their own.
    explicit Store(std::string data_home, Clock clock = {});

    // The store of the running user: g_get_user_data_dir().
    static Store for_current_user();

    // Takes the data folder for this store alone, for as long as the store lives: an
    // exclusive lock on the file "brassnote.lock" there, which the system drops however the
    // process ends. While another store holds it, fails with "Brassnote is already open with
    // this data (process N)" and reads or writes nothing else. Where the file system cannot
    // lock, succeeds with the reason as its text: saves still never replace a file that
    // another program changed (see changed_outside).
    Result lock_data_folder();

    std::string get_app_dir() const;     // creates it (with parents), ignoring failure
    std::string get_backup_dir() const;  // get_app_dir()/backups, created likewise
    std::string data_file_path() const;  // computed only: creates nothing

    // Loading and saving remember what the data file was (see FileState); a save or an
    // import refuses, with changed_outside_text, to replace a file that has changed since.
    Result load_app_data();
    Result save_app_data(const std::string& data);
    Result get_data_location() const;
    // `path` must be absolute; the data file itself and the backup folder are refused as
    // destinations, and an existing destination must be a regular file.
    Result export_data(const std::string& path) const;
    // `path` must be absolute and name a regular file.
    Result import_data(const std::string& path);

    // Whether another program has changed, replaced, created or removed the data file since
    // this store last read or wrote it; never before it has done either.
    bool changed_outside();
    // The user keeps the page's document over a changed data file: the file as it is now goes
    // to the backup folder as "outside_change_" + timestamp + ".json" (sorted after the
    // automatic copies, so the rotation takes those first), and the next save may replace it.
    Result keep_outside_copy();
    // The user loads a changed data file: the page's document, `data`, goes to the backup
    // folder first, as "unsaved_" + timestamp + ".json".
    Result keep_unsaved_copy(const std::string& data);

    // Folder sync (store_sync.cpp). The version that another computer brought, for the page
    // to merge: the data file when it changed outside, else the first conflict copy that a
    // sync tool left in the data folder; with the merge base (the version this computer last
    // read or wrote). Answers "null" when there is neither.
    Result read_sync_version();
    // The page merged the version read_sync_version offered and is about to save the result:
    // a changed data file goes to the backup folder as "outside_change_" + timestamp + ".json"
    // and may be replaced; a conflict copy is moved there as "conflict_copy_" + timestamp +
    // ".json". Refused when the file is no longer what was offered.
    Result keep_sync_version();
    // Whether a conflict copy waits in the data folder.
    bool has_conflict_copy() const;

    // Removes what a save cut short by a crash left behind: the store's own temporary files,
    // in its own folder and its backup folder, and nothing else. Run once at start-up.
    void remove_stale_temporaries() const;

    // A save that went through answers before its rotation of the backup folder has ended
    // (the store waits for it before anything else touches that folder, and when it ends).
    // Waits for it now.
    void wait_for_rotation() { rotation_.wait(); }

    void set_step_hook(StepHook hook) { step_hook_ = std::move(hook); }

private:
    std::string app_dir_path() const;  // computed only
    void make_app_dir() const;         // with parents, ignoring failure
    std::string timestamp_now() const;
    std::string copy_path(const char* kind) const;  // backups/<kind><timestamp>.json
    // Whether the data file at `path` is as known_ says, adopting a new stamp when only the
    // stamp moved; `now` gets what stat says of it (nothing when there is no file).
    bool still_as_known(const std::string& path, std::optional<struct stat>& now);

    std::string data_home_;
    Clock clock_;
    StepHook step_hook_;
    std::optional<FileState> known_;  // nothing until the data file is first read or written
    // Kept beside known_: the content of the data file as last read or written.
    // `received`: the text came from outside (a load), not from this computer's save.
    void keep_merge_base(std::string_view text, bool received = false) const;
    std::optional<OfferedVersion> offered_;  // by read_sync_version, until kept
    DataFolderLock lock_;
    // The rotation of the last save, which may still run; waited for before anything else
    // lists or changes the backup folder.
    PendingRotation rotation_;
};

}  // namespace brassnote
