// The folders file dialogs start in.
#include "last_folders.h"

#include <glib.h>

#include <utility>

#include "owned.h"

namespace brassnote {

namespace {

// Keeps one folder for each kind of file dialog, held in memory as the whole text of a key file.
// The constructor reads the file once, start_for looks a kind up in that text, and remember
// changes one key and writes the text back. The file is not read again, so remember overwrites
// whatever another process wrote to it meanwhile.
constexpr const char* group = "folders";

using KeyFilePtr = Owned<GKeyFile, g_key_file_unref>;

KeyFilePtr parse(const std::string& text) {
    KeyFilePtr keys(g_key_file_new());
    // The result is not checked: empty or broken text still leaves a key file that lookups and
    // changes can use.
    g_key_file_load_from_data(keys.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr);
    return keys;
}

bool is_folder(const char* path) { return path && *path && g_file_test(path, G_FILE_TEST_IS_DIR); }

}  // namespace

LastFolders::LastFolders(std::string file) : file_(std::move(file)) {
    gchar* text = nullptr;
    gsize size = 0;
    if (!file_.empty() && g_file_get_contents(file_.c_str(), &text, &size, nullptr)) remembered_.assign(text, size);
    g_free(text);
}

LastFolders LastFolders::for_current_user() {
    GCharPtr file(g_build_filename(g_get_user_config_dir(), "com.brassnote.Brassnote", "folders.ini", nullptr));
    return LastFolders(file.get());
}

std::string LastFolders::start_for(const std::string& kind) const {
    KeyFilePtr keys = parse(remembered_);
    GCharPtr last(g_key_file_get_string(keys.get(), group, kind.c_str(), nullptr));
    // A kind not yet remembered gives null, and a folder deleted since fails the test; both go on
    // to Documents.
    if (is_folder(last.get())) return last.get();
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    if (is_folder(documents)) return documents;
    return g_get_home_dir();
}

void LastFolders::remember(const std::string& kind, const std::string& chosen) {
    // Choosing /data/labels/a.pdf stores /data/labels.
    GCharPtr folder(g_path_get_dirname(chosen.c_str()));
    KeyFilePtr keys = parse(remembered_);
    g_key_file_set_string(keys.get(), group, kind.c_str(), folder.get());
    gsize size = 0;
    GCharPtr text(g_key_file_to_data(keys.get(), &size, nullptr));
    remembered_.assign(text.get(), size);
    if (file_.empty()) return;
    // Only a convenience: a folder that cannot be written keeps it for this run.
    GCharPtr dir(g_path_get_dirname(file_.c_str()));
    g_mkdir_with_parents(dir.get(), 0700);
    g_file_set_contents(file_.c_str(), remembered_.data(), static_cast<gssize>(remembered_.size()), nullptr);
}

}  // namespace brassnote
