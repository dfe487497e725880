#pragma once
// A notification with any number of listeners. Listening returns a Subscription that its
// owner keeps as a member: the listener is removed when the Subscription goes (with its
// owner), so nobody replaces anybody and nothing calls into a dead listener. Listeners are
// called in the order they subscribed; one added during a notification is first called by
// the next one, one removed during it is not called again.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ft {

namespace detail {
struct SignalCore {
  virtual ~SignalCore() = default;
  virtual void disconnect(uint64_t id) = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::SignalCore> core, uint64_t id)
      : core_(std::move(core)), id_(id) {}
  Subscription(Subscription&& o) noexcept
      : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      core_ = std::move(o.core_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Stops listening now (safe when the signal is already gone).
  void reset() {
    if (auto core = core_.lock(); core && id_) core->disconnect(id_);
    core_.reset();
    id_ = 0;
  }
  bool active() const { return id_ != 0 && !core_.expired(); }

 private:
  std::weak_ptr<detail::SignalCore> core_;
  uint64_t id_ = 0;
};

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  Signal() : core_(std::make_shared<Core>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Subscription subscribe(Listener listener) {
    uint64_t id = ++core_->lastId;
    core_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(listener)}));
    return Subscription(core_, id);
  }

  void emit(Args... args) const {
    // Keep the core alive and walk by index: listeners may subscribe or unsubscribe (slots
    // are boxed, so a listener running now never moves).
    std::shared_ptr<Core> core = core_;
    ++core->emitting;
    for (size_t i = 0, n = core->slots.size(); i < n; ++i)
      if (Slot& s = *core->slots[i]; s.id) s.fn(args...);
    if (--core->emitting == 0) core->compact();
  }

  bool empty() const {
    for (auto& s : core_->slots)
      if (s->id) return false;
    return true;
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (auto& s : core_->slots) n += s->id != 0;
    return n;
  }

 private:
  struct Slot {
    uint64_t id;
    Listener fn;
  };
  struct Core final : detail::SignalCore {
    std::vector<std::unique_ptr<Slot>> slots;
    uint64_t lastId = 0;
    int emitting = 0;
    void disconnect(uint64_t id) override {
      for (auto& s : slots)
        if (s->id == id) {
          s->id = 0;
          // The listener may be the one running now: destroy it after the notification.
          if (!emitting) compact();
          return;
        }
    }
    void compact() {
      std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return s->id == 0; });
    }
  };
  std::shared_ptr<Core> core_;
};

}  // namespace ft
