// The open dialog behind the page's file inputs. A file the user opens this way may also be
// read by the host's import command, so its path joins the allowed paths.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <deque>
#include <string>

#include "allowed_paths.h"
#include "event_log.h"
#include "host_options.h"
#include "last_folders.h"

namespace brassnote {

class FileChooser {
public:
    FileChooser(const HostOptions& options, AllowedPaths& allowed, LastFolders& folders, const EventLog& events);
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    void attach_to_view(WebKitWebView* view);

    // Signal handler and what the dialog's answer does (public so that the C callbacks reach them).
    bool on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request);
    // A file chosen in an open dialog of kind `kind`: it may be read, and its folder is
    // where the next dialog of that kind starts.
    void chosen(const std::string& kind, const std::string& path);

private:
    void answer_from_script(WebKitFileChooserRequest* request, const std::string& kind, const std::string& folder);

    const HostOptions& options_;
    AllowedPaths& allowed_;
    LastFolders& folders_;
    const EventLog& events_;
    std::deque<std::string> answers_;
};

}  // namespace brassnote
