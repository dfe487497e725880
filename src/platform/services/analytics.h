#pragma once
// The analytics service: custom events by name from the game's level start and end (frame
// steps and button handlers). Every event is kept in memory for the run; when a file is set,
// each is also appended to it as one JSON line {"event", "time", "frame", "scene"}.

#include <filesystem>
#include <fstream>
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
  // Appends from now on (earlier lines of the file stay); empty: memory only. A file that
  // cannot be opened is reported on the engine log, and events stay in memory only.
  void setFile(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

 private:
  std::vector<std::string> events_;
  std::filesystem::path file_;
  std::ofstream out_;
};

}  // namespace ft
