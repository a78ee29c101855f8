// The data file store: brassnote_data.json and its automatic backup copies.
// Depends on the standard library and GLib only.
#pragma once
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "result.h"

namespace brassnote {

// The document answered when there is no data file (243 characters).
extern const char* const empty_document;

// Spare room after a text that lets the JSON check read it in place.
constexpr std::size_t text_padding = 64;

// Empties `text` and gives it room for `size` bytes plus text_padding. A large buffer asks
// the system for huge pages before it is first written: filling 20 MB of fresh small pages
// costs thousands of page faults, which on a virtual machine take longer than the copy.
void reserve_text(std::string& text, std::size_t size);

// The steps of a save (and of an import) at which tests stop the process, to see that a
// crash at any moment leaves only whole files behind.
enum class SaveStep {
    copy_written,   // a backup copy that could not be linked is written, not yet under its name
    copy_taken,     // the backup copy is under its final name
    temp_written,   // the new document is in the temporary file, not yet synced
    before_rename,  // the temporary file is synced, the data file not yet replaced
};

class Store {
public:
    // The time that names backup copies (seconds since the epoch, shown in local time).
    using Clock = std::function<std::time_t()>;
    // Called as a save reaches each step (tests only); it may run on a second thread.
    using StepHook = std::function<void(SaveStep)>;

    // `data_home` is the per-user data folder (normally g_get_user_data_dir()); the store
    // keeps its files in data_home/com.brassnote.Brassnote. An empty `data_home` means
    // the platform could not tell one: the store then works in "." and creates nothing.
    // `clock` defaults to the system clock; tests pass their own.
    explicit Store(std::string data_home, Clock clock = {});

    // The store of the running user: g_get_user_data_dir().
    static Store for_current_user();

    std::string get_app_dir() const;     // creates it (with parents), ignoring failure
    std::string get_backup_dir() const;  // get_app_dir()/backups, created likewise
    std::string data_file_path() const;  // computed only: creates nothing

    Result load_app_data() const;
    Result save_app_data(const std::string& data) const;
    Result get_data_location() const;
    // `path` must be absolute; the data file itself and the backup folder are refused as
    // destinations, and an existing destination must be a regular file.
    Result export_data(const std::string& path) const;
    // `path` must be absolute and name a regular file.
    Result import_data(const std::string& path) const;

    // Removes what a save cut short by a crash left behind: the store's own temporary files,
    // in its own folder and its backup folder, and nothing else. Run once at start-up.
    void remove_stale_temporaries() const;

    void set_step_hook(StepHook hook) { step_hook_ = std::move(hook); }

private:
    std::string app_dir_path() const;  // computed only
    std::string timestamp_now() const;

    std::string data_home_;
    Clock clock_;
    StepHook step_hook_;
};

}  // namespace brassnote
