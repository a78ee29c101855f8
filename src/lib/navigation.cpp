// Which addresses a web view may show, and the system browser for the others.
#include "navigation.h"

namespace brassnote {

namespace {

// Sorts addresses into four kinds and applies the result to web views. WebKit's decide-policy
// signal reaches on_decide_policy, which classifies the requested address and then lets it load,
// drops it, or drops it and hands it to open_url. The same classification guards open_url itself,
// so direct callers cannot launch other schemes. The signal carries a plain pointer to the policy,
// which must therefore outlive the views it is attached to.
bool starts_with(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

}  // namespace

AddressKind classify_address(std::string_view uri) {
    // A string_view need not end in a zero byte, hence the copy; the scheme outlives it.
    const char* peeked = g_uri_peek_scheme(std::string(uri).c_str());
    const std::string scheme = peeked ? peeked : "";  // interned, already lower case
    if (scheme == app_scheme) return AddressKind::app;
    // Downloads of in-memory files go through blob addresses of the app's own origin.
    if (starts_with(uri, "blob:brassnote://app/")) return AddressKind::app;
    // These match whole: about:blank#top is refused.
    if (uri == "about:blank" || uri == "about:srcdoc") return AddressKind::blank;
    if (scheme == "http" || scheme == "https" || scheme == "mailto") return AddressKind::external;
    return AddressKind::refused;
}

NavigationPolicy::NavigationPolicy(const HostOptions& options, const EventLog& events)
    : options_(options), events_(events) {}

Result NavigationPolicy::open_url(const std::string& url) {
    if (classify_address(url) != AddressKind::external)
        return Result::failure("Only http, https and mailto addresses can be opened: " + url);
    // The kind is checked before this, so a refused address fails in this mode too and is not
    // logged.
    if (options_.log_instead_of_opening_urls) {
        events_.write("open-url\t" + url);
        return Result::success("");
    }
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        std::string message = std::string("Failed to open ") + url + ": " + error->message;
        g_error_free(error);
        return Result::failure(message);
    }
    return Result::success("");
}

bool NavigationPolicy::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return false;  // WebKit's own handling
    // Navigation and new-window decisions share this type; a response decision does not, so it has
    // to return before the cast.
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool main_view = view == main_view_;
    // A null address counts as empty, which has no scheme and is refused, so uri is not null in
    // the external case.
    switch (classify_address(uri ? uri : "")) {
    // A new-window request passes from any view, but that only leads to the create signal, where
    // Printing::on_create opens no window for an app address.
    case AddressKind::app:
        // The bridge answers only the app's own page in the main window.
        if (main_view || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) break;
        webkit_policy_decision_ignore(decision);
        return true;
    case AddressKind::blank:
        break;
    case AddressKind::external:
        open_url(uri);
        webkit_policy_decision_ignore(decision);
        return true;
    case AddressKind::refused:
        webkit_policy_decision_ignore(decision);
        return true;
    }
    webkit_policy_decision_use(decision);
    return true;
}

void NavigationPolicy::attach_to_view(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(+[](WebKitWebView* v, WebKitPolicyDecision* d,
                                                           WebKitPolicyDecisionType t, gpointer self) -> gboolean {
        return static_cast<NavigationPolicy*>(self)->on_decide_policy(v, d, t);
    }), this);
}

}  // namespace brassnote
