// Printing a page, and the print windows the page opens (blank documents it writes itself).
// The print dialog starts from the last print's printer, and offers to print to a file named by
// the document's title in the folder last printed to (see LastPrint). The test host prints to
// PDF files instead of showing the print dialog, and logs the file the dialog would offer.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "event_log.h"
#include "host_options.h"
#include "last_print.h"
#include "navigation.h"

namespace brassnote {

class Printing {
public:
    // `navigation` opens the addresses a page asks a new window for; `last_print` is what the
    // print dialog starts from; `set_up_view` gives each print window's view the services of a
    // view (this one's included).
    Printing(const HostOptions& options, const EventLog& events, NavigationPolicy& navigation, LastPrint& last_print,
             std::function<void(WebKitWebView*)> set_up_view);
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

    // The main window prints its page's print area; print windows are kept above it.
    void set_main_window(GtkWindow* window) { main_window_ = window; }
    // Printing, and new windows, of `view`.
    void attach_to_view(WebKitWebView* view);
    // The main window's next print is of `name` (the page's printout, "Range card - ..."): the
    // print dialog offers it as the file's name. A print window's document is named by its title.
    void name_next_print(std::string name) { next_name_ = std::move(name); }

    // Signal handlers (public so that the C callbacks can reach them).
    bool on_print(WebKitWebView* view, WebKitPrintOperation* operation);
    GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action);
    const EventLog& events() const { return events_; }

private:
    const HostOptions& options_;
    const EventLog& events_;
    NavigationPolicy& navigation_;
    LastPrint& last_print_;
    std::function<void(WebKitWebView*)> set_up_view_;
    GtkWindow* main_window_ = nullptr;
    int prints_ = 0;
    std::string next_name_;  // for the main window's next print; empty: its title
};

}  // namespace brassnote
