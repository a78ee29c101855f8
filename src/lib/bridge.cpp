#include "bridge.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

namespace brassnote {

namespace {

constexpr const char* handler_name = "brassnoteHost";

// Every call is one message {op, command, args}; every reply is {ok, value} or {ok, error},
// so that a rejection reaches the page as the plain text, never as an Error object.
constexpr const char* script_source = R"JS((function () {
  'use strict';
  if (window.hostApi || window.top !== window || location.protocol !== 'brassnote:') return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.brassnoteHost;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  function reason(e) { return typeof e === 'string' ? e : String(e && e.message || e); }
  function send(op, command, args) {
    var sent;
    try {
      sent = post({ op: op, command: command, args: args });
    } catch (e) {
      return Promise.reject('Request could not be sent to the host: ' + reason(e));
    }
    return Promise.resolve(sent).then(function (reply) {
      if (reply && reply.ok === true) return reply.value === undefined ? null : reply.value;
      throw reply && typeof reply.error === 'string' ? reply.error : 'The host gave no answer';
    }, function (e) {
      throw reason(e);
    });
  }
  var api = Object.freeze({
    invoke: function (command, args) { return send('invoke', command, args); },
    saveFileDialog: function (options) { return send('saveFileDialog', null, options); },
    writeTextFile: function (path, text) { return send('writeTextFile', null, { path: path, text: text }); },
    openUrl: function (url) { return send('openUrl', null, { url: url }); }
  });
  Object.defineProperty(window, 'hostApi', { value: api, enumerable: true });
})();
)JS";

// Texts longer than this (in UTF-16 units) are converted to UTF-8 a slice at a time.
constexpr double long_text = 1 << 20;
constexpr int slice_length = 1 << 18;

// Cuts a text into slices of about `size` UTF-16 units, never between the two halves of a
// surrogate pair (a slice of a long string shares its characters: nothing is copied).
constexpr const char* slices_script = R"JS((function (text, size) {
  var parts = [];
  for (var at = 0; at < text.length;) {
    var end = Math.min(at + size, text.length);
    var last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xD800 && last <= 0xDBFF) end--;
    parts.push(text.slice(at, end));
    at = end;
  }
  return parts;
}))JS";

// Appends `value` (a string) to `out` as UTF-8, whole (also past a NUL character).
void append_utf8(JSCValue* value, std::string& out) {
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (out.capacity() < out.size() + size + text_padding) out.reserve(2 * (out.size() + size) + text_padding);
    out.append(data ? data : "", size);
    g_bytes_unref(bytes);
}

// A string value as UTF-8, with room to spare for the JSON check.
//
// A long text is converted slice by slice straight into its buffer: converted whole, it
// would stand once more in full in the host's memory (as large as the document) and its
// fresh pages would cost more than the copy.
std::string value_text(JSCValue* value) {
    std::string out;
    JSCContext* context = jsc_value_get_context(value);
    JSCValue* length = jsc_value_object_get_property(value, "length");
    const double units = jsc_value_is_number(length) ? jsc_value_to_double(length) : 0;
    g_object_unref(length);
    JSCValue* slices = nullptr;
    if (units > long_text) {
        JSCValue* cut = jsc_context_evaluate(context, slices_script, -1);
        if (jsc_value_is_function(cut))
            slices = jsc_value_function_call(cut, JSC_TYPE_VALUE, value, G_TYPE_INT, slice_length, G_TYPE_NONE);
        g_object_unref(cut);
    }
    if (!slices || !jsc_value_is_array(slices)) {
        if (slices) g_object_unref(slices);
        reserve_text(out, 0);
        append_utf8(value, out);
        return out;
    }
    // Most of a document is ASCII: room for one byte a unit, more when a slice needs it.
    reserve_text(out, static_cast<std::size_t>(units));
    for (guint i = 0;; ++i) {
        JSCValue* slice = jsc_value_object_get_property_at_index(slices, i);
        const bool more = jsc_value_is_string(slice);
        if (more) append_utf8(slice, out);
        g_object_unref(slice);
        if (!more) break;
    }
    g_object_unref(slices);
    return out;
}

// A text argument of a request; anything else is "not text".
std::string property_text(JSCValue* object, const char* name, bool* is_text) {
    *is_text = false;
    std::string out;
    if (!jsc_value_is_object(object)) return out;
    JSCValue* value = jsc_value_object_get_property(object, name);
    *is_text = jsc_value_is_string(value);
    if (*is_text) out = value_text(value);
    g_object_unref(value);
    return out;
}

bool has_value(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    bool present = !jsc_value_is_undefined(value);
    g_object_unref(value);
    return present;
}

// Answers the page once. Holds the reply (and its context) while a dialog is open.
class Reply {
public:
    Reply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    ~Reply() {
        webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
    }

    void ok(JSCValue* value) {
        JSCValue* answer = jsc_value_new_object(context_, nullptr, nullptr);
        JSCValue* yes = jsc_value_new_boolean(context_, TRUE);
        jsc_value_object_set_property(answer, "ok", yes);
        jsc_value_object_set_property(answer, "value", value);
        webkit_script_message_reply_return_value(reply_, answer);
        g_object_unref(yes);
        g_object_unref(answer);
    }
    void ok_text(std::string text) {
        JSCValue* value = jsc_value_new_string(context_, text.c_str());
        std::string().swap(text);  // the engine has its own copy now
        ok(value);
        g_object_unref(value);
    }
    void ok_null() {
        JSCValue* value = jsc_value_new_null(context_);
        ok(value);
        g_object_unref(value);
    }
    void fail(const std::string& text) {
        JSCValue* answer = jsc_value_new_object(context_, nullptr, nullptr);
        JSCValue* no = jsc_value_new_boolean(context_, FALSE);
        JSCValue* error = jsc_value_new_string(context_, text.c_str());
        jsc_value_object_set_property(answer, "ok", no);
        jsc_value_object_set_property(answer, "error", error);
        webkit_script_message_reply_return_value(reply_, answer);
        g_object_unref(error);
        g_object_unref(no);
        g_object_unref(answer);
    }
    void result(Result r) { r.ok ? ok_text(std::move(r.text)) : fail(r.text); }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

// The save dialog's options: {defaultPath?: text, filters?: [{name: text, extensions: [text]}]}.
std::optional<std::string> read_save_options(JSCValue* options, SaveDialogRequest& out) {
    if (jsc_value_is_undefined(options) || jsc_value_is_null(options)) return std::nullopt;
    if (!jsc_value_is_object(options) || jsc_value_is_array(options))
        return "saveFileDialog: options must be an object";
    bool is_text = false;
    if (has_value(options, "defaultPath")) {
        out.default_path = property_text(options, "defaultPath", &is_text);
        if (!is_text) return "saveFileDialog: defaultPath must be text";
    }
    if (!has_value(options, "filters")) return std::nullopt;
    JSCValue* filters = jsc_value_object_get_property(options, "filters");
    std::optional<std::string> problem;
    if (!jsc_value_is_array(filters)) {
        problem = "saveFileDialog: filters must be a list";
    } else {
        JSCValue* length = jsc_value_object_get_property(filters, "length");
        int count = jsc_value_to_int32(length);
        g_object_unref(length);
        for (int i = 0; i < count && !problem; ++i) {
            JSCValue* entry = jsc_value_object_get_property_at_index(filters, i);
            FileFilter filter;
            JSCValue* extensions = nullptr;
            if (!jsc_value_is_object(entry)) {
                problem = "saveFileDialog: each filter must be an object";
            } else if (filter.name = property_text(entry, "name", &is_text); !is_text) {
                problem = "saveFileDialog: a filter's name must be text";
            } else if (extensions = jsc_value_object_get_property(entry, "extensions");
                       !jsc_value_is_array(extensions)) {
                problem = "saveFileDialog: a filter's extensions must be a list of text";
            } else {
                JSCValue* n = jsc_value_object_get_property(extensions, "length");
                int ext_count = jsc_value_to_int32(n);
                g_object_unref(n);
                for (int j = 0; j < ext_count && !problem; ++j) {
                    JSCValue* ext = jsc_value_object_get_property_at_index(extensions, j);
                    if (!jsc_value_is_string(ext)) {
                        problem = "saveFileDialog: a filter's extensions must be a list of text";
                    } else {
                        gchar* text = jsc_value_to_string(ext);
                        filter.extensions.emplace_back(text);
                        g_free(text);
                    }
                    g_object_unref(ext);
                }
            }
            if (extensions) g_object_unref(extensions);
            g_object_unref(entry);
            if (!problem) out.filters.push_back(std::move(filter));
        }
    }
    g_object_unref(filters);
    return problem;
}

}  // namespace

const char* bridge_script() { return script_source; }

Request request_from_script(const std::string& command, JSCValue* args) {
    Request request;
    request.command = command;
    if (!args || !jsc_value_is_object(args) || jsc_value_is_array(args)) return request;
    gchar** names = jsc_value_object_enumerate_properties(args);
    for (gchar** name = names; name && *name; ++name) {
        JSCValue* value = jsc_value_object_get_property(args, *name);
        if (jsc_value_is_string(value)) request.args.emplace(*name, value_text(value));
        else request.non_text_args.insert(*name);
        g_object_unref(value);
    }
    g_strfreev(names);
    return request;
}

Bridge::Bridge(const Store& store, NativeServices& native, const HostOptions& options)
    : store_(store), native_(native), options_(options) {}

void Bridge::install(WebKitUserContentManager* manager) {
    WebKitUserScript* script = webkit_user_script_new(
        script_source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    g_signal_connect(manager, "script-message-with-reply-received::brassnoteHost",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self) -> gboolean {
                         return static_cast<Bridge*>(self)->on_message(message, reply);
                     }),
                     this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name, nullptr);
}

bool Bridge::on_message(JSCValue* message, WebKitScriptMessageReply* webkit_reply) {
    auto reply = std::make_shared<Reply>(webkit_reply, jsc_value_get_context(message));
    if (!jsc_value_is_object(message)) {
        reply->fail("Malformed request");
        return true;
    }
    bool is_text = false;
    const std::string op = property_text(message, "op", &is_text);
    JSCValue* args = jsc_value_object_get_property(message, "args");
    const bool args_missing = jsc_value_is_undefined(args) || jsc_value_is_null(args);
    const bool args_object = jsc_value_is_object(args) && !jsc_value_is_array(args);

    if (op == "invoke") {
        bool command_is_text = false;
        std::string command = property_text(message, "command", &command_is_text);
        if (!command_is_text) {
            reply->fail("Command name must be text");
        } else if (!args_missing && !args_object) {
            reply->fail("Arguments of " + command + " must be an object");
        } else {
            Request request = request_from_script(command, args_missing ? nullptr : args);
            auto started = std::chrono::steady_clock::now();
            Result result = dispatch(store_, request);
            if (options_.on_command) {
                std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
                options_.on_command(command, took.count());
            }
            request = Request{};  // the document is no longer needed while the answer is built
            reply->result(std::move(result));
        }
    } else if (op == "saveFileDialog") {
        SaveDialogRequest request;
        if (auto problem = read_save_options(args, request)) {
            reply->fail(*problem);
        } else {
            native_.save_file_dialog(request, [reply](std::optional<std::string> chosen) {
                chosen ? reply->ok_text(*chosen) : reply->ok_null();
            });
        }
    } else if ((op == "writeTextFile" || op == "openUrl") && !args_object) {
        reply->fail(op + ": arguments missing");
    } else if (op == "writeTextFile") {
        bool path_text = false, text_text = false;
        std::string path = property_text(args, "path", &path_text);
        std::string text = property_text(args, "text", &text_text);
        if (!path_text) reply->fail("writeTextFile: path must be text");
        else if (!text_text) reply->fail("writeTextFile: text must be text");
        else {
            Result r = native_.write_text_file(path, text);
            r.ok ? reply->ok_null() : reply->fail(r.text);
        }
    } else if (op == "openUrl") {
        bool url_text = false;
        std::string url = property_text(args, "url", &url_text);
        if (!url_text) reply->fail("openUrl: url must be text");
        else {
            Result r = native_.open_url(url);
            r.ok ? reply->ok_null() : reply->fail(r.text);
        }
    } else {
        reply->fail("Unknown request");
    }
    g_object_unref(args);
    return true;
}

}  // namespace brassnote
