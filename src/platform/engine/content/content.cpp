/*
 * Reads a content directory into templates, scenes, asset names, settings and a build list, then
 * checks templates and scenes by building each in a World of its own. Loading and validation both
 * run in two modes: with a null fault list the first ContentError leaves the function, with a list
 * the faults are kept and work goes on. Scenes must be read before the build list, whose entries
 * are checked against them. Lookups hand out pointers into the loaded content and null for unknown
 * names.
 */
#include "platform/engine/content/content.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/content/scene_builder.h"
#include "platform/engine/content/template_plan.h"
#include "platform/engine/core/world.h"
#include "platform/engine/core/world_bounds.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

namespace {

std::string lineAndColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n')
      ++line, col = 1;
    else
      ++col;
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The byte at which objects and arrays nest deeper than kMaxContentNesting, or npos. Checked
// before parsing, because copying and comparing a parsed document recurse once per level.
size_t tooDeepAt(const std::string& text) {
  int depth = 0;
  // Brackets inside strings must not count: ["[["] reaches depth 1, not 3.
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxContentNesting) return i;
    } else if (c == '}' || c == ']') {
      // Unbalanced text can take the depth below zero. That does no harm here, and the parser
      // rejects such text later.
      --depth;
    }
  }
  return std::string::npos;
}

nlohmann::json readJson(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw ContentError(file.string() + ": not a regular file");
  }
  const auto tooLarge = [&] {
    return ContentError(fmt::format("{}: more than the {} bytes a content file may hold",
                                    file.string(), kMaxContentFileBytes));
  };
  // On failure file_size returns the largest value its type holds, so ec is tested after the call.
  // The reading loop then applies the bound by itself.
  if (std::filesystem::file_size(file, ec) > kMaxContentFileBytes && !ec) throw tooLarge();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  // In pieces up to one past the bound: a file that grows while it is read stays bounded.
  std::string text;
  char piece[1 << 16];
  // gcount() decides, not the state of the stream: the last, shorter piece sets the fail bit but
  // still has bytes to append.
  while (text.size() <= kMaxContentFileBytes && in.read(piece, sizeof piece).gcount() > 0) {
    text.append(piece, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end of the file sets eof and fail but not bad, so a normal end passes this test.
  if (in.bad()) throw ContentError(file.string() + ": cannot be read");
  if (text.size() > kMaxContentFileBytes) throw tooLarge();
  if (const size_t at = tooDeepAt(text); at != std::string::npos) {
    throw ContentError(file.string() + ": " + lineAndColumn(text, at) +
                       ": objects and arrays nest deeper than " +
                       std::to_string(kMaxContentNesting) + " levels");
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // Drops the library's own prefix up to the first ": ", because the position is written again
    // below in the form used here.
    if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    // The parser counts bytes from 1 while lineAndColumn takes an offset from 0, so byte 5 becomes
    // 4. A byte of 0 is kept, as subtracting would wrap round to a huge number.
    throw ContentError(file.string() + ": " + lineAndColumn(text, e.byte ? e.byte - 1 : 0) +
                       ": malformed JSON: " + what);
  } catch (const nlohmann::json::exception& e) {
    // A number beyond the range of a double ("number overflow parsing '1e400'") carries no
    // position: find its text instead.
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    std::string where;
    if (auto q = what.find('\''); q != std::string::npos) {
      // Takes what stands between the first and the last quote of the message, 1e400 in the
      // example above.
      const std::string token = what.substr(q + 1, what.rfind('\'') - q - 1);
      if (const size_t at = text.find(token); !token.empty() && at != std::string::npos)
        where = lineAndColumn(text, at) + ": ";
    }
    throw ContentError(file.string() + ": " + where + "number out of range: " + what);
  }
}

// Where an object sits and how it is scaled in the world, against the documented bound.
std::string checkPlacement(const GameObject& o) {
  const glm::vec3 p = o.transform().position();
  const glm::vec3 s = o.transform().lossyScale();
  for (int i = 0; i < 3; ++i) {
    // NaN fails every comparison and would pass the range test alone, so finiteness is tested
    // first.
    if (!std::isfinite(p[i]) || std::abs(p[i]) > kWorldBound) {
      return fmt::format(
          "position ({}, {}, {}) is outside the world (at most {} m from the origin on each axis)",
          p.x, p.y, p.z, kWorldBound);
    }
    if (!std::isfinite(s[i]) || std::abs(s[i]) > kMaxScale) {
      return fmt::format("scale ({}, {}, {}) is beyond {} on some axis", s.x, s.y, s.z, kMaxScale);
    }
  }
  // An empty text means no fault, the same convention the validators follow in validateCollecting.
  return {};
}

// The path names the place inside the document, such as /scenes/2. Since this never returns,
// callers can use a value right after the test that guards it.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& path,
                       const std::string& msg) {
  throw ContentError(file.string() + ": " + path + ": " + msg);
}

std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  // A missing folder counts as an empty one, so a content directory may leave out templates,
  // scenes or assets.
  if (!std::filesystem::is_directory(dir)) return out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  // Directory iteration has no fixed order. Sorting makes the order of faults repeatable, and
  // decides which of two files defining the same name counts as the first.
  std::sort(out.begin(), out.end());
  return out;
}

void readNameList(const nlohmann::json& j, const std::filesystem::path& file, const char* key,
                  std::set<std::string>& out) {
  if (!j.contains(key)) return;
  if (!j[key].is_array()) fail(file, std::string("/") + key, "expected an array of names");
  for (size_t i = 0; i < j[key].size(); ++i) {
    if (!j[key][i].is_string())
      fail(file, std::string("/") + key + "/" + std::to_string(i), "expected a name");
    // A name listed in several files is kept once and is no fault. Names before a bad entry stay
    // in the set when the entry fails.
    out.insert(j[key][i].get<std::string>());
  }
}

}  // namespace

std::shared_ptr<Content> Content::load(const std::filesystem::path& dir) {
  return loadCollecting(dir, nullptr);
}

std::shared_ptr<Content> Content::loadCollecting(const std::filesystem::path& dir,
                                                 std::vector<std::string>* faults) {
  // Without a fault list the first fault is thrown; with one, each is kept and loading goes on.
  auto attempt = [faults](auto&& step) {
    if (!faults) return step();
    try {
      step();
    } catch (const ContentError& e) {
      faults->push_back(e.what());
    }
  };
  auto c = std::make_shared<Content>();
  c->dir_ = dir;
  // Stands outside attempt, so it throws even when faults are being collected. loadAndValidateAll
  // tests the directory itself before it calls this.
  if (!std::filesystem::is_directory(dir))
    throw ContentError(dir.string() + ": no such content directory");

  for (auto& file : jsonFiles(dir / "templates"))
    attempt([&] {
      auto j = readJson(file);
      if (!j.is_object()) fail(file, "/", "expected an object with \"template\" and \"root\"");
      if (!j.contains("template") || !j["template"].is_string())
        fail(file, "/template", "expected the template's name");
      if (!j.contains("root") || !j["root"].is_object())
        fail(file, "/root", "expected the template's root object");
      std::string name = j["template"].get<std::string>();
      // addTemplate would replace the earlier template without a word, so the test must come
      // first. When collecting, the first definition stays and the second is reported.
      if (c->templates_.count(name))
        fail(file, "/template", "template '" + name + "' is defined twice");
      c->addTemplate(name, j["root"], file.string());
    });
  for (auto& file : jsonFiles(dir / "scenes"))
    attempt([&] {
      auto j = readJson(file);
      if (!j.is_object()) fail(file, "/", "expected an object with \"scene\" and \"objects\"");
      if (!j.contains("scene") || !j["scene"].is_string())
        fail(file, "/scene", "expected the scene's name");
      if (!j.contains("objects") || !j["objects"].is_array())
        fail(file, "/objects", "expected an array of objects");
      std::string name = j["scene"].get<std::string>();
      if (c->scenes_.count(name)) fail(file, "/scene", "scene '" + name + "' is defined twice");
      c->addScene(name, j["objects"], file.string());
    });
  std::vector<std::filesystem::path> assetFiles = jsonFiles(dir / "assets");
  // Read in addition to the assets folder, not in its place.
  if (std::filesystem::exists(dir / "assets.json")) assetFiles.push_back(dir / "assets.json");
  for (auto& assets : assetFiles)
    attempt([&] {
      auto j = readJson(assets);
      if (!j.is_object()) fail(assets, "/", "expected an object");
      readNameList(j, assets, "sprites", c->sprites_);
      readNameList(j, assets, "audio", c->audio_);
    });
  if (auto settings = dir / "settings.json"; std::filesystem::exists(settings))
    attempt([&] {
      auto j = readJson(settings);
      if (!j.is_object()) fail(settings, "/", "expected an object");
      c->setSettings(std::move(j));
    });
  auto build = dir / "build.json";
  // Unlike settings.json, a missing build list is a fault.
  attempt([&] {
    if (!std::filesystem::exists(build))
      throw ContentError(build.string() + ": missing (the build list)");
    auto j = readJson(build);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
      fail(build, "/scenes", "expected an array of scene names");
    // The inner attempt lets a collecting load keep the good entries around a bad one. A dropped
    // entry shifts the later ones: if entry 1 is bad, entry 2 gets build index 1.
    for (size_t i = 0; i < j["scenes"].size(); ++i)
      attempt([&] {
        auto& s = j["scenes"][i];
        std::string at = "/scenes/" + std::to_string(i);
        if (!s.is_string()) fail(build, at, "expected a scene name");
        // A scene whose own file failed to load is absent here too, so one fault can bring a
        // second one.
        if (!c->scenes_.count(s.get<std::string>()))
          fail(build, at, "no scene named '" + s.get<std::string>() + "'");
        c->buildList_.push_back(s.get<std::string>());
      });
  });
  return c;
}

void Content::validate(const std::shared_ptr<const Content>& content) {
  validateCollecting(content, nullptr);
}

void Content::validateCollecting(const std::shared_ptr<const Content>& content,
                                 std::vector<std::string>* faults) {
  auto report = [faults](std::string text) {
    if (!faults) throw ContentError(text);
    faults->push_back(std::move(text));
  };
  // Checks every object of a built tree; components the build left partly read are not checked
  // again (their fault is already kept).
  auto check = [&](GameObject& root, const std::string& file,
                   const std::set<const Component*>& faulted) {
    // An explicit stack replaces recursion. Children are pushed in order and taken from the end,
    // so siblings are checked last to first.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (auto err = checkPlacement(*o); !err.empty())
        report(file + ": object '" + o->name() + "': " + err);
      // Validators run for the component's own type and then for each base type, so a rule
      // registered on a base also holds for the types derived from it.
      for (auto& comp : o->components())
        if (!faulted.count(comp.get()))
          for (const TypeInfo* t = comp->typeInfo(); t; t = t->base())
            for (auto& v : t->validators)
              if (auto err = v(*comp); !err.empty())
                report(file + ": object '" + o->name() + "': " + t->name + ": " + err);
      for (auto* c : o->children()) stack.push_back(c);
    }
  };
  auto attempt = [&](auto&& step) {
    try {
      step();
    } catch (const ContentError& e) {
      // Without a fault list, report throws again from inside this handler, so the first fault
      // still ends the validation. Exceptions of other types pass through in both modes.
      report(e.what());
    }
  };
  for (auto& name : content->templateNames())
    attempt([&] {
      // A new World for each template keeps the objects of one build out of the next.
      World world(WorldOptions{content, nullptr, 0});
      const Template* t = content->findTemplate(name);
      // With a fault list the builder reports into it as well, and faultedComponents() then tells
      // check which components to pass over.
      SceneBuilder builder = faults ? SceneBuilder(world, *faults) : SceneBuilder(world);
      GameObject* root = builder.buildTemplate(*t, nullptr);
      check(*root, t->file, builder.faultedComponents());
    });
  for (auto& name : content->sceneNames())
    attempt([&] {
      World world(WorldOptions{content, nullptr, 0});
      const SceneDesc* s = content->scene(name);
      Scene& scene = world.createScene(name);
      SceneBuilder builder = faults ? SceneBuilder(world, *faults) : SceneBuilder(world);
      for (auto* root : builder.buildScene(*s, scene))
        check(*root, s->file, builder.faultedComponents());
    });
}

std::shared_ptr<Content> Content::loadAndValidate(const std::filesystem::path& dir) {
  auto c = load(dir);
  validate(c);
  return c;
}

std::shared_ptr<Content> Content::loadAndValidateAll(const std::filesystem::path& dir,
                                                     std::vector<std::string>& faults) {
  if (!std::filesystem::is_directory(dir)) {
    // Null is returned only for a missing directory. Otherwise the content comes back even when it
    // has faults, so callers must look at the list and not just the pointer.
    faults.push_back(dir.string() + ": no such content directory");
    return nullptr;
  }
  auto c = loadCollecting(dir, &faults);
  validateCollecting(c, &faults);
  // A template's fault is met again in every instance of it: keep each line once.
  std::set<std::string> seen;
  // insert().second is false for a line seen before, so the first of each stays in its place: A,
  // B, A becomes A, B. Lines the caller had in the list beforehand take part too.
  std::erase_if(faults, [&](const std::string& f) { return !seen.insert(f).second; });
  return c;
}

int Content::buildIndex(std::string_view scene) const {
  // A scene listed twice gives its first position.
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == scene) return static_cast<int>(i);
  return -1;
}

const SceneDesc* Content::scene(std::string_view name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

const Template* Content::findTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

const nlohmann::json& Content::settings() const {
  // The shared empty object lets this return a reference when no settings were loaded, and
  // setting() then falls back for every key.
  static const nlohmann::json none = nlohmann::json::object();
  return settings_ ? *settings_ : none;
}

void Content::setSettings(nlohmann::json s) {
  // Puts a new document in place of the old one, so a reference taken from settings() earlier must
  // not be used after this.
  settings_ = std::make_shared<const nlohmann::json>(std::move(s));
}

std::string Content::setting(std::string_view key, std::string fallback) const {
  const nlohmann::json& all = settings();
  auto it = all.find(std::string(key));
  if (it == all.end()) return fallback;
  // Strings come back without quotes, other values as JSON text: 3 gives "3" and true gives
  // "true". A key present with null gives "null", not the fallback.
  return it->is_string() ? it->get<std::string>() : it->dump();
}

std::vector<std::string> Content::templateNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : templates_) out.push_back(k);
  return out;
}

std::vector<std::string> Content::sceneNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : scenes_) out.push_back(k);
  return out;
}

void Content::addTemplate(std::string name, nlohmann::json root, std::string file) {
  auto t = std::make_unique<Template>();
  t->name = name;
  t->file = std::move(file);
  t->root = std::make_shared<const nlohmann::json>(std::move(root));
  t->plan = std::make_shared<TemplatePlan>();
  // The name is moved only here, after t->name took its copy. Adding a name again replaces its
  // template, so a pointer from findTemplate must not be kept across that.
  templates_[std::move(name)] = std::move(t);
}

void Content::addScene(std::string name, nlohmann::json objects, std::string file) {
  auto s = std::make_unique<SceneDesc>();
  s->name = name;
  s->file = std::move(file);
  s->objects = std::make_shared<const nlohmann::json>(std::move(objects));
  // Replaces a scene of the same name, as addTemplate does. Load refuses duplicates before it gets
  // here.
  scenes_[std::move(name)] = std::move(s);
}

}  // namespace ft
