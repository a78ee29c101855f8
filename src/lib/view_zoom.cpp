// pkg-config: gtk+-3.0 webkit2gtk-4.1
#include "view_zoom.h"

#include <cmath>

namespace brassnote {

namespace {

bool only_ctrl(guint state) {
    guint mods = state & gtk_accelerator_get_default_mod_mask();
    // Shift is part of typing "+" on many layouts.
    return (mods & GDK_CONTROL_MASK) && !(mods & (GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK));
}

}  // namespace

void ViewZoom::attach(GtkWindow* window, WebKitWebView* view) {
    view_ = view;
    show(zoom_.level());
    // Before the window hands the key to the focused widget, so that the keys zoom wherever
    // the focus is in the page (a field included).
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), this);
    g_signal_connect(view, "scroll-event", G_CALLBACK(on_scroll), this);
}

gboolean ViewZoom::on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<ViewZoom*>(data);
    if (!only_ctrl(event->state)) return FALSE;
    switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
        self->show(self->zoom_.zoom_in());
        return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
        self->show(self->zoom_.zoom_out());
        return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
    case GDK_KEY_KP_Insert:
        self->show(self->zoom_.reset());
        return TRUE;
    default:
        return FALSE;
    }
}

gboolean ViewZoom::on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<ViewZoom*>(data);
    if (!only_ctrl(event->state)) return FALSE;
    int steps = 0;
    if (event->direction == GDK_SCROLL_UP) {
        steps = 1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        steps = -1;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        // A touchpad sends many small movements: a whole wheel notch's worth makes one step.
        self->wheel_ -= event->delta_y;
        steps = static_cast<int>(std::trunc(self->wheel_));
        self->wheel_ -= steps;
    } else {
        return FALSE;  // sideways: the page scrolls as usual
    }
    for (; steps > 0; --steps) self->show(self->zoom_.zoom_in());
    for (; steps < 0; ++steps) self->show(self->zoom_.zoom_out());
    return TRUE;
}

void ViewZoom::show(double level) {
    if (view_ && std::abs(webkit_web_view_get_zoom_level(view_) - level) > 1e-9) {
        webkit_web_view_set_zoom_level(view_, level);
    }
}

}  // namespace brassnote
