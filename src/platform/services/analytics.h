#pragma once
// The analytics service: custom events by name, kept in memory for the run and appended as
// JSON lines to a file when one is configured.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/world_service.h"

namespace ft {

class Analytics : public WorldService {
 public:
  using WorldService::WorldService;
  void customEvent(std::string name);
  const std::vector<std::string>& events() const { return events_; }
  size_t count(std::string_view name) const;
  void clear() { events_.clear(); }
  void setFile(std::filesystem::path file);  // empty: memory only

 private:
  std::vector<std::string> events_;
  std::filesystem::path file_;
};

}  // namespace ft
