// The page's zoom steps and the file that keeps the level.
#include "page_zoom.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "owned.h"

namespace brassnote {

namespace {

constexpr const char* group = "view";
constexpr const char* key = "zoom";
// The steps browsers offer, so that each press changes the size by about a tenth to a fifth.
constexpr std::array<double, 13> steps = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Levels this close count as the same step (a level read back from text).
constexpr double same = 0.001;

using KeyFilePtr = Owned<GKeyFile, g_key_file_unref>;

double read_level(const std::string& file) {
    if (file.empty()) return 1.0;
    KeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_NONE, nullptr)) return 1.0;
    GError* error = nullptr;
    double level = g_key_file_get_double(keys.get(), group, key, &error);
    if (error) {
        g_error_free(error);
        return 1.0;
    }
    if (!std::isfinite(level)) return 1.0;
    return std::clamp(level, PageZoom::smallest, PageZoom::largest);
}

}  // namespace

PageZoom::PageZoom(std::string file) : file_(std::move(file)), level_(read_level(file_)) {}

PageZoom PageZoom::for_current_user() {
    GCharPtr file(g_build_filename(g_get_user_config_dir(), "com.brassnote.Brassnote", "view.ini", nullptr));
    return PageZoom(file.get());
}

double PageZoom::zoom_in() {
    auto next = std::find_if(steps.begin(), steps.end(), [this](double s) { return s > level_ + same; });
    return keep(next == steps.end() ? largest : *next);
}

double PageZoom::zoom_out() {
    auto next = std::find_if(steps.rbegin(), steps.rend(), [this](double s) { return s < level_ - same; });
    return keep(next == steps.rend() ? smallest : *next);
}

double PageZoom::reset() { return keep(1.0); }

double PageZoom::keep(double level) {
    level_ = level;
    if (file_.empty()) return level_;
    KeyFilePtr keys(g_key_file_new());
    char text_level[G_ASCII_DTOSTR_BUF_SIZE];
    g_key_file_set_string(keys.get(), group, key, g_ascii_formatd(text_level, sizeof text_level, "%.2f", level_));
    gsize size = 0;
    GCharPtr text(g_key_file_to_data(keys.get(), &size, nullptr));
    // Only a convenience: a folder that cannot be written keeps the level for this run.
    GCharPtr dir(g_path_get_dirname(file_.c_str()));
    g_mkdir_with_parents(dir.get(), 0700);
    g_file_set_contents(file_.c_str(), text.get(), static_cast<gssize>(size), nullptr);
    return level_;
}

}  // namespace brassnote
