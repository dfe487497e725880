#pragma once
// Interim engine log (replaced by the full version).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
namespace ft {
class Log {
 public:
  enum class Level { Info, Error };
  struct Line {
    Level level;
    std::string text;
  };
  void info(std::string text) { lines_.push_back({Level::Info, std::move(text)}); }
  void error(std::string text) { lines_.push_back({Level::Error, std::move(text)}); }
  const std::vector<Line>& lines() const { return lines_; }
  size_t count(std::string_view text) const {
    size_t n = 0;
    for (auto& l : lines_) n += l.text == text;
    return n;
  }
  void clear() { lines_.clear(); }
  void setConsole(bool) {}
  void setFile(const std::filesystem::path&) {}

 private:
  std::vector<Line> lines_;
};
}  // namespace ft
