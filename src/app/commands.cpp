#include "app/commands.h"

#include <fmt/format.h>

#include <iostream>

#include "app/scenario/runner.h"
#include "platform/engine/content/content.h"
#include "platform/engine/prefs/preferences.h"
#include "platform/engine/reflect/type_info.h"

namespace ft::app {

namespace {

std::shared_ptr<const Content> loadContent(const CommonOptions& common) {
  return Content::loadAndValidate(common.contentDir);
}

std::filesystem::path prefsFile(const std::string& given) {
  return given.empty() ? Preferences::defaultPath() : std::filesystem::path(given);
}

}  // namespace

int runCommand(const CommonOptions& common, const RunOptions& options) {
  std::shared_ptr<const Content> content;
  try {
    content = loadContent(common);
  } catch (const ContentError& e) {
    std::cerr << "fireteam: " << e.what() << "\n";
    return 2;
  }
  scenario::Runner runner(content);
  if (options.showLog) runner.setEcho(&std::cerr);
  return runner.runAll(options.files, std::cout);
}

int validateCommand(const CommonOptions& common) {
  try {
    auto content = loadContent(common);
    std::cout << "content " << common.contentDir << ": " << content->sceneNames().size()
              << " scenes, " << content->templateNames().size() << " templates: ok\n";
    return 0;
  } catch (const ContentError& e) {
    std::cerr << "fireteam: " << e.what() << "\n";
    return 1;
  }
}

int inspectCommand(const InspectOptions& options) {
  auto types = TypeRegistry::global().all();
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
  bool found = false;
  for (const TypeInfo* t : types) {
    if (!options.className.empty() && t->name != options.className) continue;
    found = true;
    std::cout << t->name;
    if (const TypeInfo* b = t->base()) std::cout << " : " << b->name;
    if (t->instance) std::cout << "  (publishes a single instance)";
    std::cout << "\n";
    for (auto& f : t->fields)
      std::cout << "  " << (f.isStatic ? "class-wide " : "") << f.typeName() << " " << f.name
                << "\n";
    for (auto& o : t->ops) {
      std::string args;
      for (auto& a : o.argTypes) args += (args.empty() ? "" : ", ") + a;
      std::cout << "  " << o.returnType << " " << o.name << "(" << args << ")\n";
    }
  }
  if (!found) {
    std::cerr << "fireteam: no component class named " << options.className << "\n";
    return 1;
  }
  return 0;
}

int prefsCommand(const PrefsOptions& options) {
  auto file = prefsFile(options.prefsPath);
  auto need = [&](size_t n) {
    if (options.args.size() != n) {
      std::cerr << "fireteam prefs " << options.action << ": expected " << n << " argument"
                << (n == 1 ? "" : "s") << "\n";
      return false;
    }
    return true;
  };
  try {
    if (options.action == "set-aside") {
      if (!std::filesystem::exists(file)) {
        std::cerr << "fireteam: " << file.string() << ": no such store\n";
        return 1;
      }
      std::cout << "kept the old store as " << Preferences::setAside(file).string() << "\n";
      return 0;
    }
    auto prefs = Preferences::open(file);
    if (options.action == "list") {
      if (!need(0)) return 2;
      for (auto& e : prefs->entries()) {
        if (e.type == PreferenceEntry::Type::Int)
          std::cout << e.key << " int " << e.intValue << "\n";
        else
          std::cout << e.key << " float " << fmt::format("{:g}", e.floatValue) << "\n";
      }
      for (auto& p : prefs->loadProblems()) std::cerr << "warning: " << p << "\n";
    } else if (options.action == "get") {
      if (!need(1)) return 2;
      std::cout << prefs->getInt(options.args[0]) << " (int), "
                << fmt::format("{:g}", prefs->getFloat(options.args[0])) << " (float)\n";
    } else if (options.action == "set-int" || options.action == "set-float") {
      if (!need(2)) return 2;
      const std::string& v = options.args[1];
      size_t used = 0;
      try {
        if (options.action == "set-int") {
          long long x = std::stoll(v, &used);
          if (used != v.size() || x < INT32_MIN || x > INT32_MAX) throw std::invalid_argument(v);
          prefs->setInt(options.args[0], static_cast<int32_t>(x));
        } else {
          float x = std::stof(v, &used);
          if (used != v.size()) throw std::invalid_argument(v);
          prefs->setFloat(options.args[0], x);
        }
      } catch (const std::exception&) {
        std::cerr << "fireteam prefs " << options.action << ": '" << v << "' is not a "
                  << (options.action == "set-int" ? "32-bit integer" : "number") << "\n";
        return 2;
      }
      prefs->commit();
    } else {
      std::cerr << "fireteam prefs: unknown action '" << options.action
                << "' (list, get, set-int, set-float, set-aside)\n";
      return 2;
    }
  } catch (const PreferencesError& e) {
    std::cerr
        << "fireteam: " << e.what() << "\n"
        << "The store was left as it is. `fireteam prefs --prefs " << file.string()
        << " set-aside` keeps it under a new name, and a fresh store starts at the next run.\n";
    return 1;
  }
  return 0;
}

}  // namespace ft::app
