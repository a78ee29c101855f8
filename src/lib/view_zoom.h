// The window's zoom keys: Ctrl+plus (or Ctrl+=), Ctrl+minus and Ctrl+0, on the main keyboard or
// the keypad, and Ctrl with the wheel, zoom the whole page in steps (PageZoom), which the next
// run starts with.
// pkg-config: gtk+-3.0 webkit2gtk-4.1
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <utility>

#include "page_zoom.h"

namespace brassnote {

class ViewZoom {
public:
    explicit ViewZoom(PageZoom zoom) : zoom_(std::move(zoom)) {}
    ViewZoom(const ViewZoom&) = delete;
    ViewZoom& operator=(const ViewZoom&) = delete;

    // Shows `view` at the kept level and takes the zoom keys of `window` and the wheel over
    // `view`; both must outlive nothing of this object's (it lives as long as the program).
    void attach(GtkWindow* window, WebKitWebView* view);

private:
    static gboolean on_key(GtkWidget* window, GdkEventKey* event, gpointer self);
    static gboolean on_scroll(GtkWidget* view, GdkEventScroll* event, gpointer self);
    void show(double level);

    PageZoom zoom_;
    WebKitWebView* view_ = nullptr;
    double wheel_ = 0;  // smooth wheel movement not yet made a step
};

}  // namespace brassnote
