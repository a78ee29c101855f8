// The close question as a modal native dialog.
#include "close_question.h"

namespace brassnote {

namespace {

// GTK's built-in response ids are all negative, so positive ids for our own buttons cannot collide
// with them.
constexpr int response_save_copy = 1;
constexpr int response_quit = 2;

const char* answer_name(CloseAnswer answer) {
    switch (answer) {
    case CloseAnswer::save_copy: return "save-copy";
    case CloseAnswer::quit: return "quit";
    default: return "cancel";
    }
}

// The test host answers once the question is really on screen.
gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer self) {
    // The pause lets the map-event finish first: answering destroys the dialog, which must not
    // happen inside its own handler.
    g_timeout_add(50, [](gpointer data) -> gboolean {
        static_cast<CloseQuestion*>(data)->answer_next();
        return G_SOURCE_REMOVE;
    }, self);
    return FALSE;
}

}  // namespace

// The scripted answers are copied because answer_next() uses them up from the front, one per
// question.
CloseQuestion::CloseQuestion(const HostOptions& options, const EventLog& events)
    : events_(events), answers_(options.close_answers.begin(), options.close_answers.end()) {}

// Destroying the dialog runs on_destroyed(), which drops the callback uncalled.
CloseQuestion::~CloseQuestion() {
    if (dialog_) gtk_widget_destroy(dialog_);
}

std::string CloseQuestion::detail(const std::string& since) {
    if (since.empty()) return "The open dialog holds changes that are not saved.";
    return "Changes since " + since + " are not saved.";
}

// While a question is open, `since` and `done` of a further call are dropped: the first caller's
// callback still gets the answer, so a null `done` is fine here.
void CloseQuestion::ask(GtkWindow* parent, const std::string& since, std::function<void(CloseAnswer)> done) {
    if (dialog_) {
        gtk_window_present(GTK_WINDOW(dialog_));
        return;
    }
    done_ = std::move(done);
    // Kept as a member because the event line is written later, when the question is answered or
    // withdrawn.
    detail_ = detail(since);
    dialog_ = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                     GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", "Quit without saving?");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog_), "%s", detail_.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog_), "Brassnote");
    GtkDialog* dialog = GTK_DIALOG(dialog_);
    // A copy holds the document; what is typed in an open dialog is not in it yet.
    if (!since.empty()) gtk_dialog_add_button(dialog, "_Save a Copy…", response_save_copy);
    gtk_dialog_add_button(dialog, "_Cancel", GTK_RESPONSE_CANCEL);
    GtkWidget* quit = gtk_dialog_add_button(dialog, "_Quit Anyway", response_quit);
    gtk_style_context_add_class(gtk_widget_get_style_context(quit), "destructive-action");
    // Enter, and Escape, keep the window: quitting takes a deliberate choice.
    gtk_dialog_set_default_response(dialog, GTK_RESPONSE_CANCEL);
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_CANCEL));
    g_signal_connect(dialog_, "response", G_CALLBACK(+[](GtkDialog*, int response, gpointer self) {
        static_cast<CloseQuestion*>(self)->on_response(response);
    }), this);
    // Closed with its parent: nothing is left to answer.
    g_signal_connect(dialog_, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer self) {
        static_cast<CloseQuestion*>(self)->on_destroyed(widget);
    }), this);
    // Connected before the window is presented, so that the first mapping is not missed.
    if (!answers_.empty()) g_signal_connect(dialog_, "map-event", G_CALLBACK(on_mapped), this);
    gtk_window_present(GTK_WINDOW(dialog_));
}

void CloseQuestion::on_response(int response) {
    if (!dialog_) return;
    // Any other id counts as cancel, such as GTK_RESPONSE_DELETE_EVENT (-4) when the dialog is
    // closed by Escape or the window manager.
    CloseAnswer answer = response == response_save_copy ? CloseAnswer::save_copy
                         : response == response_quit    ? CloseAnswer::quit
                                                        : CloseAnswer::cancel;
    events_.write(std::string("close-question\t") + detail_ + '\t' + answer_name(answer));
    GtkWidget* shown = dialog_;
    // Cleared before the destroy: on_destroyed() then finds no match and leaves `done_` for the
    // call below.
    dialog_ = nullptr;
    gtk_widget_destroy(shown);
    // Moved out first, since the callback may close the parent window or ask again; by then
    // is_open() is already false.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(answer);
}

// Gets past the check only when the dialog goes without an answer or withdrawal, as with its
// parent.
void CloseQuestion::on_destroyed(GtkWidget* widget) {
    if (dialog_ != widget) return;
    dialog_ = nullptr;
    done_ = nullptr;
}

void CloseQuestion::withdraw() {
    if (!dialog_) return;
    events_.write(std::string("close-question\t") + detail_ + "\twithdrawn");
    GtkWidget* shown = dialog_;
    dialog_ = nullptr;
    done_ = nullptr;
    gtk_widget_destroy(shown);
}

void CloseQuestion::answer_next() {
    // With no mapped dialog the scripted answer stays queued for a later question.
    if (!dialog_ || answers_.empty() || !gtk_widget_get_mapped(dialog_)) return;
    std::string answer = answers_.front();
    answers_.pop_front();
    // A word other than the two below cancels.
    int response = GTK_RESPONSE_CANCEL;
    if (answer == "save-copy") response = response_save_copy;
    else if (answer == "quit") response = response_quit;
    // Emits "response" at once, so on_response() has destroyed the dialog when this returns.
    gtk_dialog_response(GTK_DIALOG(dialog_), response);
}

}  // namespace brassnote
