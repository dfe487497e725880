#include "platform/engine/core/handle.h"

#include <stdexcept>

namespace ft {

namespace {

// The live worlds' tables by world slot; slot 0 stays unused so that a zeroed handle is empty.
struct WorldEntry {
  const HandleTable* table = nullptr;
  uint16_t generation = 1;
};

std::vector<WorldEntry>& worlds() {
  static std::vector<WorldEntry> w(1);
  return w;
}

}  // namespace

HandleTable::HandleTable() : slots_(1) {
  auto& w = worlds();
  size_t i = 1;
  while (i < w.size() && w[i].table) ++i;
  if (i == w.size()) {
    if (i > UINT16_MAX) throw std::length_error("more than 65535 worlds alive at once");
    w.push_back({});
  }
  w[i].table = this;
  worldSlot_ = static_cast<uint16_t>(i);
  worldGeneration_ = w[i].generation;
}

HandleTable::~HandleTable() {
  WorldEntry& e = worlds()[worldSlot_];
  e.table = nullptr;
  // Skipping generation 0 keeps "generation 0" meaning "no world".
  if (++e.generation == 0) e.generation = 1;
}

const HandleTable* HandleTable::ofWorld(uint16_t slot, uint16_t generation) {
  const auto& w = worlds();
  if (slot >= w.size()) return nullptr;
  const WorldEntry& e = w[slot];
  return e.generation == generation ? e.table : nullptr;
}

uint32_t HandleTable::acquire(EngineObject* target) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    // Room for every slot in the free list, so that releasing one never allocates.
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
  }
  slots_[index].target = target;
  return index;
}

void HandleTable::release(uint32_t index) {
  Slot& s = slots_[index];
  s.target = nullptr;
  // Skipping generation 0 keeps "generation 0" meaning "empty handle".
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(index);
}

EngineObject::~EngineObject() {
  if (table_) table_->release(slot_);
}

void EngineObject::joinTable(HandleTable& table) {
  if (table_) return;
  table_ = &table;
  slot_ = table.acquire(this);
  generation_ = table.generation(slot_);
}

}  // namespace ft
