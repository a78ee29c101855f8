// Native services offered to the page: the save dialog and the paths it allows, writing a
// text file, the URL opener, confirm/prompt/alert dialogs, downloads, printing and print
// windows, and which addresses a web view may show.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "allowed_paths.h"
#include "app.h"
#include "result.h"

namespace brassnote {

inline constexpr const char* app_scheme = "brassnote";
inline constexpr const char* start_address = "brassnote://app/index.html";
inline constexpr const char* start_origin = "brassnote://app/";

// How a web view treats an address it is asked to show.
enum class AddressKind {
    app,       // the app's own scheme, or a blob of its origin
    blank,     // about:blank / about:srcdoc (print windows)
    external,  // http, https, mailto: for the system browser
    refused,   // anything else
};
AddressKind classify_address(std::string_view uri);

// A download's file name reduced to a plain base name ("download" when nothing is left).
std::string safe_download_name(std::string_view suggested);

// The n-th candidate for a file name: "name.ext" for 0, then "name (1).ext", "name (2).ext"...
std::string numbered_name(const std::string& name, int n);

// Where downloads go: the user's download folder, else ~/Downloads, else the working folder.
std::string downloads_folder();

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
};

struct SaveDialogRequest {
    std::string default_path;
    std::vector<FileFilter> filters;
};

class NativeServices {
public:
    explicit NativeServices(const HostOptions& options);
    NativeServices(const NativeServices&) = delete;
    NativeServices& operator=(const NativeServices&) = delete;

    void set_main_window(GtkWindow* window) { main_window_ = window; }
    void set_main_view(WebKitWebView* view) { main_view_ = view; }

    // Answers with the chosen path, or nothing when cancelled. The path is allowed for
    // writing before `done` runs.
    void save_file_dialog(const SaveDialogRequest& request,
                          std::function<void(std::optional<std::string>)> done);
    Result write_text_file(const std::string& path, std::string_view text);
    Result open_url(const std::string& url);
    // The paths that dialogs of this run returned; an open-file chooser adds its answers too.
    AllowedPaths& allowed_paths() { return allowed_; }

    // Script dialogs, printing, new windows and the navigation policy of a web view.
    void attach_to_view(WebKitWebView* view);
    // Page downloads of the context's views.
    void attach_to_context(WebKitWebContext* context);

    void log_event(const std::string& line);

    // Signal handlers (public so that the C callbacks can reach them).
    bool on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type);
    bool on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog);
    bool on_print(WebKitWebView* view, WebKitPrintOperation* operation);
    GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action);
    bool on_decide_destination(WebKitDownload* download, const char* suggested_name);
    void answer_next_dialog(GtkDialog* dialog);

private:
    const HostOptions& options_;
    GtkWindow* main_window_ = nullptr;
    WebKitWebView* main_view_ = nullptr;
    AllowedPaths allowed_;
    std::deque<std::string> save_answers_;
    std::deque<std::string> dialog_answers_;
    int prints_ = 0;
};

}  // namespace brassnote
