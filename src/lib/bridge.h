// The host bridge: injects the page's `hostApi` script (host_api.js), checks that a request
// comes from the app's own page, and answers it through one row of its table of operations.
// How the messages are read and answered is the transport's (transport.h).
// pkg-config: webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "host_options.h"
#include "native.h"
#include "store.h"
#include "transport.h"

namespace brassnote {

// The script that defines window.hostApi in the app's own page (top frame only); `key` is
// the secret its messages carry.
std::string bridge_script(const std::string& key);

class Bridge {
public:
    Bridge(Store& store, NativeServices& native, const HostOptions& options);

    // Adds the script and registers the request handler on the main view's content manager.
    void install(WebKitUserContentManager* manager);
    // The main view: messages are answered only while it shows the app's own address.
    void attach_to_view(WebKitWebView* view);
    bool on_message(JSCValue* message, WebKitScriptMessageReply* reply);

    // Tells the app's page that another program changed the data file: the event
    // "brassnote-data-file-changed" on its window.
    void tell_page_data_file_changed();

    // Hears what the page says of its unsaved state: `since`, the time of its first change that
    // is not on disk as the page shows it ("" when all is on disk), and whether a save is under way.
    using UnsavedListener = std::function<void(const std::string& since, bool saving, bool dialog)>;
    void on_unsaved(UnsavedListener listener) { unsaved_listener_ = std::move(listener); }

private:
    // One request from the page: the message, its `args` and `staged` members (undefined when
    // absent), and the reply that answers it.
    struct Call {
        JSCValue* message;
        JSCValue* args;
        JSCValue* staged;
        std::shared_ptr<Reply> reply;
    };
    enum class Args { any, object };  // `object`: refused unless the request's args is an object
    struct Operation {
        const char* name;
        Args args;
        void (Bridge::*handle)(const Call& call);
    };
    static const Operation* find_operation(const std::string& op);

    void on_part(const Call& call);
    void on_answer_part(const Call& call);
    void on_invoke(const Call& call);
    void on_keep_text(const Call& call);
    void on_kept_texts(const Call& call);
    void on_save_file_dialog(const Call& call);
    void on_write_text_file(const Call& call);
    void on_open_url(const Call& call);
    void on_unsaved_state(const Call& call);
    void on_print_name(const Call& call);

    // The message carries this run's key (only the bridge script in the main frame has it)
    // and the main view shows the app's own address.
    bool from_app_page(JSCValue* message) const;

    Store& store_;
    NativeServices& native_;
    const HostOptions& options_;
    Transport transport_;
    const std::string key_;
    WebKitWebView* view_ = nullptr;
    UnsavedListener unsaved_listener_;
};

}  // namespace brassnote
