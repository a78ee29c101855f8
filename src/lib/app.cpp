// pkg-config: gtk+-3.0 webkit2gtk-4.1
#include "app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>

#include <iostream>

#include "assets.h"
#include "bridge.h"
#include "close_guard.h"
#include "data_file_watch.h"
#include "embedded.h"
#include "instance_channel.h"
#include "native.h"
#include "owned.h"
#include "store.h"
#include "view_zoom.h"

namespace brassnote {

namespace {

constexpr const char* app_id = "com.brassnote.Brassnote";
constexpr const char* probe_handler = "brassnoteProbe";

using ApplicationInfoPtr = Owned<WebKitApplicationInfo, webkit_application_info_unref>;

struct Host {
    explicit Host(const HostOptions& o)
        : options(o),
          store(Store::for_current_user()),
          native(options),
          bridge(store, native, options),
          watch(store, [this] { bridge.tell_page_data_file_changed(); }),
          guard(native.close_question, native.events),
          zoom(PageZoom::for_current_user()) {
        bridge.on_unsaved([this](const std::string& since, bool saving, bool dialog) { guard.page_said(since, saving, dialog); });
    }

    HostOptions options;
    Store store;
    NativeServices native;
    Bridge bridge;
    DataFileWatch watch;
    CloseGuard guard;
    InstanceChannel channel;
    ViewZoom zoom;
    GtkWidget* window = nullptr;
    GObjectPtr<WebKitWebView> view;  // made before the window that will hold it
    bool loaded = false;
    bool holds_lock = false;  // of the data folder: the file system may not lock
    int status = 0;
};

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    const embedded::Asset* asset = find_asset(path && *path ? path : "/");
    char* body = nullptr;
    std::size_t size = 0;
    if (!asset || !decode_asset(*asset, &body, &size)) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No such page: %s", path ? path : "");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The stream owns the decoded bytes: no further copy on the way to the engine.
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(body, static_cast<gssize>(size), g_free));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_content_type(response.get(), content_type_for(asset->path));
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void load_start_page(Host* host) {
    if (host->loaded) return;
    host->loaded = true;
    webkit_web_view_load_uri(host->view.get(), start_address);
}

void set_window_icon(GtkWindow* window) {
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return;
    if (gdk_pixbuf_loader_write(loader.get(), embedded::window_icon_png, embedded::window_icon_png_size, nullptr) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr)) {
        if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get())) gtk_window_set_icon(window, icon);
    } else {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    }
}

GObjectPtr<WebKitWebContext> create_context(Host* host) {
    GObjectPtr<WebKitWebContext> owned(webkit_web_context_new_ephemeral());  // no website data kept
    WebKitWebContext* context = owned.get();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(context, app_scheme, serve_asset, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                          app_scheme);
    host->native.attach_to_context(context);
    if (host->options.automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(+[](WebKitWebContext*,
                                                                       WebKitAutomationSession* session,
                                                                       gpointer data) {
            ApplicationInfoPtr info(webkit_application_info_new());
            webkit_application_info_set_name(info.get(), "Brassnote");
            webkit_application_info_set_version(info.get(), 1, 0, 3);
            webkit_automation_session_set_application_info(session, info.get());
            g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*,
                                                                        gpointer data) -> WebKitWebView* {
                auto* host = static_cast<Host*>(data);
                load_start_page(host);
                return host->view.get();
            }), data);
        }), host);
    }
    return owned;
}

GObjectPtr<WebKitUserContentManager> create_content_manager(Host* host) {
    GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    host->bridge.install(manager.get());
    if (host->options.on_probe) {
        Owned<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new(
            host->options.probe_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
        webkit_user_content_manager_add_script(manager.get(), script.get());
        g_signal_connect(manager.get(), "script-message-received::brassnoteProbe",
                         G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
                             GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
                             static_cast<Host*>(data)->options.on_probe(text.get());
                         }), host);
        webkit_user_content_manager_register_script_message_handler(manager.get(), probe_handler);
    }
    return manager;
}

// The web view is made, and starts loading, before the application registers itself, so
// that the engine's processes start while that happens.
void create_view(Host* host) {
    GObjectPtr<WebKitWebContext> context = create_context(host);
    GObjectPtr<WebKitUserContentManager> manager = create_content_manager(host);
    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);  // print windows
    webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), FALSE);

    // The view starts floating: the host sinks it and holds that reference until the end.
    host->view.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "settings", settings.get(),
                     "user-content-manager", manager.get(), "is-controlled-by-automation",
                     host->options.automation ? TRUE : FALSE, nullptr))));
    WebKitWebView* view = host->view.get();
    host->bridge.attach_to_view(view);
    host->native.attach_to_main_view(view);
    // A new document in the view: the unsaved changes of the one before are gone with it.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        if (event == WEBKIT_LOAD_COMMITTED) static_cast<Host*>(data)->guard.page_replaced();
    }), host);
    // Under WebDriver the page loads when the session asks for the view, so that the test
    // sees the page start.
    if (!host->options.automation) load_start_page(host);
}

void activate(GtkApplication* app, Host* host) {
    if (host->window) {  // a second start of the program raises the window
        gtk_window_present(GTK_WINDOW(host->window));
        return;
    }
    // Only the first instance gets here, holding the data folder, before the page can ask for
    // a save.
    host->store.remove_stale_temporaries();
    host->watch.start();
    host->window = gtk_application_window_new(app);
    if (!host->window) {
        std::cerr << "Brassnote: the main window could not be created\n";
        host->status = 1;
        g_application_quit(G_APPLICATION(app));
        return;
    }
    GtkWindow* window = GTK_WINDOW(host->window);
    gtk_window_set_title(window, "Brassnote");
    gtk_window_set_default_size(window, 800, 600);
    set_window_icon(window);
    host->native.set_main_window(window);
    // window.close() from the page, or the end of a WebDriver session, closes the program.
    g_signal_connect_swapped(host->view.get(), "close", G_CALLBACK(gtk_widget_destroy), host->window);
    // The window manager's close, Ctrl+W and Ctrl+Q ask first while a change is not on disk.
    host->guard.attach(app, window, host->view.get());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(host->view.get()));
    host->zoom.attach(window, host->view.get());
    gtk_widget_show_all(host->window);
    gtk_widget_grab_focus(GTK_WIDGET(host->view.get()));
    // A later start on the same data folder raises this window, with or without a session bus.
    host->channel.listen(host->store.get_app_dir(), host->holds_lock, [host] {
        host->native.events.write("raised");
        gtk_window_present(GTK_WINDOW(host->window));
    });
}

// SIGTERM, the system asking the program to end: as the window's close, which asks first while
// a change is not on disk. Asked again while that is being settled, it ends at once.
gboolean on_terminate(gpointer data) {
    auto* host = static_cast<Host*>(data);
    if (!host->window || host->guard.deciding()) {
        g_application_quit(g_application_get_default());
        return G_SOURCE_CONTINUE;
    }
    host->guard.request_close();
    return G_SOURCE_CONTINUE;
}

// Another run of the program holds the data folder: it raises its window when it can be
// reached, otherwise the user is told. Nothing else is read or written.
int second_start(Host& host, const std::string& why) {
    if (InstanceChannel::ask_to_raise(host.store.get_app_dir())) return 0;
    std::cerr << "Brassnote: " << why << "\n";
    host.native.script_dialogs.show_message(why);
    return 1;
}

}  // namespace

int run() { return run(HostOptions{}); }

int run(const HostOptions& options) {
    // The window's class names the app id, so that desktops match it to its launcher.
    g_set_prgname(app_id);
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "Brassnote: cannot open a window (no display available)\n";
        return 1;
    }
    GApplicationFlags flags = G_APPLICATION_DEFAULT_FLAGS;
    if (options.automation || options.on_probe) flags = G_APPLICATION_NON_UNIQUE;
    GObjectPtr<GtkApplication> app(gtk_application_new(app_id, flags));
    if (!app) {
        std::cerr << "Brassnote: the application could not be created\n";
        return 1;
    }
    Host host(options);
    // The data folder is this run's alone before the page can load from it.
    Result locked = host.store.lock_data_folder();
    if (!locked.ok) return second_start(host, locked.text);
    if (!locked.text.empty()) std::cerr << "Brassnote: working without a lock on the data folder: " << locked.text << "\n";
    host.holds_lock = locked.text.empty();
    create_view(&host);
    g_signal_connect(app.get(), "activate", G_CALLBACK(activate), &host);
    guint terminate = g_unix_signal_add(SIGTERM, on_terminate, &host);
    // No command-line options of its own: GApplication sees no arguments.
    int status = g_application_run(G_APPLICATION(app.get()), 0, nullptr);
    g_source_remove(terminate);
    app.reset();
    return status != 0 ? status : host.status;
}

}  // namespace brassnote
