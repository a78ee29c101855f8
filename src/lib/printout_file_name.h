// The file name a print to a file is offered, from the title of the document printed ("Range
// card - 6.5 Creedmoor 140gr - 2026-12-18"). Depends on GLib only.
// pkg-config: glib-2.0
#pragma once
#include <string>

namespace brassnote {

// `title` (may be null) as a file name without its extension: valid UTF-8, path separators and
// control characters made "-", no leading dots or spaces (neither hidden nor "..") and at most
// 200 bytes; "Brassnote" when nothing is left. It never names anything outside the folder it is
// put in.
std::string printout_file_name(const char* title);

}  // namespace brassnote
