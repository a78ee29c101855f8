// The data file store: brassnote_data.json and its automatic backup copies.
// Depends on the standard library and GLib only.
#pragma once
#include <string>

#include "result.h"

namespace brassnote {

// The document answered when there is no data file (243 characters).
extern const char* const empty_document;

class Store {
public:
    // `data_home` is the per-user data folder (normally g_get_user_data_dir()); the store
    // keeps its files in data_home/com.brassnote.Brassnote. An empty `data_home` means
    // the platform could not tell one: the store then works in "." and creates nothing.
    explicit Store(std::string data_home);

    // The store of the running user: g_get_user_data_dir().
    static Store for_current_user();

    std::string get_app_dir() const;     // creates it (with parents), ignoring failure
    std::string get_backup_dir() const;  // get_app_dir()/backups, created likewise
    std::string data_file_path() const;

    Result load_app_data() const;
    Result save_app_data(const std::string& data) const;
    Result get_data_location() const;
    Result export_data(const std::string& path) const;
    Result import_data(const std::string& path) const;

private:
    std::string data_home_;
};

}  // namespace brassnote
