#include "platform/engine/core/handle.h"

namespace ft {

std::vector<HandleTable::Slot>& HandleTable::slots() {
  static std::vector<Slot> s(1);  // slot 0 stays unused so that a zeroed handle is empty
  return s;
}

std::vector<uint32_t>& HandleTable::freeList() {
  static std::vector<uint32_t> f;
  return f;
}

uint32_t HandleTable::acquire(EngineObject* target) {
  auto& s = slots();
  auto& f = freeList();
  uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.push_back({});
  }
  s[index].target = target;
  return index;
}

void HandleTable::release(uint32_t index) {
  auto& s = slots()[index];
  s.target = nullptr;
  // Skipping generation 0 keeps "generation 0" meaning "empty handle".
  if (++s.generation == 0) s.generation = 1;
  freeList().push_back(index);
}

}  // namespace ft
