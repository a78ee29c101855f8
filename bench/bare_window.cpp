// The floor of the start-up benchmark: a bare WebKitGTK window that loads a one-line page
// from a custom scheme, set up like the program's web view (ephemeral context, sandbox),
// and reports when the page has run. Usage: bare_window <report-file>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

static const char page[] =
    "<!DOCTYPE html><script>window.webkit.messageHandlers.probe.postMessage('loaded')</script>";

int main(int argc, char** argv) {
    if (argc != 2 || !gtk_init_check(nullptr, nullptr)) return 1;
    static const char* report = argv[1];
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, "bare", [](WebKitURISchemeRequest* request, gpointer) {
        GInputStream* stream = g_memory_input_stream_new_from_data(page, sizeof page - 1, nullptr);
        webkit_uri_scheme_request_finish(request, stream, sizeof page - 1, "text/html");
        g_object_unref(stream);
    }, nullptr, nullptr);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    g_signal_connect(manager, "script-message-received::probe", G_CALLBACK(+[](WebKitUserContentManager*,
                                                                              WebKitJavascriptResult*, gpointer) {
        if (FILE* out = std::fopen(report, "a")) {
            std::fprintf(out, "%.3f loaded\n", g_get_real_time() / 1000.0);
            std::fclose(out);
        }
        gtk_main_quit();
    }), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "probe");
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", manager, nullptr));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(view, "bare://app/index.html");
    gtk_main();
    return 0;
}
