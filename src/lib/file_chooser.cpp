// pkg-config: gtk+-3.0 webkit2gtk-4.1
#include "file_chooser.h"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "owned.h"
#include "view_window.h"

namespace brassnote {

// The four references are kept, not copied, so what they refer to must outlive this object. The
// scripted answers are copied into a queue of their own, which answer_from_script uses up while
// the options stay untouched.
FileChooser::FileChooser(const HostOptions& options, AllowedPaths& allowed, LastFolders& folders,
                         const EventLog& events)
    : options_(options),
      allowed_(allowed),
      folders_(folders),
      events_(events),
      answers_(options.open_dialog_answers.begin(), options.open_dialog_answers.end()) {}

// The handler holds a plain pointer to this object and is not disconnected here, so the chooser
// has to live as long as the view can emit the signal.
void FileChooser::attach_to_view(WebKitWebView* view) {
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(+[](WebKitWebView* v, WebKitFileChooserRequest* r,
                                                              gpointer self) -> gboolean {
        return static_cast<FileChooser*>(self)->on_run_file_chooser(v, r);
    }), this);
}

// Scripted answers and real dialogs both pass through here before the request gets its files, so a
// path is already allowed when the page learns of the selection.
void FileChooser::chosen(const std::string& kind, const std::string& path) {
    allowed_.add(path);
    folders_.remember(kind, path);
}

void FileChooser::answer_from_script(WebKitFileChooserRequest* request, const std::string& kind,
                                     const std::string& folder) {
    std::string answer;
    // With the answers "/a.json" and "", the first call selects /a.json, the second cancels, and a
    // third finds the queue empty and cancels too.
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    events_.write("open-dialog\t" + (answer.empty() ? std::string("(cancel)") : answer) + '\t' + folder);
    if (answer.empty()) {
        webkit_file_chooser_request_cancel(request);
    } else {
        chosen(kind, answer);
        const gchar* files[] = {answer.c_str(), nullptr};
        webkit_file_chooser_request_select_files(request, files);
    }
}

namespace {

// A dialog on screen: the request it answers and the dialog itself, held until it answers.
struct OpenDialogCall {
    FileChooser* chooser;
    std::string kind;
    GObjectPtr<WebKitFileChooserRequest> request;
    GObjectPtr<GtkFileChooserNative> dialog;
};

// The kind of an open dialog, by what the page's file input accepts: "open application/json",
// "open image/*".
std::string dialog_kind(WebKitFileChooserRequest* request) {
    std::string kind = "open";
    const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
    // Types image/png and image/jpeg give "open image/png,image/jpeg"; an input that accepts
    // anything has a null list and stays "open".
    for (std::size_t i = 0; types && types[i]; ++i) kind += (i ? "," : " ") + std::string(types[i]);
    return kind;
}

}  // namespace

bool FileChooser::on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request) {
    const std::string kind = dialog_kind(request);
    const std::string folder = folders_.start_for(kind);
    if (options_.scripted_open_dialogs) {
        answer_from_script(request, kind, folder);
        return true;
    }

    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Open File", window_of(view), GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The page's accept list (".json", "image/*") as the dialog's filter.
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request))
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                         webkit_file_chooser_request_get_select_multiple(request));
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());

    // The request is only borrowed from the signal, so it needs its own reference to outlast this
    // handler; the dialog is already owned, from gtk_file_chooser_native_new.
    auto* call = new OpenDialogCall{this, kind, ref_object(request), GObjectPtr<GtkFileChooserNative>(dialog)};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, int response, gpointer data) {
        // Takes back the call allocated for this dialog, so both references are dropped on either
        // path out. The handler must therefore run only once per call.
        std::unique_ptr<OpenDialogCall> call(static_cast<OpenDialogCall*>(data));
        GSList* names = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d))
                                                         : nullptr;
        // An empty GSList is a null pointer, so closing the dialog, cancelling it and accepting
        // without a local file all end here, and the request is still answered.
        if (!names) {
            webkit_file_chooser_request_cancel(call->request.get());
        } else {
            std::vector<const gchar*> files;
            for (GSList* n = names; n; n = n->next) {
                auto* name = static_cast<const gchar*>(n->data);
                call->chooser->chosen(call->kind, name);
                files.push_back(name);
            }
            files.push_back(nullptr);
            // The array borrows its strings from `names`, so the list is freed only after this
            // call.
            webkit_file_chooser_request_select_files(call->request.get(), files.data());
            g_slist_free_full(names, g_free);
        }
    }), call);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    // The dialog is still open at this point. True tells WebKit that the request is taken care of,
    // and the response handler answers it later.
    return true;
}

}  // namespace brassnote
