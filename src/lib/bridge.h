// The host bridge: the injected `hostApi` script and the one handler of its requests.
// pkg-config: webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "app.h"
#include "commands.h"
#include "native.h"
#include "store.h"

namespace brassnote {

// The script that defines window.hostApi in the app's own page (top frame only).
const char* bridge_script();

// Long texts from the page (64 KiB and more: whole documents) do not travel inside the
// script messages, which copy them several times over; the script sends them through the
// app's scheme as plain bytes, each kept here under a ticket that the message then names.
// Each is taken once.
class TextTickets {
public:
    std::string put(std::string text);
    bool take(std::string_view ticket, std::string& text);

private:
    std::deque<std::pair<std::string, std::string>> texts_;
    std::uint64_t next_ = 0;
};

class Bridge {
public:
    Bridge(const Store& store, NativeServices& native, const HostOptions& options);

    // Adds the script and registers the request handler on the view's content manager.
    void install(WebKitUserContentManager* manager);
    // Only this view's page may use the bridge's paths on the app scheme.
    void set_main_view(WebKitWebView* view) { main_view_ = view; }

    // The bridge's own paths on the app scheme ("/.bridge/..."): true when it answered.
    bool serve(WebKitURISchemeRequest* request);

    bool on_message(JSCValue* message, WebKitScriptMessageReply* reply);

private:
    const Store& store_;
    NativeServices& native_;
    const HostOptions& options_;
    WebKitWebView* main_view_ = nullptr;
    TextTickets to_host_;
};

// Turns a request from the page into a request for the command table: the text values of
// `args`, and the long texts named by ticket in `tickets`, become arguments; any other
// value is recorded by name in `non_text_args`, as is a ticket that names no text.
Request request_from_script(const std::string& command, JSCValue* args, JSCValue* tickets,
                            TextTickets& texts);

}  // namespace brassnote
