// Owning pointers for GLib's reference-counted and allocated objects: the reference goes
// when the owner does, so no path through a function forgets an unref.
//
//   GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, "name"));
//   Owned<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new(...));
// pkg-config: glib-2.0 gobject-2.0
#pragma once
#include <glib-object.h>

#include <memory>

namespace brassnote {

// Calls `Free` on the pointer it is given.
template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

// Holds one reference (or allocation) released by `Free`.
template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

// Holds one reference to a GObject.
template <typename T>
using GObjectPtr = Owned<T, g_object_unref>;

// A text from g_malloc (g_strdup, g_path_get_basename, ...).
using GCharPtr = Owned<gchar, g_free>;

// Takes a new reference to `object` and holds it.
template <typename T>
GObjectPtr<T> ref_object(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

}  // namespace brassnote
