// Dialogs that fit the screen.
#include "dialog_fit.h"

#include <algorithm>

namespace brassnote {

namespace {

GtkWindow* main_window_of_program = nullptr;

// The monitor showing `window`, or the display's first one while it is not on screen yet.
GdkMonitor* monitor_of(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window)))
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, shown)) return monitor;
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
    return gdk_display_get_monitor(display, 0);
}

// What the window manager's frame adds to `window`, in width and height (none without one).
void frame_of(GtkWindow* window, int* width, int* height) {
    *width = *height = 0;
    GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
    if (!shown || !gtk_widget_get_mapped(GTK_WIDGET(window))) return;
    GdkRectangle frame;
    gdk_window_get_frame_extents(shown, &frame);
    *width = std::max(0, frame.width - gdk_window_get_width(shown));
    *height = std::max(0, frame.height - gdk_window_get_height(shown));
}

void fit(GtkWindow* dialog) {
    GtkWindow* parent = gtk_window_get_transient_for(dialog);
    if (!parent) parent = main_window_of_program;
    if (!parent || parent == dialog) return;
    GdkMonitor* monitor = monitor_of(parent);
    if (!monitor) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int frame_width, frame_height;
    frame_of(parent, &frame_width, &frame_height);
    GdkGeometry limits = {};
    limits.max_width = std::max(1, area.width - frame_width);
    limits.max_height = std::max(1, area.height - frame_height);
    // The largest size is a hint the window's own size requests are held to as well: GTK's
    // file chooser resizes itself to its remembered or font-based size when it is mapped.
    gtk_window_set_geometry_hints(dialog, nullptr, &limits, GDK_HINT_MAX_SIZE);
    int width = 0, height = 0;
    gtk_window_get_default_size(dialog, &width, &height);
    if (width > limits.max_width || height > limits.max_height)
        gtk_window_set_default_size(dialog, std::min(width, limits.max_width), std::min(height, limits.max_height));
    gtk_window_set_transient_for(dialog, parent);
    gtk_window_set_position(dialog, GTK_WIN_POS_CENTER_ON_PARENT);
}

gboolean on_realize(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count > 0) {
        auto* widget = static_cast<GObject*>(g_value_get_object(&values[0]));
        if (GTK_IS_DIALOG(widget)) fit(GTK_WINDOW(widget));
    }
    return TRUE;  // stays for the life of the program
}

}  // namespace

void fit_dialogs_to_screen(GtkWindow* main_window) {
    const bool first = main_window_of_program == nullptr;
    main_window_of_program = main_window;
    if (first)
        g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, on_realize, nullptr, nullptr);
}

}  // namespace brassnote
