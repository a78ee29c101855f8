// The file name a print to a file is offered.
#include "printout_file_name.h"

#include <glib.h>

#include "owned.h"

namespace brassnote {

namespace {

// Room for an extension and a " (2)" that a dialog may add, within the 255 bytes of a name.
constexpr std::size_t longest = 200;

}  // namespace

std::string printout_file_name(const char* title) {
    if (!title) return "Brassnote";
    GCharPtr valid(g_utf8_make_valid(title, -1));
    std::string name;
    for (const char* p = valid.get(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        name += c == '/' || c == '\\' || c < 0x20 || c == 0x7f ? '-' : *p;
    }
    const std::size_t start = name.find_first_not_of(". ");
    name = start == std::string::npos ? "" : name.substr(start);
    if (name.size() > longest) {
        // Cut before the character that would cross the limit, never inside one.
        const char* end = g_utf8_find_prev_char(name.c_str(), name.c_str() + longest + 1);
        name.resize(end ? static_cast<std::size_t>(end - name.c_str()) : 0);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.empty() ? "Brassnote" : name;
}

}  // namespace brassnote
