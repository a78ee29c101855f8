// pkg-config: gtk+-3.0 webkit2gtk-4.1
#include "file_chooser.h"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

namespace brassnote {

FileChooser::FileChooser(const HostOptions& options, NativeServices& services)
    : options_(options),
      services_(services),
      answers_(options.open_dialog_answers.begin(), options.open_dialog_answers.end()) {}

void FileChooser::attach_to_view(WebKitWebView* view) {
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(+[](WebKitWebView* v, WebKitFileChooserRequest* r,
                                                              gpointer self) -> gboolean {
        return static_cast<FileChooser*>(self)->on_run_file_chooser(v, r);
    }), this);
}

void FileChooser::allow(const std::string& path) {
    services_.allowed_paths().add(path);
}

void FileChooser::select(WebKitFileChooserRequest* request, const std::string& path) {
    allow(path);
    const gchar* files[] = {path.c_str(), nullptr};
    webkit_file_chooser_request_select_files(request, files);
}

void FileChooser::answer_from_script(WebKitFileChooserRequest* request) {
    std::string answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    services_.log_event("open-dialog\t" + (answer.empty() ? std::string("(cancel)") : answer));
    if (answer.empty()) {
        webkit_file_chooser_request_cancel(request);
    } else {
        select(request, answer);
    }
}

namespace {

struct OpenDialogCall {
    FileChooser* chooser;
    WebKitFileChooserRequest* request;  // held until the dialog answers
};

}  // namespace

bool FileChooser::on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request) {
    if (options_.scripted_open_dialogs) {
        answer_from_script(request);
        return true;
    }

    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Open File", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The page's accept list (".json", "image/*") as the dialog's filter.
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request))
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                         webkit_file_chooser_request_get_select_multiple(request));

    g_object_ref(request);
    auto* call = new OpenDialogCall{this, request};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, int response, gpointer data) {
        std::unique_ptr<OpenDialogCall> call(static_cast<OpenDialogCall*>(data));
        GSList* names = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d))
                                                         : nullptr;
        if (!names) {
            webkit_file_chooser_request_cancel(call->request);
        } else {
            std::vector<const gchar*> files;
            for (GSList* n = names; n; n = n->next) {
                auto* name = static_cast<const gchar*>(n->data);
                call->chooser->allow(name);
                files.push_back(name);
            }
            files.push_back(nullptr);
            webkit_file_chooser_request_select_files(call->request, files.data());
            g_slist_free_full(names, g_free);
        }
        g_object_unref(call->request);
        g_object_unref(d);
    }), call);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    return true;
}

}  // namespace brassnote
