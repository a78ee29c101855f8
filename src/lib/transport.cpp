// The bridge's transport: the page's values read, long texts in parts, answers, kept photos.
#include "transport.h"

#include <algorithm>
#include <iterator>

#include "json_check.h"

namespace brassnote {

namespace {

using BytesPtr = Owned<GBytes, g_bytes_unref>;

// Appends `value` (a string) to `out` as UTF-8, whole (also past a NUL character).
void append_utf8(JSCValue* value, std::string& out) {
    BytesPtr bytes(jsc_value_to_string_as_bytes(value));
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // The first piece reserves what it needs. Later ones double the room, so a text arriving in
    // many parts is not copied anew for each, and text_padding bytes of capacity stay spare behind
    // it: 3 MB held plus 1 MB new reserves 8 MB and the padding.
    if (out.empty()) reserve_text(out, size);
    else if (out.capacity() < out.size() + size + text_padding) out.reserve(2 * (out.size() + size) + text_padding);
    // GLib gives a null pointer for empty bytes, which append must not be handed.
    out.append(data ? data : "", size);
}

}  // namespace

// The caller owns the value. A property that does not exist comes back as undefined, not as an
// empty pointer, and has_value relies on that.
ValuePtr property(JSCValue* object, const char* name) {
    return ValuePtr(jsc_value_object_get_property(object, name));
}

// A JavaScript array is an object too, so it has to be ruled out separately.
bool is_plain_object(JSCValue* value) { return jsc_value_is_object(value) && !jsc_value_is_array(value); }

bool is_missing(JSCValue* value) { return jsc_value_is_undefined(value) || jsc_value_is_null(value); }

// Does not check the type: a number would be turned into its text. Callers test for a string
// first.
std::string value_text(JSCValue* value) {
    std::string out;
    append_utf8(value, out);
    return out;
}

// A text comes either directly in `object` or, when it was sent in parts, from `texts` under the
// key that `staged` gives for the same property. `is_text` tells an empty text from one that is
// missing or of another type, as both return an empty string.
std::string property_text(JSCValue* object, const char* name, bool* is_text, JSCValue* staged,
                          StagedTexts* texts) {
    *is_text = false;
    std::string out;
    // Once `staged` names the property it alone decides. A key that is no string, or that is no
    // longer held, gives no text rather than falling back to the value in `object`.
    if (staged && texts && jsc_value_is_object(staged) && jsc_value_object_has_property(staged, name)) {
        ValuePtr key = property(staged, name);
        // The text is moved, not copied, so a second read of the same key finds nothing.
        if (jsc_value_is_string(key.get())) *is_text = texts->move_out(value_text(key.get()), out);
        return out;
    }
    if (!jsc_value_is_object(object)) return out;
    ValuePtr value = property(object, name);
    *is_text = jsc_value_is_string(value.get());
    if (*is_text) out = value_text(value.get());
    return out;
}

// null counts as a value here; only undefined does not. A photoMark of null therefore reaches the
// type check in file_request and is refused there.
bool has_value(JSCValue* object, const char* name) { return !jsc_value_is_undefined(property(object, name).get()); }

int list_length(JSCValue* list) { return jsc_value_to_int32(property(list, "length").get()); }

// Cuts the text into parts of at most long_answer bytes and notes only where each one ends; the
// text itself stays in one piece until the page has fetched it all through part_of.
std::string LongAnswers::put(std::string text, std::size_t& parts) {
    Answer answer{std::to_string(++next_), std::move(text), {}, {}, 0};
    const std::string& t = answer.text;
    for (std::size_t at = 0; at < t.size();) {
        // A cut must not fall inside a UTF-8 character. If the byte at the cut is a continuation
        // byte (10xxxxxx), the end moves back, by two for the last byte of a three-byte character.
        // Stopping at at + 1 keeps the loop moving forward even on malformed text.
        std::size_t end = std::min(at + long_answer, t.size());
        // Back to the start of a character: each part converts on its own.
        while (end > at + 1 && end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
        answer.ends.push_back(end);
        at = end;
    }
    parts = answer.ends.size();
    answer.taken.assign(parts, false);
    // `t` refers to the text inside `answer`, so it must not be used after this move.
    answers_.push_back(std::move(answer));
    return answers_.back().name;
}

ValuePtr LongAnswers::part_of(JSCContext* context, const std::string& name, double index) {
    // The index is a number from the page. It is compared as a double before any cast, because
    // casting a negative or too large double is undefined. NaN fails the range test and 1.5 the
    // whole-number test. A refusal is an empty pointer, which answer_part turns into a failure.
    auto found = std::find_if(answers_.begin(), answers_.end(), [&](const Answer& a) { return a.name == name; });
    if (found == answers_.end() || !(index >= 0 && index < static_cast<double>(found->ends.size())) ||
        index != static_cast<double>(static_cast<std::size_t>(index)))
        return {};
    const auto i = static_cast<std::size_t>(index);
    const std::size_t start = i == 0 ? 0 : found->ends[i - 1];
    // These bytes point into the stored answer without copying, so the script string has to be
    // made before the answer can be erased below.
    BytesPtr bytes(g_bytes_new_static(found->text.data() + start, found->ends[i] - start));
    ValuePtr part(jsc_value_new_string_from_bytes(context, bytes.get()));
    // Each part counts once, however often it is asked for. With two parts, asking for 0, 0 and 1
    // counts 1, 1 and 2, so the answer goes only when both have been fetched.
    if (!found->taken[i]) {
        found->taken[i] = true;
        ++found->taken_count;
    }
    if (found->taken_count == found->ends.size()) answers_.erase(found);
    return part;
}

// At most 4 unfinished or unused texts are held, which bounds what a page can leave behind by
// starting texts and not using them.
bool StagedTexts::append(const std::string& name, JSCValue* part, bool first, std::size_t size_hint) {
    constexpr std::size_t kept = 4;
    auto found = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return t.first == name; });
    if (first) {
        // The old text of the same name goes before the limit is applied, so starting a text again
        // does not push out another one.
        if (found != texts_.end()) texts_.erase(found);
        while (texts_.size() >= kept) texts_.pop_front();
        texts_.emplace_back(name, std::string());
        reserve_text(texts_.back().second, size_hint);
        // `found` may point to the entry just erased or to the end, so it is set to the new one.
        found = std::prev(texts_.end());
    }
    // A later part whose text was never started, was pushed out or was already used is refused;
    // starting a text here would lose its beginning.
    if (found == texts_.end()) return false;
    append_utf8(part, found->second);
    return true;
}

void StagedTexts::clear() { texts_.clear(); }

bool StagedTexts::move_out(const std::string& name, std::string& text) {
    auto found = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return t.first == name; });
    if (found == texts_.end()) return false;
    text = std::move(found->second);
    texts_.erase(found);
    return true;
}

// Sorts the arguments into two groups: texts with their content, and the names alone of those that
// are not text. The staged texts come second and override the first pass, and a name is never left
// in both groups.
Request request_from_script(const std::string& command, JSCValue* args, JSCValue* staged, StagedTexts* texts) {
    Request request;
    request.command = command;
    if (args && is_plain_object(args)) {
        gchar** names = jsc_value_object_enumerate_properties(args);
        // The engine gives a null list for an object without properties, hence the test of
        // `names`; g_strfreev accepts null as well.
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
            if (jsc_value_is_string(key.get()) && texts && texts->move_out(value_text(key.get()), text)) {
                request.non_text_args.erase(*name);
                // insert_or_assign, because emplace would keep a value that the first pass had
                // already stored under this name.
                request.args.insert_or_assign(*name, std::move(text));
            } else {
                // A staged text that is not held any more is recorded as an argument that is not
                // text, so the command does not run on whatever `args` had in its place.
                request.args.erase(*name);
                request.non_text_args.insert(*name);
            }
        }
        g_strfreev(names);
    }
    return request;
}

// Holds its own reference to the reply, so it can still be answered after the message handler has
// returned.
Reply::Reply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(ref_object(context)) {}

void Reply::ok(JSCValue* value) { send(true, {{"value", value}}); }

// A text over long_answer is stored, and the page gets only its name and the number of parts,
// which it then fetches one by one through answer_part. Such a text always has at least two parts.
void Reply::ok_text(std::string text, LongAnswers& answers) {
    if (text.size() <= long_answer) return ok_text(std::move(text));
    std::size_t parts = 0;
    const std::string name = answers.put(std::move(text), parts);
    ValuePtr named(jsc_value_new_string(context_.get(), name.c_str()));
    ValuePtr count(jsc_value_new_number(context_.get(), static_cast<double>(parts)));
    send(true, {{"answer", named.get()}, {"parts", count.get()}});
}

void Reply::ok_text(std::string text) {
    // Whole, also past a NUL character (a long answer goes by parts just the same).
    BytesPtr bytes(g_bytes_new_static(text.data(), text.size()));
    ValuePtr value(jsc_value_new_string_from_bytes(context_.get(), bytes.get()));
    // The bytes point into `text`, so they are let go before its storage is.
    bytes.reset();
    // Swapping with an empty string frees the memory, where clear() would keep the capacity.
    std::string().swap(text);  // the engine has its own copy now
    ok(value.get());
}

// The temporary ValuePtr lives until the end of the whole statement, so the pointer stays valid
// throughout ok().
void Reply::ok_null() { ok(ValuePtr(jsc_value_new_null(context_.get())).get()); }

void Reply::fail(const std::string& text) {
    ValuePtr error(jsc_value_new_string(context_.get(), text.c_str()));
    send(false, {{"error", error.get()}});
}

void Reply::result(Result r, LongAnswers& answers) { r.ok ? ok_text(std::move(r.text), answers) : fail(r.text); }

// Failures go out here as ordinary values too, with ok set to false, so the page tells them apart
// by that field. The field values are only borrowed; the callers keep ownership.
void Reply::send(bool ok, std::initializer_list<std::pair<const char*, JSCValue*>> fields) {
    ValuePtr answer(jsc_value_new_object(context_.get(), nullptr, nullptr));
    ValuePtr flag(jsc_value_new_boolean(context_.get(), ok));
    jsc_value_object_set_property(answer.get(), "ok", flag.get());
    for (const auto& [name, value] : fields) jsc_value_object_set_property(answer.get(), name, value);
    webkit_script_message_reply_return_value(reply_.get(), answer.get());
}

void Transport::part(JSCValue* message, Reply& reply) {
    bool name_text = false;
    const std::string name = property_text(message, "id", &name_text);
    ValuePtr part = property(message, "text");
    ValuePtr first = property(message, "first");
    ValuePtr size = property(message, "size");
    // The size only helps to reserve memory, so a missing or odd one is no error. A value that is
    // not above 0 and below 1e10, NaN included, becomes 0 before the cast.
    const double hint = jsc_value_is_number(size.get()) ? jsc_value_to_double(size.get()) : 0;
    if (!name_text || !jsc_value_is_string(part.get()) || !jsc_value_is_boolean(first.get())) {
        reply.fail("Malformed part of a long text");
    } else if (!staged_.append(name, part.get(), jsc_value_to_boolean(first.get()),
                               hint > 0 && hint < 1e10 ? static_cast<std::size_t>(hint) : 0)) {
        reply.fail("Part of a long text that the host does not hold");
    } else {
        reply.ok_null();
    }
}

void Transport::answer_part(JSCValue* message, Reply& reply) {
    bool name_text = false;
    const std::string name = property_text(message, "answer", &name_text);
    ValuePtr index = property(message, "index");
    ValuePtr part;
    if (name_text && jsc_value_is_number(index.get()))
        part = answers_.part_of(reply.context(), name, jsc_value_to_double(index.get()));
    if (part) reply.ok(part.get());
    else reply.fail("The host's answer went missing");
}

// Only the text may come in parts; the name has to be in `args` itself. A staged text is used up
// here even if the name is then refused.
void Transport::keep_text(JSCValue* args, JSCValue* staged, Reply& reply) {
    bool name_text = false, text_text = false;
    std::string name = property_text(args, "name", &name_text);
    std::string text = property_text(args, "text", &text_text, staged, &staged_);
    if (!name_text || !text_text) reply.fail("keepText: name and text must be text");
    else if (!kept_.keep(name, text)) reply.fail("keepText: not a name the page makes");
    else reply.ok_null();
}

// Each message costs the two processes a round trip, and one much larger than about 1 MB
// costs them fresh copies: the page asks again for the names that did not fit.
void Transport::kept_texts(JSCValue* args, Reply& reply) {
    constexpr int max_names = 64;
    ValuePtr names = property(args, "names");
    // The array test comes before the length, so an object that merely has a "length" is not taken
    // for a list. A count of 0 then fails the range test.
    const int count = jsc_value_is_array(names.get()) ? list_length(names.get()) : 0;
    if (count < 1 || count > max_names)
        return reply.fail("keptTexts: names must be a list of 1 to " + std::to_string(max_names) + " names");
    JSCContext* context = reply.context();
    Owned<GPtrArray, g_ptr_array_unref> texts(g_ptr_array_new_with_free_func(g_object_unref));
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        ValuePtr name(jsc_value_object_get_property_at_index(names.get(), i));
        auto text = jsc_value_is_string(name.get()) ? kept_.text_of(value_text(name.get())) : std::nullopt;
        // One name that is not held fails the whole request, and the texts gathered so far are
        // released with the array.
        if (!text) return reply.fail("keptTexts: the host does not hold that text");
        // The first text goes in whatever its size, or a page asking for one large text would
        // never get it. After that, texts of 0.6, 0.3 and 0.2 times long_answer send two, as the
        // third would make 1.1. The answer keeps the order of the names, so its length tells the
        // page where to go on.
        if (i > 0 && size + text->size() > long_answer) break;
        size += text->size();
        BytesPtr bytes(g_bytes_new_static(text->data(), text->size()));
        g_ptr_array_add(texts.get(), jsc_value_new_string_from_bytes(context, bytes.get()));
    }
    reply.ok(ValuePtr(jsc_value_new_array_from_garray(context, texts.get())).get());
}

// Returns the reason for a refusal, or nothing when `request` is ready to run.
std::optional<std::string> Transport::command_request(JSCValue* message, JSCValue* args, JSCValue* staged,
                                                      Request& request) {
    bool command_is_text = false;
    const std::string command = property_text(message, "command", &command_is_text);
    const bool args_missing = is_missing(args);
    if (!command_is_text) return "Command name must be text";
    if (!args_missing && !is_plain_object(args)) return "Arguments of " + command + " must be an object";
    // Comes after both checks because it takes the staged texts out: a malformed message leaves
    // them where they are.
    request = request_from_script(command, args_missing ? nullptr : args, staged, &staged_);
    return put_back_photos(request, kept_);
}

void Transport::answer_command(Request&& request, Result result, Reply& reply) {
    // Must run before the request is emptied, since it works on both the request and the result.
    hold_back_photos(request, result, kept_);
    request = Request{};  // the document is no longer needed while the answer is built
    reply.result(std::move(result), answers_);
}

std::optional<std::string> Transport::file_request(JSCValue* args, JSCValue* staged, std::string& path,
                                                   std::string& text) {
    bool path_text = false, text_text = false, mark_text = false;
    // Path and text are both taken before either is checked, so a refused request still uses up
    // their staged texts. The caller must look at the returned fault before using `path` or
    // `text`.
    path = property_text(args, "path", &path_text, staged, &staged_);
    text = property_text(args, "text", &text_text, staged, &staged_);
    if (!path_text) return "writeTextFile: path must be text";
    if (!text_text) return "writeTextFile: text must be text";
    if (!has_value(args, "photoMark")) return std::nullopt;
    const std::string mark = property_text(args, "photoMark", &mark_text);
    if (!mark_text) return "writeTextFile: photoMark must be text";
    // Built in a second string, so `text` is replaced only when putting the photos back has
    // succeeded.
    std::string whole;
    if (auto fault = kept_.put_back(text, mark, whole, false)) return "Failed to write file: " + *fault;
    text = std::move(whole);
    return std::nullopt;
}

// Drops the half-sent texts and the unfetched answers. What kept_ holds stays, so the page can
// still ask for it.
void Transport::clear() {
    staged_.clear();
    answers_.clear();
}

}  // namespace brassnote
