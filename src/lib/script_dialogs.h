// The page's alert, confirm and prompt as modal native dialogs over the window that asked, and
// the program's own messages.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <deque>
#include <string>

#include "event_log.h"
#include "host_options.h"

namespace brassnote {

class ScriptDialogs {
public:
    ScriptDialogs(const HostOptions& options, const EventLog& events);
    ScriptDialogs(const ScriptDialogs&) = delete;
    ScriptDialogs& operator=(const ScriptDialogs&) = delete;

    void attach_to_view(WebKitWebView* view);

    // A message of the program's own, before any window of its own is open: shown until the
    // user presses OK.
    void show_message(const std::string& text);

    // Signal handler, and the scripted answer of the test host (public so that the C
    // callbacks can reach them).
    bool on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog);
    void answer_next(GtkDialog* dialog);
    const EventLog& events() const { return events_; }

private:
    const EventLog& events_;
    std::deque<std::string> answers_;
};

}  // namespace brassnote
