// The host bridge: the injected `hostApi` script and the one handler of its requests.
// pkg-config: webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include "app.h"
#include "commands.h"
#include "native.h"
#include "store.h"

namespace brassnote {

// The script that defines window.hostApi in the app's own page (top frame only).
const char* bridge_script();

class Bridge {
public:
    Bridge(const Store& store, NativeServices& native, const HostOptions& options);

    // Adds the script and registers the request handler on the view's content manager.
    void install(WebKitUserContentManager* manager);
    bool on_message(JSCValue* message, WebKitScriptMessageReply* reply);

private:
    const Store& store_;
    NativeServices& native_;
    const HostOptions& options_;
};

// Turns the `args` object of a request from the page into a request for the command
// table: text values become arguments, any other value is recorded by name in
// `non_text_args`. `args` may be null.
Request request_from_script(const std::string& command, JSCValue* args);

}  // namespace brassnote
