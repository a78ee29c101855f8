// How requests and answers cross between the page's hostApi (host_api.js) and the host:
// reading the page's JavaScript values, long texts the page sends ahead in parts, long answers
// the page takes in parts, the answer itself, and the photos the host keeps for the page (the
// host side of the photo hand-over: kept_texts.h; the page side: photoHandover in
// page/scripts/core/photo-handover.js). The bridge (bridge.cpp) checks who asks and which
// operation; everything about the shape of the messages is here.
// pkg-config: webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "kept_texts.h"
#include "owned.h"
#include "result.h"

namespace brassnote {

using ValuePtr = GObjectPtr<JSCValue>;

// Answers longer than this (in bytes) go to the page in parts, and a batch of kept texts
// stops at about this size.
constexpr std::size_t long_answer = 1 << 20;

// Long texts the page sends ahead in parts, under names it chooses, until a request takes
// them. Only the few most recent are kept: a page that stopped half-way (reloaded, say)
// leaves nothing behind for long.
class StagedTexts {
public:
    // Appends a part (a string value) to the text `name`; the first part starts it anew,
    // with room for about `size_hint` bytes. False when `name` was not started or is gone.
    bool append(const std::string& name, JSCValue* part, bool first, std::size_t size_hint);
    // Moves the text `name` out into `text` (it is no longer held); false when there is none
    // by that name.
    bool move_out(const std::string& name, std::string& text);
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
    ValuePtr part_of(JSCContext* context, const std::string& name, double index);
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

// Reading the page's values.
ValuePtr property(JSCValue* object, const char* name);
bool is_plain_object(JSCValue* value);
bool is_missing(JSCValue* value);                     // undefined or null
bool has_value(JSCValue* object, const char* name);  // anything but undefined
// The length of a list, measured before it is walked: a list of length 1e8 (holes, mostly)
// would hold the host for minutes.
int list_length(JSCValue* list);
// A string value as UTF-8, whole (also past a NUL character), with room to spare for the
// JSON check.
std::string value_text(JSCValue* value);
// A text argument of a request: a string in `object`, or a long text sent ahead that
// `staged` ({argument: name}) names; anything else is "not text".
std::string property_text(JSCValue* object, const char* name, bool* is_text, JSCValue* staged = nullptr,
                          StagedTexts* texts = nullptr);

// Turns the `args` object of a request from the page into a request for the command
// table: text values become arguments, any other value is recorded by name in
// `non_text_args`. `staged` ({argument: name}) names long texts sent ahead: one found in
// `texts` is a text argument, any other entry is not text. `args` and `staged` may be null.
Request request_from_script(const std::string& command, JSCValue* args, JSCValue* staged = nullptr,
                            StagedTexts* texts = nullptr);

// Answers the page once: {ok: true, value}, {ok: true, answer, parts} for a long text, or
// {ok: false, error}, so that a rejection reaches the page as plain text, never as an Error.
// Holds the reply (and its context) while a dialog is open.
class Reply {
public:
    Reply(WebKitScriptMessageReply* reply, JSCContext* context);

    JSCContext* context() const { return context_.get(); }
    void ok(JSCValue* value);
    // A long text waits in `answers` for the page to take it part by part.
    void ok_text(std::string text, LongAnswers& answers);
    void ok_text(std::string text);
    void ok_null();
    void fail(const std::string& text);
    void result(Result r, LongAnswers& answers);

private:
    void send(bool ok, std::initializer_list<std::pair<const char*, JSCValue*>> fields);

    Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
    GObjectPtr<JSCContext> context_;
};

// What crosses for one page: texts sent ahead, answers not yet taken, and the photos the host
// keeps for the page. Each request the transport answers itself is one function here.
class Transport {
public:
    // A part of a long text sent ahead: {id, first, size, text}.
    void part(JSCValue* message, Reply& reply);
    // The page asks for a part of a long answer: {answer, index}.
    void answer_part(JSCValue* message, Reply& reply);
    // A text the host keeps for later saves (a photo): {name, text}.
    void keep_text(JSCValue* args, JSCValue* staged, Reply& reply);
    // Texts the host keeps, for the page to take back (the photos of a loaded document):
    // {names}. Answers as many of them as fit in about 1 MB (at least one), in their order.
    void kept_texts(JSCValue* args, Reply& reply);

    // The request for the command table that {command, args, staged} makes, with the photos
    // the page named put back into a saved document; or why it cannot be made.
    std::optional<std::string> command_request(JSCValue* message, JSCValue* args, JSCValue* staged,
                                               Request& request);
    // Answers a command's result: a loaded document names the photos the host now keeps, and
    // a long text goes in parts. The request is let go before the answer is built.
    void answer_command(Request&& request, Result result, Reply& reply);

    // The path and text of writeTextFile ({path, text, photoMark?}), with the photos put back
    // that the text names where a photo mark is given; or why it cannot be written.
    std::optional<std::string> file_request(JSCValue* args, JSCValue* staged, std::string& path,
                                            std::string& text);

    // A new document in the view: what the old one left half-sent or untaken goes.
    void clear();

private:
    StagedTexts staged_;
    LongAnswers answers_;
    KeptTexts kept_;
};

}  // namespace brassnote
