// The test host's record of what the native services did.
#include "event_log.h"

#include <fstream>

namespace brassnote {

void EventLog::write(const std::string& line) const {
    if (path_.empty()) return;
    std::ofstream out(path_, std::ios::app);
    out << line << '\n';
}

}  // namespace brassnote
