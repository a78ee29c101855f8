// Page downloads (exports, backups, images): saved in the user's download folder under the
// name the page suggests, never over an existing file ("name (1).ext", "name (2).ext", ...).
// The app's page is told where each one went, or why it failed: a "brassnote-download" event
// on its window with {name: the name it suggested, path, shown: the path with "~", error}.
// pkg-config: webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "event_log.h"

namespace brassnote {

// A download's file name reduced to a plain base name ("download" when nothing is left).
std::string safe_download_name(std::string_view suggested);

// The n-th candidate for a file name: "name.ext" for 0, then "name (1).ext", "name (2).ext"...
std::string numbered_name(const std::string& name, int n);

// Where downloads go: the user's download folder, else ~/Downloads, else the working folder.
std::string downloads_folder();

// A path as the user knows it, for messages: the home folder written "~", valid UTF-8.
std::string shown_path(const std::string& path);

class Downloads {
public:
    explicit Downloads(const EventLog& events) : events_(events) {}
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    // The downloads of every view of `context`.
    void attach_to_context(WebKitWebContext* context);

    // Signal handler (public so that the C callback can reach it).
    bool on_decide_destination(WebKitDownload* download, const char* suggested_name);
    const EventLog& events() const { return events_; }

private:
    const EventLog& events_;
};

}  // namespace brassnote
