/*
 * Records events in memory and, while a file is open, appends each one to it as a JSON line. The
 * state of out_ is the switch: setFile() opens it, and a failed write closes it.
 */
#include "platform/services/analytics.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/core/world.h"

namespace ft {

void Analytics::customEvent(std::string name) {
  if (out_.is_open()) {
    const World& w = world();
    const Scene* scene = w.activeScene();
    nlohmann::json line = {{"event", name},
                           {"time", w.time().time},
                           {"frame", w.time().frameCount},
                           {"scene", scene ? scene->name() : std::string()}};
    // One flushed line per event: a run that stops abruptly keeps what it sent.
    out_ << line.dump() << '\n' << std::flush;
    if (!out_) {
      world().log().error("Analytics: could not write to " + file_.string() +
                          "; events stay in memory only");
      // With the stream closed, later events skip the file, so the error is logged once rather
      // than per event.
      out_.close();
    }
  }
  // Moved last, because the JSON line above still reads the name.
  events_.push_back(std::move(name));
}

size_t Analytics::count(std::string_view name) const {
  return static_cast<size_t>(std::count(events_.begin(), events_.end(), name));
}

void Analytics::setFile(std::filesystem::path file) {
  out_.close();
  // close() sets the fail bit when no file was open; this drops it.
  out_.clear();
  file_ = std::move(file);
  if (file_.empty()) return;
  // A directory that cannot be created shows up as a failed open below, which is logged.
  std::error_code ignored;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
  out_.open(file_, std::ios::out | std::ios::app);
  if (!out_.is_open())
    world().log().error("Analytics: cannot open " + file_.string() +
                        " for appending; events stay in memory only");
}

}  // namespace ft
