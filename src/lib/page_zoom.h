// The page's zoom: fixed steps from 50 % to 300 %, one step in or out at a time, and the level
// kept between runs in a small file of the user's configuration
// ($XDG_CONFIG_HOME/com.brassnote.Brassnote/view.ini), never in the data document.
// pkg-config: glib-2.0
#pragma once
#include <string>

namespace brassnote {

class PageZoom {
public:
    static constexpr double smallest = 0.5;
    static constexpr double largest = 3.0;

    // `file` keeps the level between runs; empty: for this run only. A missing or unreadable
    // file, or a level that is not a number, starts at 100 %; one outside the range is brought
    // into it.
    explicit PageZoom(std::string file);
    static PageZoom for_current_user();

    double level() const { return level_; }
    // One step in (larger) or out (smaller), or back to 100 %; each keeps the new level and
    // returns it. A level between two steps (from an older file) goes to the next step.
    double zoom_in();
    double zoom_out();
    double reset();

private:
    double keep(double level);

    std::string file_;
    double level_ = 1.0;
};

}  // namespace brassnote
