// Printing a page, and the print windows the page opens (blank documents it writes itself).
// The test host prints to PDF files instead of showing the print dialog.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <functional>

#include "event_log.h"
#include "host_options.h"
#include "navigation.h"

namespace brassnote {

class Printing {
public:
    // `navigation` opens the addresses a page asks a new window for; `set_up_view` gives
    // each print window's view the services of a view (this one's included).
    Printing(const HostOptions& options, const EventLog& events, NavigationPolicy& navigation,
             std::function<void(WebKitWebView*)> set_up_view);
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

    // The main window prints its page's print area; print windows are kept above it.
    void set_main_window(GtkWindow* window) { main_window_ = window; }
    // Printing, and new windows, of `view`.
    void attach_to_view(WebKitWebView* view);

    // Signal handlers (public so that the C callbacks can reach them).
    bool on_print(WebKitWebView* view, WebKitPrintOperation* operation);
    GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action);
    const EventLog& events() const { return events_; }

private:
    const HostOptions& options_;
    const EventLog& events_;
    NavigationPolicy& navigation_;
    std::function<void(WebKitWebView*)> set_up_view_;
    GtkWindow* main_window_ = nullptr;
    int prints_ = 0;
};

}  // namespace brassnote
