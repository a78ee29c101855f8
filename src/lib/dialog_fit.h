// Dialogs that fit the screen. GTK sizes a file chooser by its font and remembered settings, not
// by the screen: at 800 x 600 the save and open dialogs came out at 1096 x 822, partly off the
// screen, their name field and buttons out of reach. Some dialogs are made by GTK or WebKit
// themselves (the file chooser behind GtkFileChooserNative, the print dialog, the print dialog's
// own file chooser), so every dialog of the program is fitted as it is realized.
// pkg-config: gtk+-3.0
#pragma once
#include <gtk/gtk.h>

namespace brassnote {

// From now on, each dialog window (GtkDialog) is kept inside the work area of the monitor that
// shows its parent (the window it is transient for, else `main_window`): its size at most that
// area less what the parent's window frame takes, and it opens centred on its parent, transient
// for it. Calls after the first only change the main window.
void fit_dialogs_to_screen(GtkWindow* main_window);

}  // namespace brassnote
