#include "bridge.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "embedded.h"

namespace brassnote {

namespace {

constexpr const char* handler_name = "brassnoteHost";

using BytesPtr = Owned<GBytes, g_bytes_unref>;

ValuePtr property(JSCValue* object, const char* name) {
    return ValuePtr(jsc_value_object_get_property(object, name));
}

bool is_plain_object(JSCValue* value) { return jsc_value_is_object(value) && !jsc_value_is_array(value); }

bool is_missing(JSCValue* value) { return jsc_value_is_undefined(value) || jsc_value_is_null(value); }

// Appends `value` (a string) to `out` as UTF-8, whole (also past a NUL character).
void append_utf8(JSCValue* value, std::string& out) {
    BytesPtr bytes(jsc_value_to_string_as_bytes(value));
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    if (out.empty()) reserve_text(out, size);
    else if (out.capacity() < out.size() + size + text_padding) out.reserve(2 * (out.size() + size) + text_padding);
    out.append(data ? data : "", size);
}

// A string value as UTF-8, whole, with room to spare for the JSON check.
std::string value_text(JSCValue* value) {
    std::string out;
    append_utf8(value, out);
    return out;
}

// A text argument of a request: a string in `object`, or a long text sent ahead that
// `staged` names; anything else is "not text".
std::string property_text(JSCValue* object, const char* name, bool* is_text, JSCValue* staged = nullptr,
                          StagedTexts* texts = nullptr) {
    *is_text = false;
    std::string out;
    if (staged && texts && jsc_value_is_object(staged) && jsc_value_object_has_property(staged, name)) {
        ValuePtr key = property(staged, name);
        if (jsc_value_is_string(key.get())) *is_text = texts->take(value_text(key.get()), out);
        return out;
    }
    if (!jsc_value_is_object(object)) return out;
    ValuePtr value = property(object, name);
    *is_text = jsc_value_is_string(value.get());
    if (*is_text) out = value_text(value.get());
    return out;
}

bool has_value(JSCValue* object, const char* name) { return !jsc_value_is_undefined(property(object, name).get()); }

// Answers longer than this (in bytes) go to the page in parts.
constexpr std::size_t long_answer = 1 << 20;

}  // namespace

// Answers the page once. Holds the reply (and its context) while a dialog is open.
class Bridge::Reply {
public:
    Reply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(ref_object(context)) {}

    void ok(JSCValue* value) { send(true, {{"value", value}}); }
    // A long text waits in `answers` for the page to take it part by part.
    void ok_text(std::string text, LongAnswers& answers) {
        if (text.size() <= long_answer) return ok_text(std::move(text));
        std::size_t parts = 0;
        const std::string name = answers.put(std::move(text), parts);
        ValuePtr named(jsc_value_new_string(context_.get(), name.c_str()));
        ValuePtr count(jsc_value_new_number(context_.get(), static_cast<double>(parts)));
        send(true, {{"answer", named.get()}, {"parts", count.get()}});
    }
    void ok_text(std::string text) {
        // Whole, also past a NUL character (a long answer goes by parts just the same).
        BytesPtr bytes(g_bytes_new_static(text.data(), text.size()));
        ValuePtr value(jsc_value_new_string_from_bytes(context_.get(), bytes.get()));
        bytes.reset();
        std::string().swap(text);  // the engine has its own copy now
        ok(value.get());
    }
    void ok_null() { ok(ValuePtr(jsc_value_new_null(context_.get())).get()); }
    void fail(const std::string& text) {
        ValuePtr error(jsc_value_new_string(context_.get(), text.c_str()));
        send(false, {{"error", error.get()}});
    }
    void result(Result r, LongAnswers& answers) { r.ok ? ok_text(std::move(r.text), answers) : fail(r.text); }

private:
    // Replies {ok, ...fields}: a rejection reaches the page as plain text, never as an Error.
    void send(bool ok, std::initializer_list<std::pair<const char*, JSCValue*>> fields) {
        ValuePtr answer(jsc_value_new_object(context_.get(), nullptr, nullptr));
        ValuePtr flag(jsc_value_new_boolean(context_.get(), ok));
        jsc_value_object_set_property(answer.get(), "ok", flag.get());
        for (const auto& [name, value] : fields) jsc_value_object_set_property(answer.get(), name, value);
        webkit_script_message_reply_return_value(reply_.get(), answer.get());
    }

    Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
    GObjectPtr<JSCContext> context_;
};

// One request from the page: the message, its `args` and `staged` members (undefined when
// absent), and the reply that answers it.
struct Bridge::Call {
    JSCValue* message;
    JSCValue* args;
    JSCValue* staged;
    std::shared_ptr<Reply> reply;
};

namespace {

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

std::string LongAnswers::put(std::string text, std::size_t& parts) {
    Answer answer{std::to_string(++next_), std::move(text), {}, {}, 0};
    const std::string& t = answer.text;
    for (std::size_t at = 0; at < t.size();) {
        std::size_t end = std::min(at + long_answer, t.size());
        // Back to the start of a character: each part converts on its own.
        while (end > at + 1 && end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
        answer.ends.push_back(end);
        at = end;
    }
    parts = answer.ends.size();
    answer.taken.assign(parts, false);
    answers_.push_back(std::move(answer));
    return answers_.back().name;
}

ValuePtr LongAnswers::take(JSCContext* context, const std::string& name, double index) {
    auto found = std::find_if(answers_.begin(), answers_.end(), [&](const Answer& a) { return a.name == name; });
    if (found == answers_.end() || !(index >= 0 && index < static_cast<double>(found->ends.size())) ||
        index != static_cast<double>(static_cast<std::size_t>(index)))
        return {};
    const auto i = static_cast<std::size_t>(index);
    const std::size_t start = i == 0 ? 0 : found->ends[i - 1];
    BytesPtr bytes(g_bytes_new_static(found->text.data() + start, found->ends[i] - start));
    ValuePtr part(jsc_value_new_string_from_bytes(context, bytes.get()));
    if (!found->taken[i]) {
        found->taken[i] = true;
        ++found->taken_count;
    }
    if (found->taken_count == found->ends.size()) answers_.erase(found);
    return part;
}

bool StagedTexts::append(const std::string& name, JSCValue* part, bool first, std::size_t size_hint) {
    constexpr std::size_t kept = 4;
    auto found = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return t.first == name; });
    if (first) {
        if (found != texts_.end()) texts_.erase(found);
        while (texts_.size() >= kept) texts_.pop_front();
        texts_.emplace_back(name, std::string());
        reserve_text(texts_.back().second, size_hint);
        found = std::prev(texts_.end());
    }
    if (found == texts_.end()) return false;
    append_utf8(part, found->second);
    return true;
}

void StagedTexts::clear() { texts_.clear(); }

bool StagedTexts::take(const std::string& name, std::string& text) {
    auto found = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return t.first == name; });
    if (found == texts_.end()) return false;
    text = std::move(found->second);
    texts_.erase(found);
    return true;
}

Request request_from_script(const std::string& command, JSCValue* args, JSCValue* staged, StagedTexts* texts) {
    Request request;
    request.command = command;
    if (args && is_plain_object(args)) {
        gchar** names = jsc_value_object_enumerate_properties(args);
        for (gchar** name = names; name && *name; ++name) {
            ValuePtr value = property(args, *name);
            if (jsc_value_is_string(value.get())) request.args.emplace(*name, value_text(value.get()));
            else request.non_text_args.insert(*name);
        }
        g_strfreev(names);
    }
    if (staged && is_plain_object(staged)) {
        gchar** names = jsc_value_object_enumerate_properties(staged);
        for (gchar** name = names; name && *name; ++name) {
            ValuePtr key = property(staged, *name);
            std::string text;
            if (jsc_value_is_string(key.get()) && texts && texts->take(value_text(key.get()), text)) {
                request.non_text_args.erase(*name);
                request.args.insert_or_assign(*name, std::move(text));
            } else {
                request.args.erase(*name);
                request.non_text_args.insert(*name);
            }
        }
        g_strfreev(names);
    }
    return request;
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
        if (event != WEBKIT_LOAD_COMMITTED) return;
        static_cast<Bridge*>(self)->staged_.clear();
        static_cast<Bridge*>(self)->answers_.clear();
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
        {"take", Args::any, &Bridge::on_take},
        {"invoke", Args::any, &Bridge::on_invoke},
        {"keepText", Args::object, &Bridge::on_keep_text},
        {"keptTexts", Args::object, &Bridge::on_kept_texts},
        {"saveFileDialog", Args::any, &Bridge::on_save_file_dialog},
        {"writeTextFile", Args::object, &Bridge::on_write_text_file},
        {"openUrl", Args::object, &Bridge::on_open_url},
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

// A part of a long text sent ahead: {id, first, size, text}.
void Bridge::on_part(const Call& call) {
    bool name_text = false;
    const std::string name = property_text(call.message, "id", &name_text);
    ValuePtr part = property(call.message, "text");
    ValuePtr first = property(call.message, "first");
    ValuePtr size = property(call.message, "size");
    const double hint = jsc_value_is_number(size.get()) ? jsc_value_to_double(size.get()) : 0;
    if (!name_text || !jsc_value_is_string(part.get()) || !jsc_value_is_boolean(first.get())) {
        call.reply->fail("Malformed part of a long text");
    } else if (!staged_.append(name, part.get(), jsc_value_to_boolean(first.get()),
                               hint > 0 && hint < 1e10 ? static_cast<std::size_t>(hint) : 0)) {
        call.reply->fail("Part of a long text that the host does not hold");
    } else {
        call.reply->ok_null();
    }
}

// A part of a long answer: {answer, index}.
void Bridge::on_take(const Call& call) {
    bool name_text = false;
    const std::string name = property_text(call.message, "answer", &name_text);
    ValuePtr index = property(call.message, "index");
    ValuePtr part;
    if (name_text && jsc_value_is_number(index.get()))
        part = answers_.take(jsc_value_get_context(call.message), name, jsc_value_to_double(index.get()));
    if (part) call.reply->ok(part.get());
    else call.reply->fail("The host's answer went missing");
}

// A command of the command table: {command, args}.
void Bridge::on_invoke(const Call& call) {
    bool command_is_text = false;
    const std::string command = property_text(call.message, "command", &command_is_text);
    const bool args_missing = is_missing(call.args);
    if (!command_is_text) return call.reply->fail("Command name must be text");
    if (!args_missing && !is_plain_object(call.args))
        return call.reply->fail("Arguments of " + command + " must be an object");
    Request request = request_from_script(command, args_missing ? nullptr : call.args, call.staged, &staged_);
    if (auto fault = put_back_photos(request, kept_)) return call.reply->fail(*fault);
    auto started = std::chrono::steady_clock::now();
    Result result = dispatch(store_, native_.allowed_paths, request);
    if (options_.on_command) {
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        options_.on_command(command, took.count());
    }
    hold_back_photos(request, result, kept_);
    request = Request{};  // the document is no longer needed while the answer is built
    call.reply->result(std::move(result), answers_);
}

// A text the host keeps for later saves: {name, text}.
void Bridge::on_keep_text(const Call& call) {
    bool name_text = false, text_text = false;
    std::string name = property_text(call.args, "name", &name_text);
    std::string text = property_text(call.args, "text", &text_text, call.staged, &staged_);
    if (!name_text || !text_text) call.reply->fail("keepText: name and text must be text");
    else if (!kept_.keep(name, text)) call.reply->fail("keepText: not a name the page makes");
    else call.reply->ok_null();
}

// {names}: texts the host keeps, for the page to take back (the photos of a loaded document).
// Answers the texts of as many of the names as fit in about 1 MB (at least one), in their
// order; the page asks again for the rest. Each message costs the two processes a round trip,
// and one much larger than that costs them fresh copies.
void Bridge::on_kept_texts(const Call& call) {
    constexpr int max_names = 64;
    ValuePtr names = property(call.args, "names");
    const int count = jsc_value_is_array(names.get()) ? list_length(names.get()) : 0;
    if (count < 1 || count > max_names)
        return call.reply->fail("keptTexts: names must be a list of 1 to " + std::to_string(max_names) + " names");
    JSCContext* context = jsc_value_get_context(call.message);
    Owned<GPtrArray, g_ptr_array_unref> texts(g_ptr_array_new_with_free_func(g_object_unref));
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        ValuePtr name(jsc_value_object_get_property_at_index(names.get(), i));
        auto text = jsc_value_is_string(name.get()) ? kept_.text_of(value_text(name.get())) : std::nullopt;
        if (!text) return call.reply->fail("keptTexts: the host does not hold that text");
        if (i > 0 && size + text->size() > long_answer) break;
        size += text->size();
        BytesPtr bytes(g_bytes_new_static(text->data(), text->size()));
        g_ptr_array_add(texts.get(), jsc_value_new_string_from_bytes(context, bytes.get()));
    }
    call.reply->ok(ValuePtr(jsc_value_new_array_from_garray(context, texts.get())).get());
}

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
    bool path_text = false, text_text = false, mark_text = false;
    std::string path = property_text(call.args, "path", &path_text, call.staged, &staged_);
    std::string text = property_text(call.args, "text", &text_text, call.staged, &staged_);
    if (!path_text) return call.reply->fail("writeTextFile: path must be text");
    if (!text_text) return call.reply->fail("writeTextFile: text must be text");
    if (has_value(call.args, "photoMark")) {
        const std::string mark = property_text(call.args, "photoMark", &mark_text);
        if (!mark_text) return call.reply->fail("writeTextFile: photoMark must be text");
        std::string whole;
        if (auto fault = kept_.put_back(text, mark, whole, false))
            return call.reply->fail("Failed to write file: " + *fault);
        text = std::move(whole);
    }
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

}  // namespace brassnote
