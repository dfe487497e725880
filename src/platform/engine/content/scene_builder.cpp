#include "platform/engine/content/scene_builder.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/reflect/field_traits.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

namespace {

constexpr int kMaxTemplateDepth = 32;

// Where reference paths start: the roots of a scene, or the root of a template instance.
struct Scope {
  Scene* scene = nullptr;
  GameObject* root = nullptr;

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
  std::set<const Component*>* faulted = nullptr;

  // Runs step; with a fault list, a fault it throws is kept and false returned.
  template <class Step>
  bool attempt(Step&& step) const {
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

struct Deferred {
  Scope scope;
  std::string path;
  std::function<std::string(GameObject*)> resolve;
  std::string where;  // file and JSON path, for errors
};

class BuildContext final : public LoadContext {
 public:
  BuildContext(World& world, std::vector<Deferred>& deferred, std::string file, Scope scope,
               Sink sink)
      : world_(world), deferred_(deferred), file_(std::move(file)), scope_(scope), sink_(sink) {}

  void deferObject(std::string path, std::function<std::string(GameObject*)> resolve) override {
    deferred_.push_back({scope_, std::move(path), std::move(resolve), file_ + ": " + jsonPath()});
  }
  const Template* findTemplate(std::string_view name) const override {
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
};

glm::vec3 readVec3(const nlohmann::json& j, BuildContext& ctx) {
  glm::vec3 v;
  VecTraits<3>::load(v, j, ctx);
  return v;
}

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
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (skip.count(it.key())) continue;
    const bool loaded = ctx.attempt([&] {
      PathScope s(ctx, it.key());
      const FieldInfo* f = type.field(it.key());
      if (!f) ctx.fail(type.name + " has no field '" + it.key() + "'");
      if (f->isStatic)
        ctx.fail(type.name + "." + it.key() + " is class-wide and cannot be set per object");
      f->load(static_cast<void*>(&c), it.value(), ctx);
    });
    if (!loaded) ctx.sink().faulted->insert(&c);
  }
}

GameObject* buildObject(const nlohmann::json& j, GameObject* parent, BuildContext& ctx, int depth);

void buildComponents(GameObject& o, const nlohmann::json& list, BuildContext& ctx) {
  PathScope s(ctx, "components");
  if (!list.is_array()) ctx.fail("expected an array of components");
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

void applySet(GameObject& root, const nlohmann::json& set, BuildContext& outer) {
  PathScope s(outer, "set");
  if (!set.is_object()) outer.fail("expected an object of \"TYPE@PATH\": {fields}");
  // Values in "set" speak of the instance: their paths start at its root.
  BuildContext ctx(outer.world(), outer.deferred(), outer.file(), Scope{nullptr, &root},
                   outer.sink());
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
      for (auto& comp : target->components())
        if (comp->typeInfo() && comp->typeInfo()->isA(*type)) {
          c = comp.get();
          break;
        }
      if (!c) ctx.fail("object '" + target->name() + "' has no " + typeName);
      if (!it.value().is_object()) ctx.fail("expected an object of fields");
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
  BuildContext inner(ctx.world(), ctx.deferred(), t->file, Scope{}, ctx.sink());
  PathScope rs(inner, "root");
  GameObject* root = buildObject(*t->root, parent, inner, depth + 1);
  return root;
}

GameObject* buildObject(const nlohmann::json& j, GameObject* parent, BuildContext& ctx, int depth) {
  if (!j.is_object()) ctx.fail("expected an object description");
  if (j.contains("template")) {
    GameObject* root = buildInstance(j, parent, ctx, depth);
    applyCommon(*root, j, ctx);
    if (auto it = j.find("set"); it != j.end()) ctx.attempt([&] { applySet(*root, *it, ctx); });
    if (auto it = j.find("children"); it != j.end())
      ctx.attempt([&] { buildChildren(*root, *it, ctx, depth); });
    return root;
  }
  static const std::set<std::string> known{"name",     "tag",   "layer",      "active",  "position",
                                           "rotation", "scale", "components", "children"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key()))
      ctx.attempt([&] {
        PathScope s(ctx, it.key());
        ctx.fail("unknown key of an object");
      });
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

void resolveAll(std::vector<Deferred>& deferred, const Sink& sink) {
  // Resolution may not add more deferred work, but index anyway in case it does.
  for (size_t i = 0; i < deferred.size(); ++i)
    sink.attempt([&] {
      Deferred& d = deferred[i];
      GameObject* target = d.scope.resolve(d.path);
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
  BuildContext ctx(world_, deferred, scene.file, Scope{&into, nullptr}, sink);
  std::vector<GameObject*> roots;
  PathScope s(ctx, "objects");
  for (size_t i = 0; i < scene.objects->size(); ++i)
    ctx.attempt([&] {
      PathScope si(ctx, std::to_string(i));
      GameObject* root = buildObject((*scene.objects)[i], nullptr, ctx, 0);
      world_.attachRoot(*root, &into);
      roots.push_back(root);
    });
  resolveAll(deferred, sink);
  return roots;
}

GameObject* SceneBuilder::buildTemplate(const Template& t, GameObject* parent) {
  std::vector<Deferred> deferred;
  const Sink sink{faults_, &faulted_};
  BuildContext ctx(world_, deferred, t.file, Scope{}, sink);
  PathScope s(ctx, "root");
  GameObject* root = buildObject(*t.root, parent, ctx, 0);
  resolveAll(deferred, sink);
  return root;
}

}  // namespace ft
