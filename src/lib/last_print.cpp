// What the print dialog starts from.
#include "last_print.h"

#include <utility>

namespace brassnote {

namespace {

// The kind of dialog, as LastFolders names it.
constexpr const char* folder_kind = "print";

// The file format of the last print to a file: the dialog does not always name it, but the file
// it wrote ends in it. PDF when neither tells.
std::string file_format(GtkPrintSettings* settings) {
    const char* format = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
    if (format && *format) return format;
    const std::string path = LastPrint::output_path(settings);
    for (const char* known : {"pdf", "ps", "svg"})
        if (g_str_has_suffix(path.c_str(), (std::string(".") + known).c_str())) return known;
    return "pdf";
}

}  // namespace

LastPrint::LastPrint(std::string file, LastFolders& folders) : file_(std::move(file)), folders_(folders) {
    // Only a convenience: a missing or unreadable file starts from GTK's defaults.
    if (!file_.empty() && g_file_test(file_.c_str(), G_FILE_TEST_IS_REGULAR))
        last_.reset(gtk_print_settings_new_from_file(file_.c_str(), nullptr));
}

std::string LastPrint::file_for_current_user() {
    GCharPtr file(g_build_filename(g_get_user_config_dir(), "com.brassnote.Brassnote", "print-settings.ini", nullptr));
    return file.get();
}

GObjectPtr<GtkPrintSettings> LastPrint::settings_for(const std::string& name) const {
    GObjectPtr<GtkPrintSettings> settings(last_ ? gtk_print_settings_copy(last_.get()) : gtk_print_settings_new());
    GtkPrintSettings* s = settings.get();
    // What was chosen for one printout (some pages, several copies) is not for the next one:
    // a sheet of labels printed twice by surprise is a sheet lost.
    gtk_print_settings_set_print_pages(s, GTK_PRINT_PAGES_ALL);
    gtk_print_settings_unset(s, GTK_PRINT_SETTINGS_PAGE_RANGES);
    gtk_print_settings_set_n_copies(s, 1);

    const std::string extension = file_format(s);
    GCharPtr path(g_build_filename(folders_.start_for(folder_kind).c_str(), (name + "." + extension).c_str(), nullptr));
    GCharPtr uri(g_filename_to_uri(path.get(), nullptr, nullptr));
    if (uri) gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, extension.c_str());
    return settings;
}

std::string LastPrint::output_path(GtkPrintSettings* settings) {
    const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    GCharPtr path(uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr);
    return path ? path.get() : "";
}

void LastPrint::remember(GtkPrintSettings* settings) {
    last_.reset(gtk_print_settings_copy(settings));
    // A print to a file names the folder for the next one; a printer keeps the folder offered.
    const std::string path = output_path(settings);
    if (!path.empty()) folders_.remember(folder_kind, path);
    if (file_.empty()) return;
    GCharPtr dir(g_path_get_dirname(file_.c_str()));
    g_mkdir_with_parents(dir.get(), 0700);
    gtk_print_settings_to_file(last_.get(), file_.c_str(), nullptr);
}

}  // namespace brassnote
