// The folder each kind of file dialog starts in: the one last used for that kind, else the
// Documents folder, else home. Kept between runs in a small file of the user's configuration
// ($XDG_CONFIG_HOME/com.brassnote.Brassnote/folders.ini), never in the data document.
// pkg-config: glib-2.0
#pragma once
#include <string>

namespace brassnote {

class LastFolders {
public:
    // `file` keeps the folders between runs; empty: for this run only.
    explicit LastFolders(std::string file);
    static LastFolders for_current_user();

    // The folder a dialog of kind `kind` (say "save json", "open image/*") starts in.
    std::string start_for(const std::string& kind) const;
    // `chosen` (a file) was picked in a dialog of kind `kind`: its folder is the next start.
    void remember(const std::string& kind, const std::string& chosen);

private:
    std::string file_;
    std::string remembered_;  // the key file's text: group "folders", one key per kind
};

}  // namespace brassnote
