/*
 * Walks a parsed command down to its conditions, expressions and field paths, and looks up the
 * scene and class names found there. std::visit picks the overload for each variant alternative,
 * and the lookups meet in scene and className, which record a fault. checkNames turns that fault
 * into a failed Status.
 */
#include "app/scenario/name_check.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/exit_status.h"
#include "platform/engine/reflect/type_info.h"

namespace ft::scenario {

namespace {

class NameChecker {
 public:
  explicit NameChecker(const ParseNames& names) : names_(names) {}

  // Empty while no unknown name has been found; once set, later lookups return early, so the first
  // fault is the one reported.
  std::string fault;

  void scene(const std::string& name) {
    // An empty scene list switches the check off instead of rejecting every scene.
    if (!fault.empty() || names_.scenes.empty()) return;
    if (std::find(names_.scenes.begin(), names_.scenes.end(), name) != names_.scenes.end()) return;
    fault = fmt::format("scene \"{}\" is not in the build list{}", name,
                        app::didYouMean(name, names_.scenes));
  }

  void className(const std::string& name) {
    if (!fault.empty() || !names_.classes || TypeRegistry::global().find(name)) return;
    std::vector<std::string> known;
    // Known names are gathered only after a failed lookup, for the hint.
    for (const TypeInfo* t : TypeRegistry::global().all()) known.push_back(t->name);
    fault = fmt::format("unknown class {}{}", name, app::didYouMean(name, known));
  }

  void path(const FieldPath& p) { className(p.className); }

  void expr(const Expr& e) {
    // The parser bounds the depth of an expression, so this walk is bounded too.
    if (e.kind == Expr::Kind::Leaf) {
      if (auto* p = std::get_if<FieldPath>(&e.leaf)) path(*p);
      return;
    }
    for (const Expr& o : e.operands) expr(o);
  }

  void condition(const Condition& c) {
    std::visit([this](const auto& x) { clause(x); }, c);
  }

  void clause(const PrefCompare& c) { expr(c.value); }
  void clause(const FieldCompare& c) { path(c.path), expr(c.value); }
  void clause(const ActiveScene& c) { scene(c.scene); }
  void clause(const SceneLoaded& c) { scene(c.scene); }
  void clause(const GameValueCompare& c) { expr(c.value); }
  void clause(const SlotCompare& c) { expr(c.value); }
  void clause(const TriggerCheck& c) { path(c.path); }
  void clause(const PlayedCheck& c) { path(c.path); }
  // Catches alternatives without an overload of their own. A new clause type that holds names
  // compiles without one but goes unchecked.
  template <class Other>
  void clause(const Other&) {}

  void instruction(const Instruction& i) {
    std::visit([this](const auto& x) { command(x); }, i);
  }

  void command(const SetPref& c) { expr(c.value); }
  void command(const SetField& c) { path(c.path), expr(c.value); }
  void command(const Load& c) { scene(c.scene); }
  void command(const Until& c) { condition(c.condition); }
  void command(const Let& c) { expr(c.value); }
  void command(const Call& c) { className(c.className); }
  void command(const PlayerHp& c) { expr(c.value); }
  void command(const Scroll& c) { expr(c.value); }
  void command(const Expect& c) { condition(c.condition); }
  // The same fallback for commands: one that names a scene, class or path needs its own overload
  // above.
  template <class Other>
  void command(const Other&) {}

 private:
  // Held by reference, so the ParseNames must outlive the checker.
  const ParseNames& names_;
};

}  // namespace

Status checkNames(const Instruction& instruction, const ParseNames& names) {
  NameChecker checker(names);
  checker.instruction(instruction);
  if (!checker.fault.empty()) return fail(checker.fault);
  return {};
}

}  // namespace ft::scenario
