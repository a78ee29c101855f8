// The open dialog behind the page's file inputs. A file the user opens this way may also be
// read by the host's import command, so its path joins the allowed paths.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <deque>
#include <string>

#include "allowed_paths.h"
#include "app.h"
#include "event_log.h"

namespace brassnote {

class FileChooser {
public:
    FileChooser(const HostOptions& options, AllowedPaths& allowed, const EventLog& events);
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    void attach_to_view(WebKitWebView* view);

    // Signal handler and what the dialog's answer does (public so that the C callbacks reach them).
    bool on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request);
    void allow(const std::string& path);

private:
    void answer_from_script(WebKitFileChooserRequest* request);
    void select(WebKitFileChooserRequest* request, const std::string& path);

    const HostOptions& options_;
    AllowedPaths& allowed_;
    const EventLog& events_;
    std::deque<std::string> answers_;
};

}  // namespace brassnote
