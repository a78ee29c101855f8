// Alert, confirm and prompt as modal native dialogs.
#include "script_dialogs.h"

#include "owned.h"
#include "view_window.h"

namespace brassnote {

namespace {

using ScriptDialogRef = Owned<WebKitScriptDialog, webkit_script_dialog_unref>;

// Keeps the page's dialog until the native one is answered; closing without an answer
// (the window went away) still releases the page's script.
struct PendingScriptDialog {
    ScriptDialogRef dialog;
    // Owned by the native dialog; null unless the page asked for a prompt.
    GtkWidget* entry = nullptr;
    // Borrowed for the event log, so it must outlive an open dialog.
    const ScriptDialogs* dialogs;
    bool answered = false;

    // Runs before the members are destroyed, so the reference is still held. With nothing set on
    // the dialog, WebKit answers a confirm with false and a prompt with null.
    ~PendingScriptDialog() { webkit_script_dialog_close(dialog.get()); }
};

const char* dialog_kind(WebKitScriptDialogType type) {
    switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: return "alert";
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return "prompt";
    default: return "confirm";
    }
}

void on_response(GtkDialog* native, int response, PendingScriptDialog* pending) {
    // A response that arrives while the first is being handled must not answer or log again.
    if (pending->answered) return;
    pending->answered = true;
    WebKitScriptDialog* dialog = pending->dialog.get();
    auto type = webkit_script_dialog_get_dialog_type(dialog);
    std::string answer;
    switch (type) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: {
        bool yes = response == GTK_RESPONSE_YES;  // only the affirmative button confirms
        webkit_script_dialog_confirm_set_confirmed(dialog, yes);
        answer = yes ? "true" : "false";
        break;
    }
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        // Cancelling leaves the text unset, so the page gets null. OK on an empty entry is a
        // different answer: an empty string, logged as "text:".
        if (response == GTK_RESPONSE_OK) {
            const char* text = gtk_entry_get_text(GTK_ENTRY(pending->entry));
            webkit_script_dialog_prompt_set_text(dialog, text);
            answer = std::string("text:") + text;
        } else {
            answer = "null";
        }
        break;
    default:
        answer = "ok";
        break;
    }
    // Logged before the destroy below gives up `pending`, and with it the message. A confirmed
    // "Delete?" gives the fields confirm, Delete? and true, separated by tabs.
    pending->dialogs->events().write(std::string(dialog_kind(type)) + '\t' +
                                     webkit_script_dialog_get_message(dialog) + '\t' + answer);
    gtk_widget_destroy(GTK_WIDGET(native));  // frees `pending`, which closes the page's dialog
}

// The test host answers a dialog once it is really on screen.
gboolean on_mapped(GtkWidget* native, GdkEvent*, gpointer) {
    // The timer holds its own reference, so a dialog destroyed within the 50 ms is still valid
    // memory; it is no longer mapped then, and the check skips it without using up an answer.
    g_timeout_add_full(G_PRIORITY_DEFAULT, 50, [](gpointer data) -> gboolean {
        auto* dialog = static_cast<GtkDialog*>(data);
        auto* dialogs = static_cast<ScriptDialogs*>(g_object_get_data(G_OBJECT(dialog), "brassnote-dialogs"));
        if (dialogs && gtk_widget_get_mapped(GTK_WIDGET(dialog))) dialogs->answer_next(dialog);
        return G_SOURCE_REMOVE;
    }, g_object_ref(native), g_object_unref);
    // FALSE lets GTK's own handling of the event go on.
    return FALSE;
}

}  // namespace

// One queue serves page dialogs and show_message alike, used up in the order they appear.
ScriptDialogs::ScriptDialogs(const HostOptions& options, const EventLog& events)
    : events_(events), answers_(options.dialog_answers.begin(), options.dialog_answers.end()) {}

bool ScriptDialogs::on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog) {
    auto type = webkit_script_dialog_get_dialog_type(dialog);
    // These defaults serve confirm and before-unload, the types not singled out below.
    GtkMessageType icon = GTK_MESSAGE_QUESTION;
    GtkButtonsType buttons = GTK_BUTTONS_YES_NO;
    if (type == WEBKIT_SCRIPT_DIALOG_ALERT) {
        icon = GTK_MESSAGE_INFO;
        buttons = GTK_BUTTONS_OK;
    } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        buttons = GTK_BUTTONS_OK_CANCEL;
    }
    GtkWindow* parent = window_of(view);
    // The "%s" keeps a percent sign in the page's text from being read as a format. If the parent
    // window goes, the dialog is destroyed with it.
    GtkWidget* native = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), icon,
        buttons, "%s", webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(native), "Brassnote");

    // The extra reference lets the page's dialog outlast this handler; WebKit holds the script
    // until it is closed.
    auto* pending = new PendingScriptDialog{ScriptDialogRef(webkit_script_dialog_ref(dialog)), nullptr, this};
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        pending->entry = gtk_entry_new();
        const char* suggested = webkit_script_dialog_prompt_get_default_text(dialog);
        gtk_entry_set_text(GTK_ENTRY(pending->entry), suggested ? suggested : "");
        // Enter in the entry presses OK only together with the default response set below.
        gtk_entry_set_activates_default(GTK_ENTRY(pending->entry), TRUE);
        gtk_box_pack_end(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(native))), pending->entry, FALSE,
                         FALSE, 6);
        // Presenting the window does not show children added to it by hand.
        gtk_widget_show(pending->entry);
        gtk_dialog_set_default_response(GTK_DIALOG(native), GTK_RESPONSE_OK);
    }
    // Ties `pending` to the native dialog's lifetime, so it is freed whether the user answered or
    // the parent window closed.
    g_object_set_data_full(G_OBJECT(native), "brassnote-pending", pending,
                           [](gpointer p) { delete static_cast<PendingScriptDialog*>(p); });
    g_signal_connect(native, "response", G_CALLBACK(on_response), pending);

    // Connected before the dialog is presented, or its map event could be missed. With no answers
    // left, the dialog waits for a user.
    if (!answers_.empty()) {
        g_object_set_data(G_OBJECT(native), "brassnote-dialogs", this);
        g_signal_connect(native, "map-event", G_CALLBACK(on_mapped), nullptr);
    }
    gtk_window_present(GTK_WINDOW(native));
    // Tells WebKit the dialog is handled, so it does not show its own.
    return true;
}

void ScriptDialogs::show_message(const std::string& text) {
    GtkWidget* native = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                                               text.c_str());
    gtk_window_set_title(GTK_WINDOW(native), "Brassnote");
    if (!answers_.empty()) {
        g_object_set_data(G_OBJECT(native), "brassnote-dialogs", this);
        g_signal_connect(native, "map-event", G_CALLBACK(on_mapped), nullptr);
    }
    // Runs a nested main loop, in which the timer from on_mapped can still fire and deliver a
    // scripted answer. Any response ends it, closing the window included, and the log says "ok"
    // for each.
    gtk_dialog_run(GTK_DIALOG(native));
    gtk_widget_destroy(native);
    events_.write("message\t" + text + "\tok");
}

void ScriptDialogs::answer_next(GtkDialog* dialog) {
    // Another dialog may have taken the last answer since this one was set up; it then stays open.
    if (answers_.empty()) return;
    std::string answer = answers_.front();
    answers_.pop_front();
    // Any answer not matched below counts as cancel: false for a confirm, null for a prompt.
    int response = GTK_RESPONSE_CANCEL;
    if (answer == "yes") response = GTK_RESPONSE_YES;
    else if (answer == "no") response = GTK_RESPONSE_NO;
    else if (answer == "ok") response = GTK_RESPONSE_OK;
    else if (answer.rfind("text:", 0) == 0) {
        // "text:abc" puts "abc" into the entry, skipping the 5 characters of the prefix. A
        // show_message dialog has no pending data and other page dialogs no entry; there it is a
        // plain OK.
        auto* pending = static_cast<PendingScriptDialog*>(g_object_get_data(G_OBJECT(dialog), "brassnote-pending"));
        if (pending && pending->entry) gtk_entry_set_text(GTK_ENTRY(pending->entry), answer.c_str() + 5);
        response = GTK_RESPONSE_OK;
    }
    // Emits the signal at once, so on_response has already destroyed a page dialog when this
    // returns; the timer's reference keeps the object valid.
    gtk_dialog_response(dialog, response);
}

void ScriptDialogs::attach_to_view(WebKitWebView* view) {
    // `this` is passed unowned and never disconnected here, so it must outlive the view's signals.
    // The unary plus turns the lambda into the plain function pointer that G_CALLBACK can cast.
    g_signal_connect(view, "script-dialog", G_CALLBACK(+[](WebKitWebView* v, WebKitScriptDialog* d,
                                                           gpointer self) -> gboolean {
        return static_cast<ScriptDialogs*>(self)->on_script_dialog(v, d);
    }), this);
}

}  // namespace brassnote
