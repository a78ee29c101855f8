// The save dialog the page opens through hostApi.saveFileDialog, and writing the text files
// it returned (hostApi.writeTextFile). Each chosen path joins the allowed paths.
// pkg-config: gtk+-3.0
#pragma once
#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allowed_paths.h"
#include "event_log.h"
#include "host_options.h"
#include "last_folders.h"
#include "result.h"

namespace brassnote {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
};

struct SaveDialogRequest {
    std::string default_path;
    std::vector<FileFilter> filters;
};

class SaveDialog {
public:
    SaveDialog(const HostOptions& options, const EventLog& events, AllowedPaths& allowed, LastFolders& folders);
    SaveDialog(const SaveDialog&) = delete;
    SaveDialog& operator=(const SaveDialog&) = delete;

    void set_parent(GtkWindow* window) { parent_ = window; }

    // Answers with the chosen path, or nothing when cancelled. The path is allowed for
    // writing before `done` runs. The dialog starts in the folder of the last file chosen
    // for the same file types (see LastFolders).
    void ask(const SaveDialogRequest& request, std::function<void(std::optional<std::string>)> done);

    // Writes `text` to `path`, which a save dialog of this run must have returned.
    Result write_text_file(const std::string& path, std::string_view text) const;

private:
    const EventLog& events_;
    AllowedPaths& allowed_;
    LastFolders& folders_;
    const bool scripted_;
    std::deque<std::string> answers_;  // scripted answers (test host)
    GtkWindow* parent_ = nullptr;
};

}  // namespace brassnote
