// The question before the main window closes while changes are not on disk: "Quit without
// saving?", with "Save a Copy…", "Cancel" (the default) and "Quit Anyway".
// pkg-config: gtk+-3.0
#pragma once
#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <string>

#include "event_log.h"
#include "host_options.h"

namespace brassnote {

enum class CloseAnswer { save_copy, cancel, quit };

class CloseQuestion {
public:
    CloseQuestion(const HostOptions& options, const EventLog& events);
    CloseQuestion(const CloseQuestion&) = delete;
    CloseQuestion& operator=(const CloseQuestion&) = delete;
    ~CloseQuestion();

    // Asks, modal over `parent`, naming `since` (the time of the first change not saved); `done`
    // gets the answer, "Cancel" when the dialog is closed otherwise. A question already open is
    // brought to the front instead.
    void ask(GtkWindow* parent, const std::string& since, std::function<void(CloseAnswer)> done);
    bool is_open() const { return dialog_ != nullptr; }
    // Takes the open question down without an answer (there is nothing left to ask about).
    void withdraw();

    // The text under "Quit without saving?".
    static std::string detail(const std::string& since);

    // The dialog's response, and the test host's scripted answer (public for the C callbacks).
    void on_response(int response);
    void on_destroyed(GtkWidget* widget);
    void answer_next();

private:
    const EventLog& events_;
    std::deque<std::string> answers_;  // scripted answers (test host): save-copy, cancel, quit
    GtkWidget* dialog_ = nullptr;
    std::string detail_;
    std::function<void(CloseAnswer)> done_;
};

}  // namespace brassnote
