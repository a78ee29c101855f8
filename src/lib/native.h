// The native services of the program's windows, together: the save dialog and the paths it
// allows, the open dialog of file inputs, script dialogs, the question before closing with
// changes not saved, the navigation policy, printing and print windows, and downloads; every
// dialog of theirs fits the screen (dialog_fit.h). Each lives in a file of its own; this one makes them and
// attaches them to web views.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

#include "allowed_paths.h"
#include "close_question.h"
#include "downloads.h"
#include "event_log.h"
#include "file_chooser.h"
#include "host_options.h"
#include "last_folders.h"
#include "last_print.h"
#include "navigation.h"
#include "printing.h"
#include "save_dialog.h"
#include "script_dialogs.h"

namespace brassnote {

struct NativeServices {
    explicit NativeServices(const HostOptions& options);
    NativeServices(const NativeServices&) = delete;
    NativeServices& operator=(const NativeServices&) = delete;

    void set_main_window(GtkWindow* window);
    // The main window's view: the services of every view, and the open dialog.
    void attach_to_main_view(WebKitWebView* view);
    // Script dialogs, printing and print windows, and the navigation policy of `view`.
    void attach_to_view(WebKitWebView* view);
    // Page downloads of the context's views.
    void attach_to_context(WebKitWebContext* context);

    EventLog events;
    AllowedPaths allowed_paths;  // the paths that dialogs of this run returned
    LastFolders last_folders;    // where each kind of file dialog starts
    SaveDialog save_dialog;
    FileChooser file_chooser;
    ScriptDialogs script_dialogs;
    CloseQuestion close_question;
    NavigationPolicy navigation;
    LastPrint last_print;  // what the print dialog starts from
    Printing printing;
    Downloads downloads;
};

}  // namespace brassnote
