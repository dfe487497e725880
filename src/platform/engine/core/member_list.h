#pragma once
// Pointers to the members of a set kept by the members themselves (each adds itself when it
// comes and removes itself when it goes), in the order they came: a World service's list of
// the live components of one kind, so that finding them never walks the world's objects.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ft {

template <class T>
class MemberList {
 public:
  explicit MemberList(size_t room) { items_.reserve(room); }

  void add(T& item) {
    if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.push_back(&item);
  }
  // Keeps the order of the others: callers may break ties by it.
  void remove(T& item) {
    auto it = std::find(items_.begin(), items_.end(), &item);
    if (it != items_.end()) items_.erase(it);
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace ft
