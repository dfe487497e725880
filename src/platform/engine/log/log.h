#pragma once
// The engine log: plain info and error lines from any component, in any phase. Every line is
// kept in memory for the whole run (scenarios and tests read them back) and is also written to
// this log's own sinks: stderr only when the command line asks for it, and a file when one is set.
// Main thread only, like the rest of the engine.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ft {

class Log {
 public:
  enum class Level { Info, Error };
  struct Line {
    Level level;
    std::string text;
  };

  Log();
  ~Log();
  Log(Log&&) noexcept;
  Log& operator=(Log&&) noexcept;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string text);
  void error(std::string text);

  // Every line since the start or the last clear, oldest first. Kept in blocks, so a long
  // run's log never moves as it grows: adding a line costs the same in any frame.
  const std::deque<Line>& lines() const;
  // Number of kept lines whose text is exactly `text`, at either level.
  size_t count(std::string_view text) const;
  // Forgets the kept lines; what was already written to the sinks stays there.
  void clear();

  // Lines from now on also go to stderr. Off by default.
  void setConsole(bool on);
  // Lines from now on also go to this file, which is truncated first; replaces an earlier
  // file, and an empty path stops file output. Throws std::runtime_error naming the path
  // when the file cannot be opened; output then stays as it was.
  void setFile(const std::filesystem::path& path);

 private:
  struct Impl;

  void add(Level level, std::string text);

  std::unique_ptr<Impl> impl_;
};

}  // namespace ft
