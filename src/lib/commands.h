// The command table: command name -> store operation, with every request checked in one place.
#pragma once
#include <map>
#include <set>
#include <optional>
#include <string>

#include "allowed_paths.h"
#include "result.h"
#include "store.h"

namespace brassnote {

// A request from the page: a command name and its named arguments. An argument that is
// present but not text is recorded in `non_text_args` by the bridge (its value is dropped).
struct Request {
    std::string command;
    std::map<std::string, std::string> args;
    std::set<std::string> non_text_args;
};

// Checks the request (command known, required arguments present and text, a path one that
// `allowed` permits) and runs it. Unknown commands, bad arguments and paths that no dialog
// of this run returned are rejected without touching the store.
Result dispatch(Store& store, const AllowedPaths& allowed, const Request& request);

}  // namespace brassnote
