// The native services of the program's windows, together.
#include "native.h"

#include "dialog_fit.h"

namespace brassnote {

// Builds the services and connects them to windows, views and contexts. Members are made in the
// order the struct declares them, so events, allowed_paths and last_folders must stay above the
// services that take them. Printing gets a callback to attach_to_view, which sets up the view of
// each print window it opens.
NativeServices::NativeServices(const HostOptions& options)
    : events(options.event_log),
      last_folders(LastFolders::for_current_user()),
      save_dialog(options, events, allowed_paths, last_folders),
      file_chooser(options, allowed_paths, last_folders, events),
      script_dialogs(options, events),
      close_question(options, events),
      navigation(options, events),
      last_print(LastPrint::file_for_current_user(), last_folders),
      printing(options, events, navigation, last_print, [this](WebKitWebView* view) { attach_to_view(view); }),
      downloads(events) {}

void NativeServices::set_main_window(GtkWindow* window) {
    fit_dialogs_to_screen(window);
    save_dialog.set_parent(window);
    printing.set_main_window(window);
}

void NativeServices::attach_to_main_view(WebKitWebView* view) {
    // Until this is set, the policy ignores the app's own page in every view, so it has to come
    // before the first load.
    navigation.set_main_view(view);
    attach_to_view(view);
    file_chooser.attach_to_view(view);
}

void NativeServices::attach_to_view(WebKitWebView* view) {
    navigation.attach_to_view(view);
    script_dialogs.attach_to_view(view);
    printing.attach_to_view(view);
}

void NativeServices::attach_to_context(WebKitWebContext* context) { downloads.attach_to_context(context); }

}  // namespace brassnote
