// The test host's record of what the native services did: one line per dialog shown,
// address opened, page printed and file downloaded. Off (an empty path) in the program.
#pragma once
#include <string>
#include <utility>

namespace brassnote {

class EventLog {
public:
    explicit EventLog(std::string path) : path_(std::move(path)) {}
    // Appends `line` and a line break; nothing when the log is off.
    void write(const std::string& line) const;

private:
    std::string path_;
};

}  // namespace brassnote
