#include "bridge.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

#include <sys/random.h>

namespace brassnote {

namespace {

constexpr const char* handler_name = "brassnoteHost";

// Every call is one message {op, command, args}; every reply is {ok, value} or {ok, error},
// so that a rejection reaches the page as the plain text, never as an Error object.
//
// A long text argument goes ahead in parts, one message each, and the call then names it in
// `staged` ({argument: name}) instead of carrying it; a long answer likewise comes back as
// {ok, answer: name, parts: count} and the page takes its parts one message each. One
// message of 20 MB costs the engine several fresh copies of it on both sides; parts of
// about 1 MB, four in flight, reuse the same memory and take less than half the time. A
// part never splits a character (nor a surrogate pair), so that each converts on its own.
// Messages leave in the order of the calls.
//
// Every message carries the key of this run (@KEY@ below, filled in by the host), which only
// this script knows: the host answers nothing else, so a frame inside the page or a window it
// opens cannot use the message channel by itself. Arguments are copied before they leave:
// text is made well-formed (a lone surrogate would cut the text short on its way to UTF-8),
// a list or an object in place of a text crosses as an empty one (the host then refuses it),
// lists are measured before they are walked, and a value that cannot be sent at all (a
// function) fails the call at once.
constexpr const char* script_source = R"JS((function () {
  'use strict';
  if (window.hostApi || window.top !== window || location.protocol !== 'brassnote:') return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.brassnoteHost;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var KEY = '@KEY@';
  var PART = 1048576;
  var WINDOW = 4;
  var MAX_LIST = 100;
  var staged = 0;
  var busy = 0;
  var queue = Promise.resolve();
  function reason(e) { return typeof e === 'string' ? e : String(e && e.message || e); }
  // Each lone surrogate becomes U+FFFD, as TextEncoder would write it.
  function wellFormed(text) { return text.isWellFormed() ? text : text.toWellFormed(); }
  // A value as it crosses to the host: text, a number, true/false, null or undefined; an empty
  // stand-in for a list or an object.
  function plain(value, name) {
    var kind = typeof value;
    if (kind === 'string') return wellFormed(value);
    if (kind === 'function' || kind === 'symbol') throw name + ' cannot be sent to the host: it is a ' + kind;
    if (kind === 'bigint') return null;
    if (value !== null && kind === 'object') return Array.isArray(value) ? [] : {};
    return value;
  }
  function copyArgs(args) {
    if (args === null || typeof args !== 'object' || Array.isArray(args)) return plain(args, 'The arguments');
    var out = {};
    Object.keys(args).forEach(function (key) { out[key] = plain(args[key], 'Argument ' + key); });
    return out;
  }
  function list(value, name, each) {
    if (!Array.isArray(value)) return plain(value, name);
    if (value.length > MAX_LIST) throw 'saveFileDialog: ' + name + ' may hold at most ' + MAX_LIST + ' entries';
    return Array.from(value, each);
  }
  function dialogOptions(options) {
    if (options === null || typeof options !== 'object' || Array.isArray(options)) return plain(options, 'The options');
    var out = {};
    if (options.defaultPath !== undefined) out.defaultPath = plain(options.defaultPath, 'defaultPath');
    if (options.filters !== undefined) {
      out.filters = list(options.filters, 'filters', function (filter) {
        if (filter === null || typeof filter !== 'object' || Array.isArray(filter)) return plain(filter, 'A filter');
        return {
          name: plain(filter.name, "A filter's name"),
          extensions: list(filter.extensions, 'extensions', function (e) { return plain(e, 'An extension'); })
        };
      });
    }
    return out;
  }
  function ask(message) {
    var sent;
    try {
      sent = post(message);
    } catch (e) {
      return Promise.reject('Request could not be sent to the host: ' + reason(e));
    }
    return Promise.resolve(sent).then(function (reply) {
      if (reply && reply.ok === true && typeof reply.answer === 'string') return collect(reply.answer, reply.parts);
      if (reply && reply.ok === true) return reply.value === undefined ? null : reply.value;
      throw reply && typeof reply.error === 'string' ? reply.error : 'The host gave no answer';
    }, function (e) {
      throw reason(e);
    });
  }
  function each(count, step) {
    var results = new Array(count);
    return new Promise(function (resolve, reject) {
      var next = 0, flying = 0, failed = false;
      function start(index) {
        flying++;
        step(index).then(function (value) {
          results[index] = value;
          flying--;
          pump();
        }, function (e) {
          failed = true;
          reject(e);
        });
      }
      function pump() {
        if (failed) return;
        if (next === count && flying === 0) return resolve(results);
        while (flying < WINDOW && next < count) start(next++);
      }
      pump();
    });
  }
  function collect(name, count) {
    return each(count, function (index) {
      return ask({ op: 'take', key: KEY, answer: name, index: index });
    }).then(function (parts) { return parts.join(''); });
  }
  function stage(text) {
    var id = String(++staged);
    var parts = [];
    for (var at = 0; at < text.length;) {
      var end = Math.min(at + PART, text.length);
      var last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xD800 && last <= 0xDBFF) end--;
      parts.push({ op: 'part', key: KEY, id: id, first: at === 0, size: text.length, text: text.slice(at, end) });
      at = end;
    }
    return each(parts.length, function (index) { return ask(parts[index]); }).then(function () { return id; });
  }
  function send(op, command, args) {
    var names = [];
    if (args !== null && typeof args === 'object' && !Array.isArray(args)) {
      names = Object.keys(args).filter(function (key) {
        return typeof args[key] === 'string' && args[key].length > PART;
      });
    }
    if (!names.length && !busy) return ask({ op: op, key: KEY, command: command, args: args });
    var texts = names.map(function (key) { return args[key]; });
    var rest = args;
    if (names.length) {
      rest = {};
      Object.keys(args).forEach(function (key) { if (names.indexOf(key) < 0) rest[key] = args[key]; });
    }
    busy++;
    var turn = queue.then(function () {
      var ids = {};
      return names.reduce(function (done, key, i) {
        return done.then(function () { return stage(texts[i]).then(function (id) { ids[key] = id; }); });
      }, Promise.resolve()).then(function () {
        return { answer: ask({ op: op, key: KEY, command: command, args: rest, staged: ids }) };
      });
    });
    var done = function () { busy--; };
    queue = turn.then(done, done);
    return turn.then(function (t) { return t.answer; }, function (e) { throw reason(e); });
  }
  // Hands texts over for the host to keep under the names given (photos that later saves
  // name instead of carrying). Sent like the parts of a long text, a few in flight, and ahead
  // of every call made after this one.
  function keepTexts(names, texts) {
    busy++;
    var turn = queue.then(function () {
      return each(names.length, function (i) {
        if (texts[i].length <= PART) return ask({ op: 'keepText', key: KEY, args: { name: names[i], text: texts[i] } });
        return stage(texts[i]).then(function (id) {
          return ask({ op: 'keepText', key: KEY, args: { name: names[i] }, staged: { text: id } });
        });
      });
    });
    var done = function () { busy--; };
    queue = turn.then(done, done);
    return turn.then(function () { return null; }, function (e) { throw reason(e); });
  }
  // Copies the arguments, then sends; a call whose arguments cannot be sent fails at once.
  function call(op, command, copy) {
    var name, args;
    try {
      name = plain(command, 'The command name');
      args = copy();
    } catch (e) {
      return Promise.reject(reason(e));
    }
    return send(op, name, args);
  }
  var api = Object.freeze({
    invoke: function (command, args) { return call('invoke', command, function () { return copyArgs(args); }); },
    saveFileDialog: function (options) {
      return call('saveFileDialog', null, function () { return dialogOptions(options); });
    },
    writeTextFile: function (path, text) {
      return call('writeTextFile', null, function () { return { path: plain(path, 'path'), text: plain(text, 'text') }; });
    },
    openUrl: function (url) { return call('openUrl', null, function () { return { url: plain(url, 'url') }; }); },
    keepTexts: keepTexts
  });
  Object.defineProperty(window, 'hostApi', { value: api, enumerable: true });
})();
)JS";

// Appends `value` (a string) to `out` as UTF-8, whole (also past a NUL character).
void append_utf8(JSCValue* value, std::string& out) {
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (out.empty()) reserve_text(out, size);
    else if (out.capacity() < out.size() + size + text_padding) out.reserve(2 * (out.size() + size) + text_padding);
    out.append(data ? data : "", size);
    g_bytes_unref(bytes);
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
        JSCValue* key = jsc_value_object_get_property(staged, name);
        if (jsc_value_is_string(key)) *is_text = texts->take(value_text(key), out);
        g_object_unref(key);
        return out;
    }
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
// Answers longer than this (in bytes) go to the page in parts.
constexpr std::size_t long_answer = 1 << 20;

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
    // A long text waits in `answers` for the page to take it part by part.
    void ok_text(std::string text, LongAnswers& answers) {
        if (text.size() <= long_answer) return ok_text(std::move(text));
        std::size_t parts = 0;
        const std::string name = answers.put(std::move(text), parts);
        JSCValue* answer = jsc_value_new_object(context_, nullptr, nullptr);
        JSCValue* yes = jsc_value_new_boolean(context_, TRUE);
        JSCValue* named = jsc_value_new_string(context_, name.c_str());
        JSCValue* count = jsc_value_new_number(context_, static_cast<double>(parts));
        jsc_value_object_set_property(answer, "ok", yes);
        jsc_value_object_set_property(answer, "answer", named);
        jsc_value_object_set_property(answer, "parts", count);
        webkit_script_message_reply_return_value(reply_, answer);
        g_object_unref(count);
        g_object_unref(named);
        g_object_unref(yes);
        g_object_unref(answer);
    }
    void ok_text(std::string text) {
        // Whole, also past a NUL character (a long answer goes by parts just the same).
        GBytes* bytes = g_bytes_new_static(text.data(), text.size());
        JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
        g_bytes_unref(bytes);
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
    void result(Result r, LongAnswers& answers) { r.ok ? ok_text(std::move(r.text), answers) : fail(r.text); }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

constexpr int max_list_entries = 100;

std::string too_many(const char* what) {
    return std::string("saveFileDialog: ") + what + " may hold at most " + std::to_string(max_list_entries) +
           " entries";
}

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
        // Measured before walked: a list of length 1e8 (holes, mostly) would hold the host
        // for minutes.
        if (count > max_list_entries) problem = too_many("filters");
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
                if (ext_count > max_list_entries) problem = too_many("extensions");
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
    std::string script = script_source;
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

JSCValue* LongAnswers::take(JSCContext* context, const std::string& name, double index) {
    auto found = std::find_if(answers_.begin(), answers_.end(), [&](const Answer& a) { return a.name == name; });
    if (found == answers_.end() || !(index >= 0 && index < static_cast<double>(found->ends.size())) ||
        index != static_cast<double>(static_cast<std::size_t>(index)))
        return nullptr;
    const auto i = static_cast<std::size_t>(index);
    const std::size_t start = i == 0 ? 0 : found->ends[i - 1];
    GBytes* bytes = g_bytes_new_static(found->text.data() + start, found->ends[i] - start);
    JSCValue* part = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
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
    if (args && jsc_value_is_object(args) && !jsc_value_is_array(args)) {
        gchar** names = jsc_value_object_enumerate_properties(args);
        for (gchar** name = names; name && *name; ++name) {
            JSCValue* value = jsc_value_object_get_property(args, *name);
            if (jsc_value_is_string(value)) request.args.emplace(*name, value_text(value));
            else request.non_text_args.insert(*name);
            g_object_unref(value);
        }
        g_strfreev(names);
    }
    if (staged && jsc_value_is_object(staged) && !jsc_value_is_array(staged)) {
        gchar** names = jsc_value_object_enumerate_properties(staged);
        for (gchar** name = names; name && *name; ++name) {
            JSCValue* key = jsc_value_object_get_property(staged, *name);
            std::string text;
            if (jsc_value_is_string(key) && texts && texts->take(value_text(key), text)) {
                request.non_text_args.erase(*name);
                request.args.insert_or_assign(*name, std::move(text));
            } else {
                request.args.erase(*name);
                request.non_text_args.insert(*name);
            }
            g_object_unref(key);
        }
        g_strfreev(names);
    }
    return request;
}

Bridge::Bridge(const Store& store, NativeServices& native, const HostOptions& options)
    : store_(store), native_(native), options_(options), key_(new_key()) {}

void Bridge::install(WebKitUserContentManager* manager) {
    const std::string source = bridge_script(key_);
    WebKitUserScript* script = webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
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

void Bridge::attach_to_view(WebKitWebView* view) {
    view_ = view;
    // A new document in the main view: what the old one left half-sent or unfetched goes.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        if (event != WEBKIT_LOAD_COMMITTED) return;
        static_cast<Bridge*>(self)->staged_.clear();
        static_cast<Bridge*>(self)->answers_.clear();
    }), this);
}

bool Bridge::from_app_page(JSCValue* message) const {
    if (!view_ || !starts_with(webkit_web_view_get_uri(view_), start_origin)) return false;
    bool is_text = false;
    const std::string key = property_text(message, "key", &is_text);
    return is_text && key == key_;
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
    JSCValue* args = jsc_value_object_get_property(message, "args");
    JSCValue* staged = jsc_value_object_get_property(message, "staged");
    const bool args_missing = jsc_value_is_undefined(args) || jsc_value_is_null(args);
    const bool args_object = jsc_value_is_object(args) && !jsc_value_is_array(args);

    if (op == "part") {
        bool name_text = false;
        const std::string name = property_text(message, "id", &name_text);
        JSCValue* part = jsc_value_object_get_property(message, "text");
        JSCValue* first = jsc_value_object_get_property(message, "first");
        JSCValue* size = jsc_value_object_get_property(message, "size");
        const double hint = jsc_value_is_number(size) ? jsc_value_to_double(size) : 0;
        if (!name_text || !jsc_value_is_string(part) || !jsc_value_is_boolean(first)) {
            reply->fail("Malformed part of a long text");
        } else if (!staged_.append(name, part, jsc_value_to_boolean(first),
                                   hint > 0 && hint < 1e10 ? static_cast<std::size_t>(hint) : 0)) {
            reply->fail("Part of a long text that the host does not hold");
        } else {
            reply->ok_null();
        }
        g_object_unref(size);
        g_object_unref(first);
        g_object_unref(part);
    } else if (op == "take") {
        bool name_text = false;
        const std::string name = property_text(message, "answer", &name_text);
        JSCValue* index = jsc_value_object_get_property(message, "index");
        JSCValue* part = name_text && jsc_value_is_number(index)
                             ? answers_.take(jsc_value_get_context(message), name, jsc_value_to_double(index))
                             : nullptr;
        if (part) reply->ok(part);
        else reply->fail("The host's answer went missing");
        if (part) g_object_unref(part);
        g_object_unref(index);
    } else if (op == "invoke") {
        bool command_is_text = false;
        std::string command = property_text(message, "command", &command_is_text);
        if (!command_is_text) {
            reply->fail("Command name must be text");
        } else if (!args_missing && !args_object) {
            reply->fail("Arguments of " + command + " must be an object");
        } else {
            Request request = request_from_script(command, args_missing ? nullptr : args, staged, &staged_);
            if (auto fault = put_back_photos(request, kept_)) {
                reply->fail(*fault);
                g_object_unref(staged);
                g_object_unref(args);
                return true;
            }
            auto started = std::chrono::steady_clock::now();
            Result result = dispatch(store_, native_.allowed_paths(), request);
            if (options_.on_command) {
                std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
                options_.on_command(command, took.count());
            }
            request = Request{};  // the document is no longer needed while the answer is built
            reply->result(std::move(result), answers_);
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
    } else if ((op == "writeTextFile" || op == "openUrl" || op == "keepText") && !args_object) {
        reply->fail(op + ": arguments missing");
    } else if (op == "writeTextFile") {
        bool path_text = false, text_text = false;
        std::string path = property_text(args, "path", &path_text, staged, &staged_);
        std::string text = property_text(args, "text", &text_text, staged, &staged_);
        if (!path_text) reply->fail("writeTextFile: path must be text");
        else if (!text_text) reply->fail("writeTextFile: text must be text");
        else {
            Result r = native_.write_text_file(path, text);
            r.ok ? reply->ok_null() : reply->fail(r.text);
        }
    } else if (op == "keepText") {
        bool name_text = false, text_text = false;
        std::string name = property_text(args, "name", &name_text);
        std::string text = property_text(args, "text", &text_text, staged, &staged_);
        if (!name_text || !text_text) reply->fail("keepText: name and text must be text");
        else if (!kept_.keep(name, text)) reply->fail("keepText: not a name the page makes");
        else reply->ok_null();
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
    g_object_unref(staged);
    g_object_unref(args);
    return true;
}

}  // namespace brassnote
