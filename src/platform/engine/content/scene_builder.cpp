/*
 * Turns JSON descriptions of scenes and templates into trees of objects in a World. A build makes
 * objects, attributes, components and children in one pass while references between objects are
 * only queued, and a second pass resolves the queue once the whole tree stands. Each template
 * instance gets a context of its own, so its paths and error texts belong to the template and not
 * to the place that uses it. Template-free descriptions can be planned once and replayed, and the
 * replay must stay call for call the same as the walk. Steps run through a sink, which either lets
 * the first fault escape or records it and goes on.
 */
#include "platform/engine/content/scene_builder.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/engine/content/content.h"
#include "platform/engine/content/template_plan.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/reflect/field_traits.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

namespace {

// Counts templates inside templates, not children inside objects. A build starts at depth 0 and
// each instance builds its template one deeper, so instances at depths 0 to 31 are built and one
// at depth 32 is refused. This is what stops a template that contains itself.
constexpr int kMaxTemplateDepth = 32;

// Where reference paths start: the roots of a scene, or the root of a template instance.
struct Scope {
  // At most one of the two is set. Both are null in a fresh template scope until its first object
  // is created, and resolve must not run before then, since it would go through a null scene.
  Scene* scene = nullptr;
  GameObject* root = nullptr;

  // With a root, an empty path or "." is the root itself and anything else is looked up below it.
  // In a scene the first segment picks a root object: "a/b/c" splits at index 1 into root "a" and
  // the rest "b/c", while "a" alone gives the root. The first root with a matching name decides,
  // so if "b/c" is not under it the result is null, even when a later root has the same name.
  GameObject* resolve(const std::string& path) const {
    if (root) return path.empty() || path == "." ? root : root->findChild(path);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto* r : scene->rootObjects())
      if (r->name() == first)
        return slash == std::string::npos ? r : r->findChild(path.substr(slash + 1));
    return nullptr;
  }
};

// Where faults go when the build goes on past them; no fault list: the first one is thrown.
struct Sink {
  std::vector<std::string>* faults = nullptr;
  // Used only together with a fault list: components that lost a field or their "enabled" value to
  // a fault.
  std::set<const Component*>* faulted = nullptr;

  // Runs step; with a fault list, a fault it throws is kept and false returned.
  template <class Step>
  bool attempt(Step&& step) const {
    // Without a list the step runs bare, so its exception unwinds the whole build. With one, calls
    // nest and the innermost attempt catches the fault, so only the smallest enclosing step is
    // lost. Exceptions other than ContentError pass through in both modes.
    if (!faults) {
      step();
      return true;
    }
    try {
      step();
      return true;
    } catch (const ContentError& e) {
      faults->push_back(e.what());
      return false;
    }
  }
};

// A reference waiting for its target. It holds copies of the scope and the error position because
// the context that queued it may be a local of buildInstance, gone by the time resolveAll runs.
struct Deferred {
  Scope scope;
  std::string path;
  // Receives the object found; an empty string means success, any other text is the reason for the
  // fault.
  std::function<std::string(GameObject*)> resolve;
  std::string where;  // file and JSON path, for errors
};

// The context handed to field loaders during a build. World, queue and sink targets are shared by
// all contexts of one build, while file, scope and JSON path belong to each context.
class BuildContext final : public LoadContext {
 public:
  BuildContext(World& world, std::vector<Deferred>& deferred, std::string file, Scope scope,
               Sink sink, bool plans)
      : world_(world),
        deferred_(deferred),
        file_(std::move(file)),
        scope_(scope),
        sink_(sink),
        plans_(plans) {}

  void deferObject(std::string path, std::function<std::string(GameObject*)> resolve) override {
    // The path text is taken now, since the path scopes around the field will have closed when the
    // reference is resolved.
    deferred_.push_back({scope_, std::move(path), std::move(resolve), file_ + ": " + jsonPath()});
  }
  const Template* findTemplate(std::string_view name) const override {
    // A world without content has no templates, so an instance there faults as an unknown
    // template.
    return world_.content() ? world_.content()->findTemplate(name) : nullptr;
  }
  bool hasSprite(std::string_view name) const override {
    return world_.content() && world_.content()->hasSprite(name);
  }
  bool hasAudioClip(std::string_view name) const override {
    return world_.content() && world_.content()->hasAudioClip(name);
  }
  std::string file() const override { return file_; }

  World& world() { return world_; }
  std::vector<Deferred>& deferred() { return deferred_; }
  Scope& scope() { return scope_; }
  const Sink& sink() const { return sink_; }
  bool plans() const { return plans_; }
  template <class Step>
  bool attempt(Step&& step) const {
    return sink_.attempt(std::forward<Step>(step));
  }

 private:
  World& world_;
  std::vector<Deferred>& deferred_;
  std::string file_;
  Scope scope_;
  Sink sink_;
  bool plans_;
};

glm::vec3 readVec3(const nlohmann::json& j, LoadContext& ctx) {
  glm::vec3 v;
  VecTraits<3>::load(v, j, ctx);
  return v;
}

// Serves plain objects and template instances alike. An absent key calls no setter, so on an
// instance the template's own value stays. replayObject repeats these setters in this order, and a
// change here has to be made there and in planObject too.
void applyCommon(GameObject& o, const nlohmann::json& j, BuildContext& ctx) {
  // Each attribute on its own: a bad one is skipped, the others still apply.
  auto attribute = [&](const char* key, auto&& apply) {
    if (auto it = j.find(key); it != j.end())
      ctx.attempt([&] {
        PathScope s(ctx, key);
        apply(*it);
      });
  };
  attribute("name", [&](const nlohmann::json& v) {
    if (!v.is_string()) ctx.fail("expected a string");
    o.setName(v.get<std::string>());
  });
  attribute("tag", [&](const nlohmann::json& v) {
    if (!v.is_string()) ctx.fail("expected a string");
    o.setTag(v.get<std::string>());
  });
  attribute("layer", [&](const nlohmann::json& v) {
    if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31)
      ctx.fail("expected a layer 0..31");
    o.setLayer(v.get<int>());
  });
  attribute("active", [&](const nlohmann::json& v) {
    if (!v.is_boolean()) ctx.fail("expected true or false");
    o.setActive(v.get<bool>());
  });
  attribute("position",
            [&](const nlohmann::json& v) { o.transform().setLocalPosition(readVec3(v, ctx)); });
  attribute("rotation", [&](const nlohmann::json& v) {
    o.transform().setLocalRotation(math::euler(readVec3(v, ctx)));
  });
  attribute("scale",
            [&](const nlohmann::json& v) { o.transform().setLocalScale(readVec3(v, ctx)); });
}

void loadFields(Component& c, const TypeInfo& type, const nlohmann::json& j, BuildContext& ctx,
                const std::set<std::string>& skip) {
  // The default JSON type keeps object keys sorted, so fields load in alphabetical order whatever
  // the order in the file. A setter that depends on another field must allow for that.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (skip.count(it.key())) continue;
    const bool loaded = ctx.attempt([&] {
      PathScope s(ctx, it.key());
      const FieldInfo* f = type.field(it.key());
      // The code below relies on fail leaving by exception, since f is used right after the check.
      if (!f) ctx.fail(type.name + " has no field '" + it.key() + "'");
      if (f->isStatic)
        ctx.fail(type.name + "." + it.key() + " is class-wide and cannot be set per object");
      f->load(static_cast<void*>(&c), it.value(), ctx);
    });
    // Reached only with a fault list; otherwise the exception has already left this function.
    if (!loaded) ctx.sink().faulted->insert(&c);
  }
}

// The keys of an object description (not a template instance).
const std::set<std::string>& objectKeys() {
  static const std::set<std::string> keys{"name",     "tag",   "layer",      "active",  "position",
                                          "rotation", "scale", "components", "children"};
  return keys;
}

GameObject* buildObject(const nlohmann::json& j, GameObject* parent, BuildContext& ctx, int depth);
const PlannedObject* planFor(const Template& t);
GameObject* replayObject(const PlannedObject& p, GameObject* parent, BuildContext& ctx);

void buildComponents(GameObject& o, const nlohmann::json& list, BuildContext& ctx) {
  PathScope s(ctx, "components");
  if (!list.is_array()) ctx.fail("expected an array of components");
  // These two keys are handled below and would otherwise fault as unknown fields.
  static const std::set<std::string> skip{"type", "enabled"};
  // A component whose type is at fault is left out; one with a bad field keeps the others.
  for (size_t i = 0; i < list.size(); ++i)
    ctx.attempt([&] {
      PathScope si(ctx, std::to_string(i));
      const auto& cj = list[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        ctx.fail("a component needs a \"type\"");
      std::string typeName = cj["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::global().find(typeName);
      if (!type) ctx.fail("unknown component type '" + typeName + "'");
      if (!type->create) ctx.fail("component type '" + typeName + "' cannot be created from data");
      Component* c = o.addComponent(*type);
      if (auto it = cj.find("enabled"); it != cj.end()) {
        // An attempt within the component's own attempt, so that a bad "enabled" marks the
        // component but its fields are still read.
        const bool read = ctx.attempt([&] {
          PathScope se(ctx, "enabled");
          if (!it->is_boolean()) ctx.fail("\"enabled\" is true or false");
          c->setEnabled(it->get<bool>());
        });
        if (!read) ctx.sink().faulted->insert(c);
      }
      loadFields(*c, *type, cj, ctx, skip);
    });
}

void buildChildren(GameObject& o, const nlohmann::json& list, BuildContext& ctx, int depth) {
  PathScope s(ctx, "children");
  if (!list.is_array()) ctx.fail("expected an array of objects");
  for (size_t i = 0; i < list.size(); ++i)
    ctx.attempt([&] {
      PathScope si(ctx, std::to_string(i));
      buildObject(list[i], &o, ctx, depth);
    });
}

// Runs on an instance whose template tree is already built. A key such as "TYPE@arm/hand" splits
// at index 4 into type "TYPE" and path "arm/hand"; a key without '@', or with "." after it, means
// the instance's root.
void applySet(GameObject& root, const nlohmann::json& set, BuildContext& outer) {
  PathScope s(outer, "set");
  if (!set.is_object()) outer.fail("expected an object of \"TYPE@PATH\": {fields}");
  // Values in "set" speak of the instance: their paths start at its root.
  BuildContext ctx(outer.world(), outer.deferred(), outer.file(), Scope{nullptr, &root},
                   outer.sink(), outer.plans());
  // The new context starts with an empty path. Copying the outer one, less its first character,
  // keeps errors pointing at the place in the file that holds this "set".
  ctx.push(outer.jsonPath().substr(1));
  for (auto it = set.begin(); it != set.end(); ++it)
    ctx.attempt([&] {
      PathScope sk(ctx, it.key());
      const std::string& key = it.key();
      size_t at = key.find('@');
      std::string typeName = key.substr(0, at);
      std::string path = at == std::string::npos ? "" : key.substr(at + 1);
      const TypeInfo* type = TypeRegistry::global().find(typeName);
      if (!type) ctx.fail("unknown component type '" + typeName + "'");
      GameObject* target = path.empty() || path == "." ? &root : root.findChild(path);
      if (!target) ctx.fail("no object at '" + path + "' inside the instance");
      Component* c = nullptr;
      // A component matches when its type is the named one or derives from it, and the first match
      // in component order wins. Fields are then looked up in the component's actual type, so a
      // base name in the key can still set fields of the derived type.
      for (auto& comp : target->components())
        if (comp->typeInfo() && comp->typeInfo()->isA(*type)) {
          c = comp.get();
          break;
        }
      if (!c) ctx.fail("object '" + target->name() + "' has no " + typeName);
      if (!it.value().is_object()) ctx.fail("expected an object of fields");
      // Nothing is skipped here, so "enabled" or "type" is treated as a field name and faults
      // unless the type has such a field.
      loadFields(*c, *c->typeInfo(), it.value(), ctx, {});
    });
}

GameObject* buildInstance(const nlohmann::json& j, GameObject* parent, BuildContext& ctx,
                          int depth) {
  static const std::set<std::string> known{"template", "name",     "tag",   "layer", "active",
                                           "position", "rotation", "scale", "set",   "children"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key()))
      ctx.attempt([&] {
        PathScope s(ctx, it.key());
        ctx.fail("unknown key of a template instance");
      });
  PathScope s(ctx, "template");
  if (!j["template"].is_string()) ctx.fail("expected a template name");
  const Template* t = ctx.findTemplate(j["template"].get<std::string>());
  if (!t) ctx.fail("unknown template '" + j["template"].get<std::string>() + "'");
  if (depth >= kMaxTemplateDepth)
    ctx.fail("templates nest too deeply (a template contains itself?)");
  // The empty scope is filled by the first object built, which keeps references inside the
  // instance: with two instances of one template, "arm/hand" finds a separate object in each.
  // Errors name the template's file, with paths starting at its root.
  BuildContext inner(ctx.world(), ctx.deferred(), t->file, Scope{}, ctx.sink(), ctx.plans());
  PathScope rs(inner, "root");
  // replayObject wraps nothing in attempt, so it would stop at the first bad field. A build with a
  // fault list therefore takes the walk.
  const PlannedObject* plan = ctx.plans() && !ctx.sink().faults ? planFor(*t) : nullptr;
  return plan ? replayObject(*plan, parent, inner)
              : buildObject(*t->root, parent, inner, depth + 1);
}

GameObject* buildObject(const nlohmann::json& j, GameObject* parent, BuildContext& ctx, int depth) {
  if (!j.is_object()) ctx.fail("expected an object description");
  if (j.contains("template")) {
    GameObject* root = buildInstance(j, parent, ctx, depth);
    applyCommon(*root, j, ctx);
    // Overrides come after the template's own values so that they win. "set" runs before the extra
    // children are added, so its keys can address only objects the template made, whereas
    // references in its values resolve later and can reach the extra children.
    if (auto it = j.find("set"); it != j.end()) ctx.attempt([&] { applySet(*root, *it, ctx); });
    // Extra children are built in the enclosing context, so their references start from the
    // surrounding scene or template, not from this instance. Depth stays the same because they are
    // not inside the template.
    if (auto it = j.find("children"); it != j.end())
      ctx.attempt([&] { buildChildren(*root, *it, ctx, depth); });
    return root;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!objectKeys().count(it.key()))
      ctx.attempt([&] {
        PathScope s(ctx, it.key());
        ctx.fail("unknown key of an object");
      });
  // Unlike a bad attribute, a missing name is not wrapped in an attempt here: the whole object is
  // given up, and the attempt of the enclosing list, if there is one, goes on with its siblings.
  if (!j.contains("name") || !j["name"].is_string()) {
    PathScope s(ctx, "name");
    ctx.fail("an object needs a name");
  }
  GameObject& o = SceneBuilder::createDetached(ctx.world(), j["name"].get<std::string>(), parent);
  // The first object built in a template scope is that scope's root.
  if (!ctx.scope().scene && !ctx.scope().root) ctx.scope().root = &o;
  applyCommon(o, j, ctx);
  if (auto it = j.find("components"); it != j.end())
    ctx.attempt([&] { buildComponents(o, *it, ctx); });
  if (auto it = j.find("children"); it != j.end())
    ctx.attempt([&] { buildChildren(o, *it, ctx, depth); });
  return &o;
}

}  // namespace

// What the plain walk of one object description does, with every lookup and check already
// made: replaying it makes the same calls in the same order with the same values.
struct PlannedField {
  std::string key;
  const FieldInfo* field = nullptr;
  // Points into the template's JSON, so the plan is usable only while that JSON stays alive and
  // unchanged. Conversion has to be repeated because a reference field queues a resolve for the
  // particular component being built.
  const nlohmann::json* value = nullptr;  // converted at each instantiation (references)
};

struct PlannedComponent {
  std::string index;  // JSON path segment
  const TypeInfo* type = nullptr;
  std::optional<bool> enabled;
  std::vector<PlannedField> fields;  // in the description's key order, as loadFields reads
};

// Holds values already converted and checked, so the replay can pass them straight to the setters.
// An empty optional means the key was absent and the setter is not called, which differs from a
// key that gives the default value.
struct PlannedObject {
  std::string index;  // JSON path segment among the parent's children
  std::string name;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
  std::optional<glm::vec3> scale;
  bool hasComponents = false;
  std::vector<PlannedComponent> components;
  bool hasChildren = false;
  std::vector<PlannedObject> children;
};

namespace {

// Mirrors buildObject's checks for an object without template instances; nullopt where the
// plain walk would fault (or would need a template), which leaves that walk to do it.
std::optional<PlannedObject> planObject(const nlohmann::json& j, LoadContext& ctx) {
  // One nested template instance anywhere below makes the whole description unplannable, since the
  // refusal passes up through every parent.
  if (!j.is_object() || j.contains("template")) return std::nullopt;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!objectKeys().count(it.key())) return std::nullopt;
  PlannedObject p;
  auto name = j.find("name");
  if (name == j.end() || !name->is_string()) return std::nullopt;
  p.name = name->get<std::string>();
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string()) return std::nullopt;
    p.tag = it->get<std::string>();
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31) return std::nullopt;
    p.layer = it->get<int>();
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) return std::nullopt;
    p.active = it->get<bool>();
  }
  // Only the transform values are converted while planning. Their error text is dropped here
  // because the walk will meet the same fault and report it with its proper path.
  try {
    if (auto it = j.find("position"); it != j.end()) p.position = readVec3(*it, ctx);
    if (auto it = j.find("rotation"); it != j.end()) p.rotation = math::euler(readVec3(*it, ctx));
    if (auto it = j.find("scale"); it != j.end()) p.scale = readVec3(*it, ctx);
  } catch (const ContentError&) {
    return std::nullopt;
  }
  if (auto list = j.find("components"); list != j.end()) {
    if (!list->is_array()) return std::nullopt;
    p.hasComponents = true;
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& cj = (*list)[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) return std::nullopt;
      PlannedComponent pc;
      pc.index = std::to_string(i);
      pc.type = TypeRegistry::global().find(cj["type"].get<std::string>());
      if (!pc.type || !pc.type->create) return std::nullopt;
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          if (!it->is_boolean()) return std::nullopt;
          pc.enabled = it->get<bool>();
          continue;
        }
        // The name is checked now but the value is not: a value of the wrong kind still gives a
        // plan and faults in the replay, at the same JSON path as in the walk.
        const FieldInfo* f = pc.type->field(it.key());
        if (!f || f->isStatic) return std::nullopt;
        pc.fields.push_back({it.key(), f, &it.value()});
      }
      p.components.push_back(std::move(pc));
    }
  }
  if (auto list = j.find("children"); list != j.end()) {
    if (!list->is_array()) return std::nullopt;
    p.hasChildren = true;
    for (size_t i = 0; i < list->size(); ++i) {
      auto child = planObject((*list)[i], ctx);
      if (!child) return std::nullopt;
      child->index = std::to_string(i);
      p.children.push_back(std::move(*child));
    }
  }
  return p;
}

// buildObject's calls for a planned object, with its JSON path kept for the fields' own
// errors and deferred references.
GameObject* replayObject(const PlannedObject& p, GameObject* parent, BuildContext& ctx) {
  GameObject& o = SceneBuilder::createDetached(ctx.world(), p.name, parent);
  // Must come before any field is loaded. deferObject copies the scope, and a copy taken earlier
  // would have neither scene nor root to start from.
  if (!ctx.scope().scene && !ctx.scope().root) ctx.scope().root = &o;
  // Repeats the name given at creation because the walk does so too, through applyCommon.
  o.setName(p.name);
  if (p.tag) o.setTag(*p.tag);
  if (p.layer) o.setLayer(*p.layer);
  if (p.active) o.setActive(*p.active);
  if (p.position) o.transform().setLocalPosition(*p.position);
  if (p.rotation) o.transform().setLocalRotation(*p.rotation);
  if (p.scale) o.transform().setLocalScale(*p.scale);
  if (p.hasComponents) {
    PathScope s(ctx, "components");
    for (const PlannedComponent& pc : p.components) {
      PathScope si(ctx, pc.index);
      Component* c = o.addComponent(*pc.type);
      if (pc.enabled) c->setEnabled(*pc.enabled);
      for (const PlannedField& f : pc.fields) {
        PathScope sf(ctx, f.key);
        f.field->load(static_cast<void*>(c), *f.value, ctx);
      }
    }
  }
  if (p.hasChildren) {
    PathScope s(ctx, "children");
    for (const PlannedObject& child : p.children) {
      PathScope si(ctx, child.index);
      replayObject(child, &o, ctx);
    }
  }
  return &o;
}

// A context for planning: only value conversions run, and their faults are thrown.
class PlanContext final : public LoadContext {
 public:
  void deferObject(std::string, std::function<std::string(GameObject*)>) override {}
  const Template* findTemplate(std::string_view) const override { return nullptr; }
  bool hasSprite(std::string_view) const override { return false; }
  bool hasAudioClip(std::string_view) const override { return false; }
  std::string file() const override { return {}; }
};

// The template's plan, made on its first use; null where it has none.
const PlannedObject* planFor(const Template& t) {
  // Null makes the callers walk the description instead. A description that cannot be planned
  // leaves the stored root null, so planning is not tried again on later uses. call_once also lets
  // several threads ask for the same template at once, with one making the plan and the others
  // waiting for it.
  if (!t.plan) return nullptr;
  std::call_once(t.plan->made, [&] {
    PlanContext ctx;
    if (auto p = planObject(*t.root, ctx))
      t.plan->root = std::make_shared<const PlannedObject>(std::move(*p));
  });
  return t.plan->root.get();
}

void resolveAll(std::vector<Deferred>& deferred, const Sink& sink) {
  // Resolution may not add more deferred work, but index anyway in case it does.
  for (size_t i = 0; i < deferred.size(); ++i)
    sink.attempt([&] {
      Deferred& d = deferred[i];
      GameObject* target = d.scope.resolve(d.path);
      // Two faults are possible, a path that leads nowhere and a target the field refuses. Each
      // reference has its own attempt, so with a fault list one broken reference does not hide the
      // next.
      if (!target) throw ContentError(d.where + ": no object at path '" + d.path + "'");
      if (auto err = d.resolve(target); !err.empty()) throw ContentError(d.where + ": " + err);
    });
}

}  // namespace

GameObject& SceneBuilder::createDetached(World& world, std::string name, GameObject* parent) {
  return world.createDetached(std::move(name), parent);
}

std::vector<GameObject*> SceneBuilder::buildScene(const SceneDesc& scene, Scene& into) {
  std::vector<Deferred> deferred;
  const Sink sink{faults_, &faulted_};
  // The scope names the scene and no root, so paths in the scene file begin at a root object's
  // name.
  BuildContext ctx(world_, deferred, scene.file, Scope{&into, nullptr}, sink, plans_);
  std::vector<GameObject*> roots;
  PathScope s(ctx, "objects");
  for (size_t i = 0; i < scene.objects->size(); ++i)
    ctx.attempt([&] {
      PathScope si(ctx, std::to_string(i));
      GameObject* root = buildObject((*scene.objects)[i], nullptr, ctx, 0);
      // A root joins the scene only after its whole tree is built, and one given up by a fault
      // never joins. Scene paths search the joined roots, which is why references wait until after
      // the loop: object 0 may then refer to object 5.
      world_.attachRoot(*root, &into);
      roots.push_back(root);
    });
  resolveAll(deferred, sink);
  return roots;
}

GameObject* SceneBuilder::buildTemplate(const Template& t, GameObject* parent) {
  std::vector<Deferred> deferred;
  const Sink sink{faults_, &faulted_};
  BuildContext ctx(world_, deferred, t.file, Scope{}, sink, plans_);
  PathScope s(ctx, "root");
  // Checking builds (a fault list) walk the description, to report every fault in it.
  const PlannedObject* plan = plans_ && !faults_ ? planFor(t) : nullptr;
  // The root is returned without being attached to a scene's roots, unlike in buildScene. Both
  // ways of building fill the same queue, so the references are resolved alike afterwards.
  GameObject* root = plan ? replayObject(*plan, parent, ctx) : buildObject(*t.root, parent, ctx, 0);
  resolveAll(deferred, sink);
  return root;
}

}  // namespace ft
