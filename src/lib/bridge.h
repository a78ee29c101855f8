// The host bridge: injects the page's `hostApi` script (host_api.js) and answers its requests,
// each through one row of its table of operations.
// pkg-config: webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "commands.h"
#include "kept_texts.h"
#include "native.h"
#include "owned.h"
#include "store.h"

namespace brassnote {

using ValuePtr = GObjectPtr<JSCValue>;

// The script that defines window.hostApi in the app's own page (top frame only); `key` is
// the secret its messages carry.
std::string bridge_script(const std::string& key);

// Long texts the page sends ahead in parts, under names it chooses, until a request takes
// them. Only the few most recent are kept: a page that stopped half-way (reloaded, say)
// leaves nothing behind for long.
class StagedTexts {
public:
    // Appends a part (a string value) to the text `name`; the first part starts it anew,
    // with room for about `size_hint` bytes. False when `name` was not started or is gone.
    bool append(const std::string& name, JSCValue* part, bool first, std::size_t size_hint);
    // Moves the text `name` out into `text`; false when there is none by that name.
    bool take(const std::string& name, std::string& text);
    void clear();

private:
    std::deque<std::pair<std::string, std::string>> texts_;
};

// Long answers, cut into parts of about 1 MB at character boundaries, kept until the page
// has taken every part (any number may be in flight) or its document is replaced.
class LongAnswers {
public:
    // Keeps `text`; returns the name it goes by and sets `parts` to the number of parts.
    std::string put(std::string text, std::size_t& parts);
    // Part `index` of the answer `name` as a string of `context`, or null when there is
    // none. The answer is let go once every part is out.
    ValuePtr take(JSCContext* context, const std::string& name, double index);
    void clear() { answers_.clear(); }

private:
    struct Answer {
        std::string name, text;
        std::vector<std::size_t> ends;  // where each part ends, in bytes
        std::vector<bool> taken;        // which parts the page has taken
        std::size_t taken_count;
    };
    std::deque<Answer> answers_;
    unsigned long next_ = 0;
};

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

private:
    class Reply;
    struct Call;
    enum class Args { any, object };  // `object`: refused unless the request's args is an object
    struct Operation {
        const char* name;
        Args args;
        void (Bridge::*handle)(const Call& call);
    };
    static const Operation* find_operation(const std::string& op);

    void on_part(const Call& call);
    void on_take(const Call& call);
    void on_invoke(const Call& call);
    void on_keep_text(const Call& call);
    void on_kept_texts(const Call& call);
    void on_save_file_dialog(const Call& call);
    void on_write_text_file(const Call& call);
    void on_open_url(const Call& call);

    // The message carries this run's key (only the bridge script in the main frame has it)
    // and the main view shows the app's own address.
    bool from_app_page(JSCValue* message) const;

    Store& store_;
    NativeServices& native_;
    const HostOptions& options_;
    StagedTexts staged_;
    LongAnswers answers_;
    KeptTexts kept_;
    const std::string key_;
    WebKitWebView* view_ = nullptr;
};

// Turns the `args` object of a request from the page into a request for the command
// table: text values become arguments, any other value is recorded by name in
// `non_text_args`. `staged` ({argument: name}) names long texts sent ahead: one found in
// `texts` is a text argument, any other entry is not text. `args` and `staged` may be null.
Request request_from_script(const std::string& command, JSCValue* args, JSCValue* staged = nullptr,
                            StagedTexts* texts = nullptr);

}  // namespace brassnote
