// A move-only owner of one GObject reference (widgets, web views, cursors, pixbufs, the web context).
#pragma once

#include <glib-object.h>

#include <utility>

namespace tarsel {

template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  ~GObjectPtr() { reset(); }
  GObjectPtr(GObjectPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;

  // Takes over the reference the caller holds: the one a "new" function returned. A floating one (a fresh
  // widget) is sunk first, so the owner holds a real reference that no container can take away.
  static GObjectPtr Adopt(T* p) {
    GObjectPtr owner;
    if (p && g_object_is_floating(p)) g_object_ref_sink(p);
    owner.p_ = p;
    return owner;
  }

  // Adds a reference of its own to an object it was merely given.
  static GObjectPtr Retain(T* p) {
    GObjectPtr owner;
    if (p) owner.p_ = static_cast<T*>(g_object_ref(p));
    return owner;
  }

  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() {
    if (p_) g_object_unref(std::exchange(p_, nullptr));
  }

 private:
  T* p_ = nullptr;
};

}  // namespace tarsel
