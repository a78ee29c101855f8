#include "bridge.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "embedded.h"

namespace brassnote {

namespace {

constexpr const char* handler_name = "brassnoteHost";

constexpr int max_list_entries = 100;

std::string too_many(const char* what) {
    return std::string("saveFileDialog: ") + what + " may hold at most " + std::to_string(max_list_entries) +
           " entries";
}

// The length of a list, measured before it is walked: a list of length 1e8 (holes, mostly)
// would hold the host for minutes.
int list_length(JSCValue* list) { return jsc_value_to_int32(property(list, "length").get()); }

// One filter of the save dialog's options: {name: text, extensions: [text]}.
std::optional<std::string> read_filter(JSCValue* entry, FileFilter& filter) {
    bool is_text = false;
    if (!jsc_value_is_object(entry)) return "saveFileDialog: each filter must be an object";
    filter.name = property_text(entry, "name", &is_text);
    if (!is_text) return "saveFileDialog: a filter's name must be text";
    ValuePtr extensions = property(entry, "extensions");
    if (!jsc_value_is_array(extensions.get())) return "saveFileDialog: a filter's extensions must be a list of text";
    const int count = list_length(extensions.get());
    if (count > max_list_entries) return too_many("extensions");
    for (int j = 0; j < count; ++j) {
        ValuePtr ext(jsc_value_object_get_property_at_index(extensions.get(), j));
        if (!jsc_value_is_string(ext.get())) return "saveFileDialog: a filter's extensions must be a list of text";
        filter.extensions.emplace_back(GCharPtr(jsc_value_to_string(ext.get())).get());
    }
    return std::nullopt;
}

// The save dialog's options: {defaultPath?: text, filters?: [{name: text, extensions: [text]}]}.
std::optional<std::string> read_save_options(JSCValue* options, SaveDialogRequest& out) {
    if (is_missing(options)) return std::nullopt;
    if (!is_plain_object(options)) return "saveFileDialog: options must be an object";
    bool is_text = false;
    if (has_value(options, "defaultPath")) {
        out.default_path = property_text(options, "defaultPath", &is_text);
        if (!is_text) return "saveFileDialog: defaultPath must be text";
    }
    if (!has_value(options, "filters")) return std::nullopt;
    ValuePtr filters = property(options, "filters");
    if (!jsc_value_is_array(filters.get())) return "saveFileDialog: filters must be a list";
    const int count = list_length(filters.get());
    if (count > max_list_entries) return too_many("filters");
    for (int i = 0; i < count; ++i) {
        FileFilter filter;
        ValuePtr entry(jsc_value_object_get_property_at_index(filters.get(), i));
        if (auto problem = read_filter(entry.get(), filter)) return problem;
        out.filters.push_back(std::move(filter));
    }
    return std::nullopt;
}

bool starts_with(const char* text, const char* head) {
    return text && std::strncmp(text, head, std::strlen(head)) == 0;
}

// 32 hex digits from the system's random source.
std::string new_key() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
        else if (errno != EINTR) break;
    }
    if (got < sizeof bytes) {
        // No random source: GLib's generator, seeded from the time and process, still
        // differs from run to run.
        for (auto& b : bytes) b = static_cast<unsigned char>(g_random_int_range(0, 256));
    }
    static const char hex[] = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

}  // namespace

std::string bridge_script(const std::string& key) {
    std::string script = embedded::host_api_script;
    const std::string mark = "@KEY@";
    script.replace(script.find(mark), mark.size(), key);
    return script;
}

Bridge::Bridge(Store& store, NativeServices& native, const HostOptions& options)
    : store_(store), native_(native), options_(options), key_(new_key()) {}

void Bridge::install(WebKitUserContentManager* manager) {
    const std::string source = bridge_script(key_);
    Owned<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
    g_signal_connect(manager, "script-message-with-reply-received::brassnoteHost",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self) -> gboolean {
                         return static_cast<Bridge*>(self)->on_message(message, reply);
                     }),
                     this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name, nullptr);
}

void Bridge::attach_to_view(WebKitWebView* view) {
    view_ = view;
    // A new document in the main view: what the old one left half-sent or unfetched goes.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        if (event == WEBKIT_LOAD_COMMITTED) static_cast<Bridge*>(self)->transport_.clear();
    }), this);
}

void Bridge::tell_page_data_file_changed() {
    if (!view_ || !starts_with(webkit_web_view_get_uri(view_), start_origin)) return;
    webkit_web_view_evaluate_javascript(view_, "window.dispatchEvent(new Event('brassnote-data-file-changed'));",
                                        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool Bridge::from_app_page(JSCValue* message) const {
    if (!view_ || !starts_with(webkit_web_view_get_uri(view_), start_origin)) return false;
    bool is_text = false;
    const std::string key = property_text(message, "key", &is_text);
    return is_text && key == key_;
}

// The requests of the page's hostApi (host_api.js), by their `op`. A new native service is
// one row here, one handler below, and its function in host_api.js.
const Bridge::Operation* Bridge::find_operation(const std::string& op) {
    static const Operation operations[] = {
        {"part", Args::any, &Bridge::on_part},
        {"take", Args::any, &Bridge::on_answer_part},
        {"invoke", Args::any, &Bridge::on_invoke},
        {"keepText", Args::object, &Bridge::on_keep_text},
        {"keptTexts", Args::object, &Bridge::on_kept_texts},
        {"saveFileDialog", Args::any, &Bridge::on_save_file_dialog},
        {"writeTextFile", Args::object, &Bridge::on_write_text_file},
        {"openUrl", Args::object, &Bridge::on_open_url},
        {"unsavedState", Args::object, &Bridge::on_unsaved_state},
        {"printName", Args::object, &Bridge::on_print_name},
    };
    for (const Operation& operation : operations)
        if (op == operation.name) return &operation;
    return nullptr;
}

bool Bridge::on_message(JSCValue* message, WebKitScriptMessageReply* webkit_reply) {
    auto reply = std::make_shared<Reply>(webkit_reply, jsc_value_get_context(message));
    if (!jsc_value_is_object(message)) {
        reply->fail("Malformed request");
        return true;
    }
    if (!from_app_page(message)) {
        reply->fail("Refused: the host answers only the app's own page");
        return true;
    }
    bool is_text = false;
    const std::string op = property_text(message, "op", &is_text);
    const Operation* operation = is_text ? find_operation(op) : nullptr;
    if (!operation) {
        reply->fail("Unknown request");
        return true;
    }
    ValuePtr args = property(message, "args");
    ValuePtr staged = property(message, "staged");
    if (operation->args == Args::object && !is_plain_object(args.get())) {
        reply->fail(op + ": arguments missing");
        return true;
    }
    (this->*operation->handle)(Call{message, args.get(), staged.get(), std::move(reply)});
    return true;
}

void Bridge::on_part(const Call& call) { transport_.part(call.message, *call.reply); }

void Bridge::on_answer_part(const Call& call) { transport_.answer_part(call.message, *call.reply); }

// A command of the command table: {command, args}.
void Bridge::on_invoke(const Call& call) {
    Request request;
    if (auto problem = transport_.command_request(call.message, call.args, call.staged, request))
        return call.reply->fail(*problem);
    auto started = std::chrono::steady_clock::now();
    Result result = dispatch(store_, native_.allowed_paths, request);
    if (options_.on_command) {
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        options_.on_command(request.command, took.count());
    }
    transport_.answer_command(std::move(request), std::move(result), *call.reply);
}

void Bridge::on_keep_text(const Call& call) { transport_.keep_text(call.args, call.staged, *call.reply); }

void Bridge::on_kept_texts(const Call& call) { transport_.kept_texts(call.args, *call.reply); }

// Answered once the user has chosen: the path, or null when cancelled.
void Bridge::on_save_file_dialog(const Call& call) {
    SaveDialogRequest request;
    if (auto problem = read_save_options(call.args, request)) return call.reply->fail(*problem);
    native_.save_dialog.ask(request, [reply = call.reply](std::optional<std::string> chosen) {
        chosen ? reply->ok_text(*chosen) : reply->ok_null();
    });
}

// {path, text, photoMark?}: a path that a save dialog of this run returned. With a photo mark
// the text names photos the host holds, as a save does; they are put back as it is written.
// Answers with the path as the user knows it (the home folder as "~"), for the page's message.
void Bridge::on_write_text_file(const Call& call) {
    std::string path, text;
    if (auto problem = transport_.file_request(call.args, call.staged, path, text)) return call.reply->fail(*problem);
    Result r = native_.save_dialog.write_text_file(path, text);
    r.ok ? call.reply->ok_text(shown_path(path)) : call.reply->fail(r.text);
}

// {url}: http, https and mailto addresses, for the system browser.
void Bridge::on_open_url(const Call& call) {
    bool url_text = false;
    std::string url = property_text(call.args, "url", &url_text);
    if (!url_text) return call.reply->fail("openUrl: url must be text");
    Result r = native_.navigation.open_url(url);
    r.ok ? call.reply->ok_null() : call.reply->fail(r.text);
}

// {since: text, saving: true/false, dialog: true/false (optional)}: the page's unsaved state, for
// the question before closing.
void Bridge::on_unsaved_state(const Call& call) {
    bool since_text = false;
    std::string since = property_text(call.args, "since", &since_text);
    ValuePtr saving = property(call.args, "saving");
    ValuePtr dialog = property(call.args, "dialog");
    const bool dialog_given = !jsc_value_is_undefined(dialog.get());
    if (!since_text || !jsc_value_is_boolean(saving.get()) || (dialog_given && !jsc_value_is_boolean(dialog.get())))
        return call.reply->fail("unsavedState: since must be text, saving and dialog true or false");
    if (unsaved_listener_)
        unsaved_listener_(since, jsc_value_to_boolean(saving.get()), dialog_given && jsc_value_to_boolean(dialog.get()));
    call.reply->ok_null();
}

// {name}: the name of what the page prints next (see Printing::name_next_print).
void Bridge::on_print_name(const Call& call) {
    bool name_text = false;
    std::string name = property_text(call.args, "name", &name_text);
    if (!name_text) return call.reply->fail("printName: name must be text");
    native_.printing.name_next_print(name);
    call.reply->ok_null();
}

}  // namespace brassnote
