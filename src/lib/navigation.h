// Which addresses a web view may show: the app's own page, blank print windows, and nothing
// else; http, https and mailto addresses go to the system browser instead.
// pkg-config: webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "event_log.h"
#include "host_options.h"
#include "result.h"

namespace brassnote {

inline constexpr const char* app_scheme = "brassnote";
inline constexpr const char* start_address = "brassnote://app/index.html";
inline constexpr const char* start_origin = "brassnote://app/";

// How a web view treats an address it is asked to show.
enum class AddressKind {
    app,       // the app's own scheme, or a blob of its origin
    blank,     // about:blank / about:srcdoc (print windows)
    external,  // http, https, mailto: for the system browser
    refused,   // anything else
};
AddressKind classify_address(std::string_view uri);

class NavigationPolicy {
public:
    NavigationPolicy(const HostOptions& options, const EventLog& events);
    NavigationPolicy(const NavigationPolicy&) = delete;
    NavigationPolicy& operator=(const NavigationPolicy&) = delete;

    // The main window's view: the only one that may show the app's own page.
    void set_main_view(WebKitWebView* view) { main_view_ = view; }
    void attach_to_view(WebKitWebView* view);

    // Opens an http, https or mailto address in the system browser.
    Result open_url(const std::string& url);

    // Signal handler (public so that the C callback can reach it).
    bool on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

private:
    const HostOptions& options_;
    const EventLog& events_;
    WebKitWebView* main_view_ = nullptr;
};

}  // namespace brassnote
