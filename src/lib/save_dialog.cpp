// The save dialog, and writing the text files it returned.
#include "save_dialog.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>

#include "file_io.h"
#include "owned.h"

namespace brassnote {

namespace {

// A dialog on screen: what answers the page once the user has chosen.
struct SaveDialogCall {
    // This reference keeps the native dialog alive while it is on screen; GTK holds none of its
    // own for it.
    GObjectPtr<GtkFileChooserNative> chooser;
    // Borrowed, like `folders`: both must outlive the open dialog. The SaveDialog itself is not
    // kept.
    AllowedPaths* allowed;
    LastFolders* folders;
    std::string kind;
    std::function<void(std::optional<std::string>)> done;
};

// The kind of a save dialog, by the file types it offers: "save json", "save csv".
std::string dialog_kind(const std::vector<FileFilter>& filters) {
    // Extensions are appended in filter order, repeats included: {json} and {json, txt} give "save
    // json,json,txt". Reordering the filters therefore makes another key for the remembered
    // folder.
    std::string kind = "save";
    for (const auto& f : filters)
        for (const auto& ext : f.extensions) kind += (kind == "save" ? " " : ",") + ext;
    return kind;
}

// "JSON:json;All:json,txt", for the event log.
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

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
    // Takes back what ask() released to the signal, so the call and its hold on the dialog go when
    // this handler returns, after `done` has run.
    std::unique_ptr<SaveDialogCall> call(static_cast<SaveDialogCall*>(data));
    std::optional<std::string> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        // GTK gives null for a choice without a local path; the page then gets the same answer as
        // for a cancel.
        if (GCharPtr name{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))}) {
            chosen = name.get();
            call->allowed->add(*chosen);
            call->folders->remember(call->kind, *chosen);
        }
    }
    call->done(chosen);
}

}  // namespace

// `scripted_` is kept apart from the answers: a scripted run with none left cancels instead of
// opening a real dialog.
SaveDialog::SaveDialog(const HostOptions& options, const EventLog& events, AllowedPaths& allowed,
                       LastFolders& folders)
    : events_(events),
      allowed_(allowed),
      folders_(folders),
      scripted_(options.scripted_save_dialogs),
      answers_(options.save_dialog_answers.begin(), options.save_dialog_answers.end()) {}

// A scripted `done` runs before this returns, a real one later from on_response, so callers must
// cope with both orders.
void SaveDialog::ask(const SaveDialogRequest& request, std::function<void(std::optional<std::string>)> done) {
    const std::string kind = dialog_kind(request.filters);
    std::string folder = folders_.start_for(kind);
    // A folder in the request beats the remembered one if it exists: "/tmp/a.csv" starts in /tmp.
    // A bare "a.csv" is left out, since its dirname is "." and would pass the test.
    if (request.default_path.find('/') != std::string::npos) {
        GCharPtr named(g_path_get_dirname(request.default_path.c_str()));
        if (g_file_test(named.get(), G_FILE_TEST_IS_DIR)) folder = named.get();
    }
    if (scripted_) {
        std::string answer;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        events_.write("save-dialog\t" + request.default_path + '\t' + describe_filters(request.filters) + '\t' +
                      (answer.empty() ? "(cancel)" : answer) + '\t' + folder);
        if (answer.empty()) return done(std::nullopt);
        allowed_.add(answer);
        folders_.remember(kind, answer);
        return done(answer);
    }

    GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
        "Save File", parent_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
    auto* files = GTK_FILE_CHOOSER(chooser.get());
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    gtk_file_chooser_set_current_folder(files, folder.c_str());
    // The basename of an empty path is ".", which would then be offered as the name.
    if (!request.default_path.empty()) {
        GCharPtr base(g_path_get_basename(request.default_path.c_str()));
        gtk_file_chooser_set_current_name(files, base.get());
    }
    for (const auto& f : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
        gtk_file_chooser_add_filter(files, filter);  // takes the floating reference
    }

    // The call keeps the dialog until it answers.
    GtkNativeDialog* shown = GTK_NATIVE_DIALOG(chooser.get());
    auto* call = new SaveDialogCall{std::move(chooser), &allowed_, &folders_, kind, std::move(done)};
    g_signal_connect(shown, "response", G_CALLBACK(on_response), call);
    gtk_native_dialog_show(shown);
}

Result SaveDialog::write_text_file(const std::string& path, std::string_view text) const {
    auto resolved = resolve_file_path(path);
    // The list is asked about the path as given, while the open uses the resolved one.
    if (!resolved || !allowed_.contains(path)) return Result::failure("Path not allowed: " + path);
    // O_NOFOLLOW: a link placed at the chosen name must not redirect the write elsewhere.
    Fd fd(::open(resolved->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.ok()) return Result::failure("Failed to write file: " + os_error(errno));
    // write_all returns the error number itself, whereas open and close leave it in errno.
    if (int err = write_all(fd.get(), text)) return Result::failure("Failed to write file: " + os_error(err));
    // Some file systems report a failed write only on close, so success waits for it.
    if (fd.close() != 0) return Result::failure("Failed to write file: " + os_error(errno));
    return Result::success("");
}

}  // namespace brassnote
