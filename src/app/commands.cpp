/*
 * Implements the subcommands that list the registered component classes and check a content
 * directory. Each add function registers its options with CLI11 and returns an action that shares
 * the options struct with the parser. Parsing fills that struct, so the action must run after it.
 * Both actions report their outcome through the exit status.
 */
#include "app/commands.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/content_use.h"
#include "app/exit_status.h"
#include "platform/engine/content/content.h"
#include "platform/engine/reflect/type_info.h"

namespace ft::app {

namespace {

// An empty className means every class is listed.
struct InspectOptions {
  std::string className;
};

int inspectCommand(const InspectOptions& options) {
  auto types = TypeRegistry::global().all();
  // Sorting by name keeps the listing independent of the registry's order.
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
  // An unknown name is rejected before anything is printed, so a usage error leaves no partial
  // listing. The full name list is gathered only here, to feed the suggestion.
  if (!options.className.empty() && !TypeRegistry::global().find(options.className)) {
    std::vector<std::string> names;
    for (const TypeInfo* t : types) names.push_back(t->name);
    return report(kExitUsage, "inspect",
                  "no component class named '" + options.className + "'" +
                      didYouMean(options.className, names) +
                      " (`fireteam inspect` lists them all)");
  }
  for (const TypeInfo* t : types) {
    if (!options.className.empty() && t->name != options.className) continue;
    std::cout << t->name;
    if (const TypeInfo* b = t->base()) std::cout << " : " << b->name;
    if (t->instance) std::cout << "  (publishes a single instance)";
    std::cout << "\n";
    for (auto& f : t->fields)
      std::cout << "  " << (f.isStatic ? "class-wide " : "") << f.typeName() << " " << f.name
                << "\n";
    for (auto& o : t->ops) {
      std::string args;
      // The separator is added only once args has text, so types A and B print as "A, B" and an
      // operation without arguments prints "()".
      for (auto& a : o.argTypes) args += (args.empty() ? "" : ", ") + a;
      std::cout << "  " << o.returnType << " " << o.name << "(" << args << ")\n";
    }
  }
  return kExitOk;
}

struct ValidateOptions {
  CommonOptions common;
  bool json = false;
  bool unused = false;
};

// "file: /json/path: what" -> its parts; a fault about the whole file has no JSON path.
nlohmann::json faultJson(const std::string& text) {
  // The whole text is kept beside its parts, so a reader still has it when it can't be split.
  nlohmann::json j{{"text", text}};
  const size_t fileEnd = text.find(": ");
  if (fileEnd == std::string::npos) return j["message"] = text, j;
  j["file"] = text.substr(0, fileEnd);
  std::string rest = text.substr(fileEnd + 2);
  // Only a leading slash marks a JSON path. "a.json: /x/0: bad" gives file "a.json", path "/x/0"
  // and message "bad", while "a.json: cannot open: denied" keeps "cannot open: denied" as its
  // message.
  if (rest.starts_with("/")) {
    const size_t pathEnd = rest.find(": ");
    if (pathEnd != std::string::npos) {
      j["path"] = rest.substr(0, pathEnd);
      rest = rest.substr(pathEnd + 2);
    }
  }
  j["message"] = rest;
  return j;
}

int validateCommand(const ValidateOptions& options) {
  std::error_code error;
  // The error_code overload doesn't throw, so a lookup that fails is reported like a missing
  // directory, as a usage error and not as a content fault.
  if (!std::filesystem::is_directory(options.common.contentDir, error))
    return report(kExitUsage, "validate",
                  options.common.contentDir + ": no such content directory");
  // Declared outside the try block so that faults gathered before an exception are still reported.
  // After a throw, content stays null, which the code below has to allow for.
  std::vector<std::string> faults;
  std::shared_ptr<Content> content;
  try {
    content = Content::loadAndValidateAll(options.common.contentDir, faults);
  } catch (const std::exception& e) {
    // A fault the loader could not attribute to one file still ends the check cleanly.
    faults.push_back(options.common.contentDir + ": " + e.what());
  }
  // With --unused, a component class that no content places counts as a fault too.
  if (options.unused && content)
    for (const std::string& name : unusedComponentClasses(*content))
      faults.push_back(options.common.contentDir + ": component class " + name +
                       " is used by no scene and no template");
  const size_t scenes = content ? content->sceneNames().size() : 0;
  const size_t templates = content ? content->templateNames().size() : 0;
  if (options.json) {
    nlohmann::json out{{"content", options.common.contentDir},
                       {"ok", faults.empty()},
                       {"scenes", scenes},
                       {"templates", templates},
                       {"faults", nlohmann::json::array()}};
    for (auto& f : faults) out["faults"].push_back(faultJson(f));
    // The replace handler swaps invalid UTF-8 in a fault or path for the replacement character.
    // The default handler would throw here and lose the report.
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else {
    // In text mode the faults and their count go to stderr and only the success line goes to
    // stdout. JSON mode writes both outcomes to stdout.
    for (auto& f : faults) std::cerr << f << "\n";
    if (faults.empty())
      std::cout << fmt::format("content {}: {} scenes, {} templates: ok\n",
                               options.common.contentDir, scenes, templates);
    else
      std::cerr << fmt::format("content {}: {} fault{}\n", options.common.contentDir, faults.size(),
                               faults.size() == 1 ? "" : "s");
  }
  return faults.empty() ? kExitOk : kExitFailed;
}

}  // namespace

Subcommand addInspectCommand(CLI::App& cli, const CommonOptions&) {
  // The parser writes into className after this function has returned. The action's copy of the
  // shared_ptr keeps the struct alive, so the returned Subcommand must be held until parsing is
  // done.
  auto options = std::make_shared<InspectOptions>();
  auto* cmd =
      cli.add_subcommand("inspect", "List the component classes with their fields and operations");
  cmd->add_option("class", options->className, "Only this class");
  return {cmd, [options] { return inspectCommand(*options); }};
}

Subcommand addValidateCommand(CLI::App& cli, const CommonOptions& defaults) {
  auto options = std::make_shared<ValidateOptions>();
  // The defaults must be copied before the content option is added, because that call captures the
  // current value as the default shown in the help.
  options->common = defaults;
  auto* cmd = cli.add_subcommand(
      "validate",
      "Load and check every content file; report every fault (file, JSON path, what), then "
      "exit 1 if there was any");
  addContentOption(*cmd, options->common.contentDir);
  cmd->add_flag("--json", options->json, "Print the result as one JSON object on stdout");
  cmd->add_flag("--unused", options->unused,
                "Also report every component class that no scene or template uses");
  return {cmd, [options] { return validateCommand(*options); }};
}

}  // namespace ft::app
