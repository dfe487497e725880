#include "platform/engine/log/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ft {

// The spdlog logger is built here and never registered, so nothing reaches or depends on
// spdlog's global default logger.
struct Log::Impl {
  std::deque<Line> lines;
  std::shared_ptr<spdlog::sinks::stderr_sink_st> console;
  std::shared_ptr<spdlog::sinks::basic_file_sink_st> file;
  spdlog::logger logger{"fireteam"};
  bool consoleOn = false;

  // With no sink listening the logger is switched off, so that it does not format, stamp and
  // flush each line for nobody (a flush of stderr per line); the kept copy is all there is then.
  void relevel() {
    logger.set_level(consoleOn || file ? spdlog::level::trace : spdlog::level::off);
  }

  Impl() : console(std::make_shared<spdlog::sinks::stderr_sink_st>()) {
    console->set_pattern("[%l] %v");
    console->set_level(spdlog::level::off);
    logger.sinks().push_back(console);
    relevel();
    // Lines are few and a crash should not lose the last of them.
    logger.flush_on(spdlog::level::trace);
  }
};

Log::Log() : impl_(std::make_unique<Impl>()) {}
Log::~Log() = default;
Log::Log(Log&&) noexcept = default;
Log& Log::operator=(Log&&) noexcept = default;

void Log::info(std::string text) { add(Level::Info, std::move(text)); }

void Log::error(std::string text) { add(Level::Error, std::move(text)); }

void Log::add(Level level, std::string text) {
  impl_->logger.log(level == Level::Error ? spdlog::level::err : spdlog::level::info, "{}", text);
  impl_->lines.push_back(Line{level, std::move(text)});
}

const std::deque<Log::Line>& Log::lines() const { return impl_->lines; }

size_t Log::count(std::string_view text) const {
  return static_cast<size_t>(std::count_if(impl_->lines.begin(), impl_->lines.end(),
                                           [&](const Line& l) { return l.text == text; }));
}

void Log::clear() { impl_->lines.clear(); }

void Log::setConsole(bool on) {
  impl_->consoleOn = on;
  impl_->console->set_level(on ? spdlog::level::trace : spdlog::level::off);
  impl_->relevel();
}

void Log::setFile(const std::filesystem::path& path) {
  // Open the new file before dropping the old one, so a bad path leaves output as it was.
  std::shared_ptr<spdlog::sinks::basic_file_sink_st> file;
  if (!path.empty()) {
    try {
      file = std::make_shared<spdlog::sinks::basic_file_sink_st>(path.string(), true);
    } catch (const spdlog::spdlog_ex& e) {
      throw std::runtime_error("cannot open log file '" + path.string() + "': " + e.what());
    }
    file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
  }
  auto& sinks = impl_->logger.sinks();
  if (impl_->file) {
    impl_->file->flush();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), impl_->file), sinks.end());
  }
  if (file) sinks.push_back(file);
  impl_->file = std::move(file);
  impl_->relevel();
}

}  // namespace ft
