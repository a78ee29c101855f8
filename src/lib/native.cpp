#include "native.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace brassnote {

namespace {

bool starts_with(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

std::string lower_scheme(std::string_view uri) {
    const char* scheme = g_uri_peek_scheme(std::string(uri).c_str());
    if (!scheme) return {};
    return scheme;  // interned, already lower case
}

GtkWindow* toplevel_of(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    return gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

}  // namespace

AddressKind classify_address(std::string_view uri) {
    const std::string scheme = lower_scheme(uri);
    if (scheme == app_scheme) return AddressKind::app;
    // Downloads of in-memory files go through blob addresses of the app's own origin.
    if (starts_with(uri, "blob:brassnote://app/")) return AddressKind::app;
    if (uri == "about:blank" || uri == "about:srcdoc") return AddressKind::blank;
    if (scheme == "http" || scheme == "https" || scheme == "mailto") return AddressKind::external;
    return AddressKind::refused;
}

std::string safe_download_name(std::string_view suggested) {
    // Only the last component of whatever the page or server suggests.
    auto cut = suggested.find_last_of("/\\");
    if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);
    std::string name;
    for (unsigned char c : suggested)
        if (c >= 0x20 && c != 0x7f) name += static_cast<char>(c);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.empty() || name == "." || name == "..") return "download";
    // A name no folder accepts (over 255 bytes) keeps its extension and loses the middle.
    if (name.size() > 200) {
        auto dot = name.rfind('.');
        std::string ext = dot != std::string::npos && name.size() - dot <= 20 ? name.substr(dot) : "";
        name = name.substr(0, 200 - ext.size()) + ext;
        if (!g_utf8_validate(name.c_str(), -1, nullptr)) {
            gchar* valid = g_utf8_make_valid(name.c_str(), -1);
            name = valid;
            g_free(valid);
        }
    }
    return name;
}

std::string numbered_name(const std::string& name, int n) {
    if (n == 0) return name;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + " (" + std::to_string(n) + ")";
    return name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot);
}

std::string downloads_folder() {
    std::string folder;
    if (const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
        folder = special;
    else if (const char* home = g_get_home_dir(); home && *home)
        folder = std::string(home) + "/Downloads";
    if (!folder.empty() && g_mkdir_with_parents(folder.c_str(), 0755) == 0) return folder;
    gchar* cwd = g_get_current_dir();
    std::string out = cwd;
    g_free(cwd);
    return out;
}

NativeServices::NativeServices(const HostOptions& options)
    : options_(options),
      save_answers_(options.save_dialog_answers.begin(), options.save_dialog_answers.end()),
      dialog_answers_(options.dialog_answers.begin(), options.dialog_answers.end()) {}

void NativeServices::log_event(const std::string& line) {
    if (options_.event_log.empty()) return;
    std::ofstream out(options_.event_log, std::ios::app);
    out << line << '\n';
}

// ---- Save dialog --------------------------------------------------------------------

namespace {

struct SaveDialogCall {
    NativeServices* services;
    AllowedPaths* allowed;
    std::function<void(std::optional<std::string>)> done;
};

std::string describe_filters(const std::vector<FileFilter>& filters) {
    std::string out;
    for (const auto& f : filters) {
        if (!out.empty()) out += ';';
        out += f.name + ':';
        for (std::size_t i = 0; i < f.extensions.size(); ++i)
            out += (i ? "," : "") + f.extensions[i];
    }
    return out;
}

}  // namespace

void NativeServices::save_file_dialog(const SaveDialogRequest& request,
                                      std::function<void(std::optional<std::string>)> done) {
    if (options_.scripted_save_dialogs) {
        std::string answer;
        if (!save_answers_.empty()) {
            answer = save_answers_.front();
            save_answers_.pop_front();
        }
        log_event("save-dialog\t" + request.default_path + '\t' + describe_filters(request.filters) +
                  '\t' + (answer.empty() ? "(cancel)" : answer));
        if (answer.empty()) return done(std::nullopt);
        allowed_.add(answer);
        return done(answer);
    }

    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        "Save File", main_window_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    auto* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    if (!request.default_path.empty()) {
        gchar* base = g_path_get_basename(request.default_path.c_str());
        if (request.default_path.find('/') != std::string::npos) {
            gchar* folder = g_path_get_dirname(request.default_path.c_str());
            if (g_file_test(folder, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(files, folder);
            g_free(folder);
        }
        gtk_file_chooser_set_current_name(files, base);
        g_free(base);
    }
    for (const auto& f : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
        gtk_file_chooser_add_filter(files, filter);  // takes the floating reference
    }

    auto* call = new SaveDialogCall{this, &allowed_, std::move(done)};
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
        std::unique_ptr<SaveDialogCall> call(static_cast<SaveDialogCall*>(data));
        std::optional<std::string> chosen;
        if (response == GTK_RESPONSE_ACCEPT) {
            if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
                chosen = name;
                g_free(name);
                call->allowed->add(*chosen);
            }
        }
        g_object_unref(dialog);
        call->done(chosen);
    }), call);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// ---- Text files and addresses -------------------------------------------------------

Result NativeServices::write_text_file(const std::string& path, std::string_view text) {
    auto resolved = resolve_file_path(path);
    if (!resolved || !allowed_.contains(path)) return Result::failure("Path not allowed: " + path);
    // O_NOFOLLOW: a link placed at the chosen name must not redirect the write elsewhere.
    int fd = open(resolved->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Result::failure(std::string("Failed to write file: ") + std::strerror(errno));
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            close(fd);
            return Result::failure(std::string("Failed to write file: ") + std::strerror(err));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) return Result::failure(std::string("Failed to write file: ") + std::strerror(errno));
    return Result::success("");
}

Result NativeServices::open_url(const std::string& url) {
    if (classify_address(url) != AddressKind::external)
        return Result::failure("Only http, https and mailto addresses can be opened: " + url);
    if (options_.log_instead_of_opening_urls) {
        log_event("open-url\t" + url);
        return Result::success("");
    }
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        std::string message = std::string("Failed to open ") + url + ": " + error->message;
        g_error_free(error);
        return Result::failure(message);
    }
    return Result::success("");
}

// ---- Confirm, prompt and alert ------------------------------------------------------

namespace {

// Keeps the page's dialog until the native one is answered; closing without an answer
// (the window went away) still releases the page's script.
struct PendingScriptDialog {
    WebKitScriptDialog* dialog;
    GtkWidget* entry = nullptr;
    NativeServices* services;
    bool answered = false;

    ~PendingScriptDialog() {
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
    }
};

const char* dialog_kind(WebKitScriptDialogType type) {
    switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: return "alert";
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return "prompt";
    default: return "confirm";
    }
}

void on_script_dialog_response(GtkDialog* native, int response, PendingScriptDialog* pending) {
    if (pending->answered) return;
    pending->answered = true;
    auto type = webkit_script_dialog_get_dialog_type(pending->dialog);
    std::string answer;
    switch (type) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: {
        bool yes = response == GTK_RESPONSE_YES;  // only the affirmative button confirms
        webkit_script_dialog_confirm_set_confirmed(pending->dialog, yes);
        answer = yes ? "true" : "false";
        break;
    }
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        if (response == GTK_RESPONSE_OK) {
            const char* text = gtk_entry_get_text(GTK_ENTRY(pending->entry));
            webkit_script_dialog_prompt_set_text(pending->dialog, text);
            answer = std::string("text:") + text;
        } else {
            answer = "null";
        }
        break;
    default:
        answer = "ok";
        break;
    }
    pending->services->log_event(std::string(dialog_kind(type)) + '\t' +
                                 webkit_script_dialog_get_message(pending->dialog) + '\t' + answer);
    gtk_widget_destroy(GTK_WIDGET(native));  // frees `pending`, which closes the page's dialog
}

}  // namespace

bool NativeServices::on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog) {
    auto type = webkit_script_dialog_get_dialog_type(dialog);
    GtkMessageType icon = GTK_MESSAGE_QUESTION;
    GtkButtonsType buttons = GTK_BUTTONS_YES_NO;
    if (type == WEBKIT_SCRIPT_DIALOG_ALERT) {
        icon = GTK_MESSAGE_INFO;
        buttons = GTK_BUTTONS_OK;
    } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        buttons = GTK_BUTTONS_OK_CANCEL;
    }
    GtkWindow* parent = toplevel_of(GTK_WIDGET(view));
    GtkWidget* native = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), icon,
        buttons, "%s", webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(native), "Brassnote");

    auto* pending = new PendingScriptDialog{webkit_script_dialog_ref(dialog), nullptr, this};
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        pending->entry = gtk_entry_new();
        const char* suggested = webkit_script_dialog_prompt_get_default_text(dialog);
        gtk_entry_set_text(GTK_ENTRY(pending->entry), suggested ? suggested : "");
        gtk_entry_set_activates_default(GTK_ENTRY(pending->entry), TRUE);
        gtk_box_pack_end(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(native))), pending->entry, FALSE,
                         FALSE, 6);
        gtk_widget_show(pending->entry);
        gtk_dialog_set_default_response(GTK_DIALOG(native), GTK_RESPONSE_OK);
    }
    g_object_set_data_full(G_OBJECT(native), "brassnote-pending", pending,
                           [](gpointer p) { delete static_cast<PendingScriptDialog*>(p); });
    g_signal_connect(native, "response", G_CALLBACK(on_script_dialog_response), pending);

    if (!dialog_answers_.empty()) {
        // Scripted answers (test host): answer once the dialog is really on screen.
        g_signal_connect(native, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer self) -> gboolean {
            g_timeout_add_full(G_PRIORITY_DEFAULT, 50, [](gpointer data) -> gboolean {
                auto* dialog = static_cast<GtkDialog*>(data);
                auto* services = static_cast<NativeServices*>(g_object_get_data(G_OBJECT(dialog), "brassnote-services"));
                if (services && gtk_widget_get_mapped(GTK_WIDGET(dialog))) services->answer_next_dialog(dialog);
                return G_SOURCE_REMOVE;
            }, g_object_ref(w), g_object_unref);
            (void)self;
            return FALSE;
        }), this);
        g_object_set_data(G_OBJECT(native), "brassnote-services", this);
    }
    gtk_window_present(GTK_WINDOW(native));
    return true;
}

void NativeServices::answer_next_dialog(GtkDialog* dialog) {
    if (dialog_answers_.empty()) return;
    std::string answer = dialog_answers_.front();
    dialog_answers_.pop_front();
    int response = GTK_RESPONSE_CANCEL;
    if (answer == "yes") response = GTK_RESPONSE_YES;
    else if (answer == "no") response = GTK_RESPONSE_NO;
    else if (answer == "ok") response = GTK_RESPONSE_OK;
    else if (starts_with(answer, "text:")) {
        auto* pending = static_cast<PendingScriptDialog*>(g_object_get_data(G_OBJECT(dialog), "brassnote-pending"));
        if (pending && pending->entry) gtk_entry_set_text(GTK_ENTRY(pending->entry), answer.c_str() + 5);
        response = GTK_RESPONSE_OK;
    }
    gtk_dialog_response(dialog, response);
}

// ---- Navigation ---------------------------------------------------------------------

bool NativeServices::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return false;  // WebKit's own handling
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool main_view = view == main_view_;
    switch (classify_address(uri ? uri : "")) {
    case AddressKind::app:
        // The bridge answers only the app's own page in the main window.
        if (main_view || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) break;
        webkit_policy_decision_ignore(decision);
        return true;
    case AddressKind::blank:
        break;
    case AddressKind::external:
        open_url(uri);
        webkit_policy_decision_ignore(decision);
        return true;
    case AddressKind::refused:
        webkit_policy_decision_ignore(decision);
        return true;
    }
    webkit_policy_decision_use(decision);
    return true;
}

// ---- Printing and print windows -----------------------------------------------------

namespace {

void close_when_idle(GtkWidget* window) {
    int printing = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), "brassnote-printing"));
    if (printing > 0)
        g_object_set_data(G_OBJECT(window), "brassnote-close-pending", GINT_TO_POINTER(1));
    else
        gtk_widget_destroy(window);
}

// The main window prints through the page's print area, whose label sheets are laid out for
// portrait US Letter with 0.5 in margins at the top and bottom and 0.1875 in at the sides.
// WebKitGTK places the page by the print operation's page setup (it does not read the page's
// @page rule), so the setup starts out as that page; the print dialog may still change it.
void use_print_area_page(WebKitPrintOperation* operation) {
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* letter = gtk_paper_size_new(GTK_PAPER_NAME_LETTER);
    gtk_page_setup_set_paper_size(setup, letter);
    gtk_paper_size_free(letter);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup, 0.5, GTK_UNIT_INCH);
    gtk_page_setup_set_bottom_margin(setup, 0.5, GTK_UNIT_INCH);
    gtk_page_setup_set_left_margin(setup, 0.1875, GTK_UNIT_INCH);
    gtk_page_setup_set_right_margin(setup, 0.1875, GTK_UNIT_INCH);
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(setup);
}

}  // namespace

bool NativeServices::on_print(WebKitWebView* view, WebKitPrintOperation* operation) {
    GtkWindow* parent = toplevel_of(GTK_WIDGET(view));
    if (parent == main_window_) use_print_area_page(operation);
    if (options_.print_folder.empty()) {
        webkit_print_operation_run_dialog(operation, parent);
        return true;
    }
    const std::string path = options_.print_folder + "/print-" + std::to_string(++prints_) + ".pdf";
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);

    // A print window that closes itself right after print() waits for the file.
    if (parent && parent != main_window_) {
        auto* w = G_OBJECT(parent);
        g_object_set_data(w, "brassnote-printing",
                          GINT_TO_POINTER(GPOINTER_TO_INT(g_object_get_data(w, "brassnote-printing")) + 1));
        g_object_set_data_full(G_OBJECT(operation), "brassnote-window", g_object_ref(parent), g_object_unref);
    }
    g_object_set_data_full(G_OBJECT(operation), "brassnote-path", g_strdup(path.c_str()), g_free);
    g_object_set_data(G_OBJECT(operation), "brassnote-services", this);
    g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation* op, GError* error, gpointer) {
        auto* services = static_cast<NativeServices*>(g_object_get_data(G_OBJECT(op), "brassnote-services"));
        services->log_event(std::string("print-failed\t") + error->message);
    }), nullptr);
    g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer) {
        auto* services = static_cast<NativeServices*>(g_object_get_data(G_OBJECT(op), "brassnote-services"));
        services->log_event(std::string("print\t") +
                            static_cast<const char*>(g_object_get_data(G_OBJECT(op), "brassnote-path")));
        if (auto* window = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(op), "brassnote-window"))) {
            auto* w = G_OBJECT(window);
            int printing = GPOINTER_TO_INT(g_object_get_data(w, "brassnote-printing")) - 1;
            g_object_set_data(w, "brassnote-printing", GINT_TO_POINTER(printing));
            if (printing <= 0 && g_object_get_data(w, "brassnote-close-pending")) gtk_widget_destroy(window);
        }
    }), nullptr);
    webkit_print_operation_print(operation);
    return true;
}

GtkWidget* NativeServices::on_create(WebKitWebView* view, WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    const AddressKind kind = address.empty() ? AddressKind::blank : classify_address(address);
    if (kind == AddressKind::external) open_url(address);
    // Only print windows (blank documents the page writes itself) open inside the program.
    if (kind != AddressKind::blank) return nullptr;

    // The related view shares the opener's process, settings, content manager and automation.
    GtkWidget* child = webkit_web_view_new_with_related_view(view);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Brassnote");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    if (main_window_) gtk_window_set_transient_for(GTK_WINDOW(window), main_window_);
    gtk_container_add(GTK_CONTAINER(window), child);
    attach_to_view(WEBKIT_WEB_VIEW(child));
    g_signal_connect(child, "ready-to-show", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
        gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(v)));
    }), nullptr);
    g_signal_connect(child, "close", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
        close_when_idle(gtk_widget_get_toplevel(GTK_WIDGET(v)));
    }), nullptr);
    return child;
}

void NativeServices::attach_to_view(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(+[](WebKitWebView* v, WebKitPolicyDecision* d,
                                                           WebKitPolicyDecisionType t, gpointer self) -> gboolean {
        return static_cast<NativeServices*>(self)->on_decide_policy(v, d, t);
    }), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(+[](WebKitWebView* v, WebKitScriptDialog* d,
                                                           gpointer self) -> gboolean {
        return static_cast<NativeServices*>(self)->on_script_dialog(v, d);
    }), this);
    g_signal_connect(view, "print", G_CALLBACK(+[](WebKitWebView* v, WebKitPrintOperation* op,
                                                   gpointer self) -> gboolean {
        return static_cast<NativeServices*>(self)->on_print(v, op);
    }), this);
    g_signal_connect(view, "create", G_CALLBACK(+[](WebKitWebView* v, WebKitNavigationAction* a,
                                                    gpointer self) -> GtkWidget* {
        return static_cast<NativeServices*>(self)->on_create(v, a);
    }), this);
}

// ---- Downloads ----------------------------------------------------------------------

bool NativeServices::on_decide_destination(WebKitDownload* download, const char* suggested_name) {
    const std::string folder = downloads_folder();
    const std::string name = safe_download_name(suggested_name ? suggested_name : "");
    // Claim the name with O_EXCL so that two downloads of one name never share a file.
    std::string path;
    for (int n = 0; n < 10000; ++n) {
        std::string candidate = folder + "/" + numbered_name(name, n);
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            path = candidate;
            break;
        }
        if (errno != EEXIST) break;
    }
    if (path.empty()) {
        log_event("download-failed\t" + name);
        webkit_download_cancel(download);
        return true;
    }
    g_object_set_data_full(G_OBJECT(download), "brassnote-path", g_strdup(path.c_str()), g_free);
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    webkit_download_set_allow_overwrite(download, TRUE);  // the file claimed above is ours
    webkit_download_set_destination(download, uri);
    g_free(uri);
    return true;
}

void NativeServices::attach_to_context(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download,
                                                                 gpointer self) {
        g_object_set_data(G_OBJECT(download), "brassnote-services", self);
        g_signal_connect(download, "decide-destination", G_CALLBACK(+[](WebKitDownload* d, const char* name,
                                                                        gpointer s) -> gboolean {
            return static_cast<NativeServices*>(s)->on_decide_destination(d, name);
        }), self);
        g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer s) {
            if (g_object_get_data(G_OBJECT(d), "brassnote-failed")) return;
            if (auto* path = static_cast<const char*>(g_object_get_data(G_OBJECT(d), "brassnote-path")))
                static_cast<NativeServices*>(s)->log_event(std::string("download\t") + path);
        }), self);
        g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload* d, GError*, gpointer) {
            g_object_set_data(G_OBJECT(d), "brassnote-failed", GINT_TO_POINTER(1));
            // An empty claimed file is all that is left of a failed download.
            if (auto* path = static_cast<const char*>(g_object_get_data(G_OBJECT(d), "brassnote-path"))) {
                struct stat st;
                if (lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) unlink(path);
            }
        }), self);
    }), this);
}

}  // namespace brassnote
