// What the print dialog starts from: the printer, or the file, chosen for the last print. Its
// settings are kept for the run and between runs, in a small file of the user's configuration
// ($XDG_CONFIG_HOME/com.brassnote.Brassnote/print-settings.ini, beside folders.ini); the folder
// last printed to is kept with the other last folders.
// pkg-config: gtk+-3.0
#pragma once
#include <gtk/gtk.h>

#include <string>

#include "last_folders.h"
#include "owned.h"

namespace brassnote {

class LastPrint {
public:
    // `file` keeps the settings between runs; empty: for this run only.
    LastPrint(std::string file, LastFolders& folders);
    static std::string file_for_current_user();

    // The settings a print dialog starts from for the printout `name` (a file name without its
    // extension, see printout_file_name): the last print's printer with its options, all pages
    // and one copy, and as the file to print to `name` in the last folder printed to, else in
    // Documents, else in the home folder, with the extension of the file format chosen last
    // (PDF at first).
    GObjectPtr<GtkPrintSettings> settings_for(const std::string& name) const;
    // The file `settings_for` names, as a path (what the test host reports).
    static std::string output_path(GtkPrintSettings* settings);

    // The user printed with `settings` (the print dialog's): the next print starts from them.
    void remember(GtkPrintSettings* settings);

private:
    std::string file_;
    LastFolders& folders_;
    GObjectPtr<GtkPrintSettings> last_;  // null before the first print
};

}  // namespace brassnote
