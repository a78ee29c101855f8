// The window that shows a web view: the parent of the native dialogs its page opens.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <webkit2/webkit2.h>

namespace brassnote {

// The top-level window holding `view`, or nullptr while it is in none.
inline GtkWindow* window_of(WebKitWebView* view) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    return gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

}  // namespace brassnote
