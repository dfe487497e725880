#pragma once
// What a reflected field needs while it is read from a data file: deferred resolution of
// references to other objects, template and asset lookup, and errors that name the file
// and the JSON path.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ft {

class GameObject;
struct Template;

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Runs `resolve` with the object at `path` (relative to the scene or template root) once
  // the whole tree exists. `resolve` returns an error text or "".
  virtual void deferObject(std::string path, std::function<std::string(GameObject*)> resolve) = 0;
  virtual const Template* findTemplate(std::string_view name) const = 0;
  virtual bool hasSprite(std::string_view name) const = 0;
  virtual bool hasAudioClip(std::string_view name) const = 0;
  // The file being read, for messages.
  virtual std::string file() const = 0;
  // Throws ContentError naming the file and the current JSON path.
  [[noreturn]] void fail(const std::string& message) const {
    throw ContentError(file() + ": " + jsonPath() + ": " + message);
  }

  void push(std::string segment) { path_.push_back(std::move(segment)); }
  void pop() { path_.pop_back(); }
  std::string jsonPath() const {
    std::string p;
    for (auto& s : path_) p += "/" + s;
    return p.empty() ? "/" : p;
  }

 private:
  std::vector<std::string> path_;
};

// Keeps the JSON path segment pushed for one scope.
class PathScope {
 public:
  PathScope(LoadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.push(std::move(segment)); }
  ~PathScope() { ctx_.pop(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  LoadContext& ctx_;
};

}  // namespace ft
