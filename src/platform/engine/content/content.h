#pragma once
// The game's content, read from a directory of JSON files:
//   build.json      {"scenes": [names by build position]}
//   assets/*.json   {"sprites": [...], "audio": [...]} (the lists of all files together)
//   settings.json   free-form build settings (strings and numbers by key)
//   templates/*.json {"template": NAME, "root": OBJECT}
//   scenes/*.json    {"scene": NAME, "objects": [OBJECT...]}
// A malformed or inconsistent file is refused with the file, the JSON path and the reason.

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/content/template.h"
#include "platform/engine/reflect/load_context.h"

namespace ft {

// Objects and arrays in a content file nest at most this deep (the game's own use 16).
inline constexpr int kMaxContentNesting = 64;
// A content file is at most this large (the game's largest scene takes under 64 KiB); a
// larger one, or anything that is not a regular file (a pipe, a link to a device), is refused
// unread.
inline constexpr std::uintmax_t kMaxContentFileBytes = 16u << 20;

class Content {
 public:
  // Reads and checks every file; throws ContentError.
  static std::shared_ptr<Content> load(const std::filesystem::path& dir);
  // Builds every template and scene once in a scratch world, so that broken references and
  // content checks are reported at load rather than in play; throws ContentError.
  static void validate(const std::shared_ptr<const Content>& content);
  static std::shared_ptr<Content> loadAndValidate(const std::filesystem::path& dir);
  // As loadAndValidate, but goes on past a fault: every file, template and scene is tried,
  // and each fault found is added to faults as one "file: path: what" line. A file with a
  // fault is left out of the content (and what refers to it then reports its own fault).
  static std::shared_ptr<Content> loadAndValidateAll(const std::filesystem::path& dir,
                                                     std::vector<std::string>& faults);

  const std::filesystem::path& directory() const { return dir_; }
  const std::vector<std::string>& buildList() const { return buildList_; }
  int buildIndex(std::string_view scene) const;
  const SceneDesc* scene(std::string_view name) const;
  const Template* findTemplate(std::string_view name) const;
  bool hasSprite(std::string_view name) const { return sprites_.count(std::string(name)) > 0; }
  bool hasAudioClip(std::string_view name) const { return audio_.count(std::string(name)) > 0; }
  const nlohmann::json& settings() const;
  std::string setting(std::string_view key, std::string fallback = {}) const;
  std::vector<std::string> templateNames() const;
  std::vector<std::string> sceneNames() const;

  // Adds content from memory (engine tests build small fixtures this way).
  void addTemplate(std::string name, nlohmann::json root, std::string file = "<memory>");
  void addScene(std::string name, nlohmann::json objects, std::string file = "<memory>");
  void addSprite(std::string name) { sprites_.insert(std::move(name)); }
  void addAudioClip(std::string name) { audio_.insert(std::move(name)); }
  void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
  void setSettings(nlohmann::json s);

 private:
  // faults == nullptr: throw the first fault; else collect every fault and go on.
  static std::shared_ptr<Content> loadCollecting(const std::filesystem::path& dir,
                                                 std::vector<std::string>* faults);
  static void validateCollecting(const std::shared_ptr<const Content>& content,
                                 std::vector<std::string>* faults);

  std::filesystem::path dir_;
  std::vector<std::string> buildList_;
  std::map<std::string, std::unique_ptr<SceneDesc>, std::less<>> scenes_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
  std::set<std::string> sprites_;
  std::set<std::string> audio_;
  std::shared_ptr<const nlohmann::json> settings_;  // null: none (an empty object)
};

}  // namespace ft
