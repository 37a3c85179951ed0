// A move-only callable, for the handlers, actions and hooks the game stores once and calls.
// std::function must be copyable, so every lambda stored in one brings a copy routine and a
// vtable of six more even where nothing copies it; a Callback brings one invoke thunk per
// callable type, and a destroy thunk only when the callable has something to destroy.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace gv {

namespace callback_detail {

// Where the callable lives: in place when it is small and trivially copyable (a moved Callback
// then copies the bytes and there is nothing to destroy), on the heap otherwise (a move hands
// over the pointer). Either way a move needs no code of the callable's own.
union Store {
  void* heap;
  alignas(void*) unsigned char local[2 * sizeof(void*)];
};

template <class F>
inline constexpr bool kInPlace = sizeof(F) <= sizeof(Store) &&
                                 alignof(F) <= alignof(Store) && std::is_trivially_copyable_v<F>;

// One body for every heap callable with nothing to destroy.
inline void freeTrivial(Store& s) noexcept {
  ::operator delete(s.heap);
}

template <class F>
F& target(Store& s) noexcept {
  if constexpr (kInPlace<F>)
    return *std::launder(reinterpret_cast<F*>(s.local));
  else
    return *static_cast<F*>(s.heap);
}

}  // namespace callback_detail

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
  using Store = callback_detail::Store;

 public:
  Callback() noexcept = default;
  Callback(std::nullptr_t) noexcept {}  // NOLINT: implicit, as for std::function

  // Any callable of the signature; a null function pointer makes an empty Callback.
  template <class F, class D = std::decay_t<F>>
  requires(!std::is_same_v<D, Callback> && std::is_invocable_r_v<R, D&, Args...>)
      Callback(F&& f) {  // NOLINT: implicit, as for std::function
    // (A function itself, not a pointer to one, is never null.)
    using Given = std::remove_cvref_t<F>;
    if constexpr (std::is_pointer_v<Given> || std::is_member_pointer_v<Given>) {
      if (f == nullptr) return;
    }
    if constexpr (callback_detail::kInPlace<D>) {
      ::new (static_cast<void*>(store_.local)) D(std::forward<F>(f));
    } else {
      static_assert(alignof(D) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
      // The global new (never the callable's own), so a trivially destructible callable can
      // share one destroy body (freeTrivial) with every other.
      store_.heap = ::new D(std::forward<F>(f));
      if constexpr (std::is_trivially_destructible_v<D>)
        destroy_ = &callback_detail::freeTrivial;
      else
        destroy_ = [](Store& s) noexcept {
          static_cast<D*>(s.heap)->~D();
          ::operator delete(s.heap);
        };
    }
    invoke_ = [](Store& s, Args&&... args) -> R {
      if constexpr (std::is_void_v<R>)
        std::invoke(callback_detail::target<D>(s), std::forward<Args>(args)...);
      else
        return std::invoke(callback_detail::target<D>(s), std::forward<Args>(args)...);
    };
  }

  Callback(Callback&& o) noexcept : store_(o.store_), invoke_(o.invoke_), destroy_(o.destroy_) {
    o.invoke_ = nullptr;
    o.destroy_ = nullptr;
  }
  Callback& operator=(Callback&& o) noexcept {
    if (this != &o) {
      reset();
      store_ = o.store_;
      invoke_ = std::exchange(o.invoke_, nullptr);
      destroy_ = std::exchange(o.destroy_, nullptr);
    }
    return *this;
  }
  Callback& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { reset(); }

  explicit operator bool() const noexcept { return invoke_ != nullptr; }

  // As std::function: callable through a const reference, the callable itself called as held.
  R operator()(Args... args) const { return invoke_(store_, std::forward<Args>(args)...); }

 private:
  void reset() noexcept {
    if (destroy_ != nullptr) destroy_(store_);
    invoke_ = nullptr;
    destroy_ = nullptr;
  }

  mutable Store store_{};
  R (*invoke_)(Store&, Args&&...) = nullptr;
  void (*destroy_)(Store&) noexcept = nullptr;
};

}  // namespace gv
