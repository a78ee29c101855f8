// The command table: command name -> store operation, and the request checks.
#include "commands.h"

#include <glib.h>

#include <exception>
#include <new>

namespace brassnote {
namespace {

// One entry of the command table: its name, its one text argument (or none), whether that
// argument is a file path, and the store operation that carries it out.
struct Command {
    const char* name;
    const char* argument;  // nullptr: the command takes no argument
    bool is_path;          // the argument names a file: only paths a dialog returned
    Result (*run)(Store& store, const std::string& argument);
};

const Command command_table[] = {
    {"load_app_data", nullptr, false, [](Store& s, const std::string&) { return s.load_app_data(); }},
    {"save_app_data", "data", false, [](Store& s, const std::string& a) { return s.save_app_data(a); }},
    {"get_data_location", nullptr, false, [](Store& s, const std::string&) { return s.get_data_location(); }},
    {"export_data", "path", true, [](Store& s, const std::string& a) { return s.export_data(a); }},
    {"import_data", "path", true, [](Store& s, const std::string& a) { return s.import_data(a); }},
    // The data file was changed outside: the user keeps the page's document over it, or
    // loads it after keeping the page's document.
    {"keep_outside_copy", nullptr, false, [](Store& s, const std::string&) { return s.keep_outside_copy(); }},
    {"keep_unsaved_copy", "data", false, [](Store& s, const std::string& a) { return s.keep_unsaved_copy(a); }},
    // Another computer's version, brought by a folder-sync tool, to merge; and keeping it
    // once merged.
    {"read_sync_version", nullptr, false, [](Store& s, const std::string&) { return s.read_sync_version(); }},
    {"keep_sync_version", nullptr, false, [](Store& s, const std::string&) { return s.keep_sync_version(); }},
};

// A text from the request as it may be echoed in a message: valid UTF-8, at most
// `max_chars` characters (a page could send megabytes as a command name).
std::string echo(const std::string& name, glong max_chars = 64) {
    gchar* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
    std::string text(valid);
    if (g_utf8_strlen(valid, -1) > max_chars) {
        text.assign(valid, g_utf8_offset_to_pointer(valid, max_chars) - valid);
        text += "…";
    }
    g_free(valid);
    return text;
}

}  // namespace

Result dispatch(Store& store, const AllowedPaths& allowed, const Request& request) {
    const Command* command = nullptr;
    for (const Command& c : command_table)
        if (request.command == c.name) command = &c;
    if (!command) return Result::failure("Unknown command: " + echo(request.command));

    static const std::string no_argument;
    const std::string* value = &no_argument;
    if (command->argument) {
        std::string argument = command->argument;
        if (request.non_text_args.count(argument))
            return Result::failure("Argument '" + argument + "' of " + command->name + " must be text");
        auto found = request.args.find(argument);
        if (found == request.args.end())
            return Result::failure("Missing argument '" + argument + "' for " + command->name);
        value = &found->second;  // other arguments are ignored
        // A path longer than any the system takes is echoed cut short.
        if (command->is_path && !allowed.permits_file(*value))
            return Result::failure("Path not allowed: " + echo(*value, 4096));
    }
    // Errors travel as values: nothing thrown below (out of memory, say) reaches the caller.
    try {
        return command->run(store, *value);
    } catch (const std::bad_alloc&) {
        return Result::failure(std::string("Not enough memory to run ") + command->name);
    } catch (const std::exception& e) {
        return Result::failure(std::string(command->name) + " failed: " + e.what());
    }
}

}  // namespace brassnote
