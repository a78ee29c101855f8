// The main window's close while the page holds changes that are not on disk. However the close
// is asked for (the window manager's close button, Ctrl+W or Ctrl+Q, SIGTERM), the window
// closes at once when all is on disk; a save under way is waited for a few seconds; a change
// still not on disk is asked about (close_question.h) before anything closes. While such a
// change stays, the session's end is held back with the same reason.
//
// The page tells the host its state whenever it changes (the unsavedState request of the
// bridge), so the host needs no answer from the page to decide: a page that has stopped
// answering never keeps the window open.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <string>

#include "close_question.h"
#include "event_log.h"

namespace brassnote {

class CloseGuard {
public:
    CloseGuard(CloseQuestion& question, const EventLog& events);
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;
    ~CloseGuard();

    // Guards `window`, which shows `view`, of `app`: its delete-event, Ctrl+W and Ctrl+Q.
    void attach(GtkApplication* app, GtkWindow* window, WebKitWebView* view);

    // What the page says of its document: `since` the time of its first change that is not on
    // disk ("" when all is), `saving` whether a save is under way, `dialog` whether an open
    // record dialog holds typed changes (not in the document until the user saves them).
    void page_said(const std::string& since, bool saving, bool dialog);
    // The view shows a new document: the old one's changes went with it.
    void page_replaced() { page_said("", false, false); }

    // The window is to close: now, after a save under way, or after the question.
    void request_close();
    // A close was asked for and is not settled yet: the question is open, or a save or the
    // page's copy is awaited.
    bool deciding() const;

    // delete-event: whether the window stays for now.
    bool keep_window();
    // The page's copy for "Save a Copy…" is written (or not).
    void copy_done(bool written);

private:
    void decide();
    void answered(CloseAnswer answer);
    void close_now();
    void stop_waiting();
    void hold_session_end();

    CloseQuestion& question_;
    const EventLog& events_;
    GtkApplication* app_ = nullptr;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::string since_;
    bool saving_ = false;
    bool dialog_ = false;
    guint wait_timer_ = 0;  // waiting for a save under way to end
    bool copying_ = false;  // the page writes its copy
    bool closing_ = false;
    guint inhibit_cookie_ = 0;
};

}  // namespace brassnote
