// The main window's close, held back while changes are not on disk.
#include "close_guard.h"

#include "owned.h"

namespace brassnote {

namespace {

// How long a close waits for a save under way before it asks.
constexpr guint save_wait_ms = 5000;

// The page's "Save a Copy…": resolves to whether the copy was written.
constexpr const char* save_copy_script = "return await saveCopyBeforeClosing();";

// The time of day, for a change whose time the page did not say.
std::string time_now() {
    Owned<GDateTime, g_date_time_unref> now(g_date_time_new_now_local());
    GCharPtr text(g_date_time_format(now.get(), "%H:%M"));
    return text ? text.get() : "";
}

}  // namespace

CloseGuard::CloseGuard(CloseQuestion& question, const EventLog& events) : question_(question), events_(events) {}

CloseGuard::~CloseGuard() { stop_waiting(); }

void CloseGuard::attach(GtkApplication* app, GtkWindow* window, WebKitWebView* view) {
    app_ = app;
    window_ = window;
    view_ = view;
    g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        return static_cast<CloseGuard*>(self)->keep_window();
    }), this);
    // Ctrl+W and Ctrl+Q close the one window as its close button does.
    GObjectPtr<GSimpleAction> close(g_simple_action_new("close", nullptr));
    g_signal_connect_swapped(close.get(), "activate", G_CALLBACK(gtk_window_close), window);
    g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(close.get()));
    const char* accels[] = {"<Primary>w", "<Primary>q", nullptr};
    gtk_application_set_accels_for_action(app, "win.close", accels);
}

void CloseGuard::page_said(const std::string& since, bool saving, bool dialog) {
    since_ = since;
    saving_ = saving;
    dialog_ = dialog;
    hold_session_end();
    if (since_.empty() && !saving_ && !dialog_ && question_.is_open()) {
        // Saved meanwhile: what the question was about is on disk, and the user wanted to close.
        question_.withdraw();
        close_now();
        return;
    }
    if (wait_timer_ && !saving_) {
        stop_waiting();
        decide();
    }
}

bool CloseGuard::deciding() const { return question_.is_open() || wait_timer_ != 0 || copying_; }

bool CloseGuard::keep_window() {
    if (closing_) return false;
    request_close();
    return true;
}

void CloseGuard::request_close() {
    if (!window_ || closing_) return;
    if (question_.is_open()) {
        question_.ask(window_, since_, nullptr);  // brings it to the front
        return;
    }
    if (wait_timer_ || copying_) return;
    if (saving_) {
        wait_timer_ = g_timeout_add(save_wait_ms, [](gpointer self) -> gboolean {
            auto* guard = static_cast<CloseGuard*>(self);
            guard->wait_timer_ = 0;
            guard->decide();
            return G_SOURCE_REMOVE;
        }, this);
        return;
    }
    decide();
}

void CloseGuard::decide() {
    if (since_.empty() && !saving_ && !dialog_) return close_now();
    // No time when only an open dialog holds changes: the question then names the dialog.
    const std::string since = !since_.empty() ? since_ : saving_ ? time_now() : std::string();
    question_.ask(window_, since, [this](CloseAnswer answer) { answered(answer); });
}

void CloseGuard::answered(CloseAnswer answer) {
    if (answer == CloseAnswer::quit) return close_now();
    if (answer != CloseAnswer::save_copy) return;
    // The page writes the copy through the save dialog; the window closes once it is written.
    copying_ = true;
    webkit_web_view_call_async_javascript_function(
        view_, save_copy_script, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer self) {
            GError* error = nullptr;
            GObjectPtr<JSCValue> value(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
            if (error) {
                g_printerr("Brassnote: the copy before closing failed: %s\n", error->message);
                g_error_free(error);
            }
            static_cast<CloseGuard*>(self)->copy_done(value && jsc_value_is_boolean(value.get()) &&
                                                      jsc_value_to_boolean(value.get()));
        },
        this);
}

void CloseGuard::copy_done(bool written) {
    copying_ = false;
    events_.write(std::string("close-copy\t") + (written ? "written" : "not written"));
    if (written) close_now();
}

void CloseGuard::close_now() {
    if (closing_ || !window_) return;
    closing_ = true;
    stop_waiting();
    if (inhibit_cookie_) {
        gtk_application_uninhibit(app_, inhibit_cookie_);
        inhibit_cookie_ = 0;
    }
    events_.write("window-closed");
    gtk_widget_destroy(GTK_WIDGET(window_));
}

void CloseGuard::stop_waiting() {
    if (wait_timer_) g_source_remove(wait_timer_);
    wait_timer_ = 0;
}

// A change known not to be on disk holds back the session's end with the question's text, also
// while it is tried again; a save merely under way does not (it is over within moments, and
// each would cost the session manager a call).
void CloseGuard::hold_session_end() {
    if (!app_) return;
    const bool hold = !since_.empty() && (!saving_ || inhibit_cookie_ != 0);
    if (hold && !inhibit_cookie_) {
        inhibit_cookie_ = gtk_application_inhibit(app_, window_, GTK_APPLICATION_INHIBIT_LOGOUT,
                                                  CloseQuestion::detail(since_).c_str());
    } else if (!hold && inhibit_cookie_) {
        gtk_application_uninhibit(app_, inhibit_cookie_);
        inhibit_cookie_ = 0;
    }
}

}  // namespace brassnote
