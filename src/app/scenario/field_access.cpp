/*
 * Resolves a field path against the live world one segment at a time through reflection, then
 * reads or writes at its end. The walk starts from a live component, or from a static field when
 * no instance can be found, and carries a Dyn from step to step. Beside the value travel the
 * reflected field and its owner, which a write needs to store through. A trailing `active` takes
 * another route when written: it is set on the scene object itself. Faults met on the way are kept
 * as strings and become failed results in readPath and writePath.
 */
#include "app/scenario/field_access.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"

namespace ft::scenario {

namespace {

// Accessor name -> (component class, field) it reads on the object the path reached.
struct Accessor {
  const char* name;
  const char* type;
  const char* field;
};
constexpr Accessor kAccessors[] = {
    {"text", "Text", "text"},
    {"fill", "Image", "fillAmount"},
    {"sprite", "Image", "sprite"},
    {"value", "Slider", "value"},
};

const Accessor* accessor(const std::string& name) {
  for (auto& a : kAccessors)
    if (name == a.name) return &a;
  return nullptr;
}

// Matches with isA, so a component of a derived class counts too; the first match in component
// order wins.
Component* componentOfType(GameObject& o, const std::string& typeName) {
  const TypeInfo* t = TypeRegistry::global().find(typeName);
  if (!t) return nullptr;
  for (auto& c : o.components())
    if (c->typeInfo() && c->typeInfo()->isA(*t)) return c.get();
  return nullptr;
}

// A component stands for the object it sits on, so paths may step to children or `active` from
// either. Null for other kinds of value.
GameObject* objectOf(const Dyn& d) {
  if (d.kind == Dyn::Kind::Object) return d.object;
  if (d.kind == Dyn::Kind::Component && d.component) return &d.component->gameObject();
  return nullptr;
}

// upto is inclusive, so an error shows the path only as far as the failing segment: for
// `A.items[2].x` with upto 0 the result is `A.items[2]`.
std::string describePath(const FieldPath& path, size_t upto) {
  std::string s = path.className;
  for (size_t i = 0; i <= upto && i < path.segments.size(); ++i) {
    s.push_back('.');
    s.append(path.segments[i].name);
    if (path.segments[i].index)
      s.append("[").append(std::to_string(*path.segments[i].index)).append("]");
  }
  return s;
}

// One step along the path. `field` receives the reflected field when the step read one
// (for writes).
struct Step {
  Dyn value;
  // Stays null when the value was computed or picked out of a list; writePath refuses such a step.
  const FieldInfo* field = nullptr;
  // Null for a static field, which needs no object.
  void* owner = nullptr;
  std::string error;
};

Step stepInto(const Dyn& cur, const PathSegment& seg) {
  Step out;
  if (seg.isChild) {
    GameObject* o = objectOf(cur);
    if (!o) return out.error = "child of something that is not a scene object", out;
    // `.child` without an index means the first child.
    int i = seg.index.value_or(0);
    if (i < 0 || static_cast<size_t>(i) >= o->childCount())
      return out.error = "child index " + std::to_string(i) + " out of range (" +
                         std::to_string(o->childCount()) + " children)",
             out;
    out.value = Dyn::ofObject(o->child(static_cast<size_t>(i)));
    return out;
  }
  // Fields of a component or struct first: a field may be named like an accessor.
  if (cur.kind == Dyn::Kind::Component && cur.component) {
    if (const TypeInfo* t = cur.component->typeInfo())
      if (const FieldInfo* f = t->field(seg.name)) {
        out.field = f;
        out.owner = f->isStatic ? nullptr : static_cast<void*>(cur.component);
        out.value = f->get(out.owner);
        return out;
      }
  }
  if (cur.kind == Dyn::Kind::Struct) {
    // A struct offers its own fields and nothing else: `active` and the accessors are not tried on
    // it.
    if (const FieldInfo* f = cur.structInfo->field(seg.name)) {
      out.field = f;
      // The field belongs to the struct, so the owner is the struct's address and not that of the
      // component holding it.
      out.owner = cur.ptr;
      out.value = f->get(cur.ptr);
      return out;
    }
    return out.error = cur.structInfo->name + " has no field '" + seg.name + "'", out;
  }
  if (seg.name == "count" && cur.kind == Dyn::Kind::List) {
    // A computed value with no field behind it, hence read-only.
    out.value = Dyn::ofInt(static_cast<int64_t>(cur.list->size(cur.ptr)));
    return out;
  }
  if (seg.name == "active") {
    if (GameObject* o = objectOf(cur)) return out.value = Dyn::ofBool(o->activeInHierarchy()), out;
    return out.error = "'active' of something that is not a scene object", out;
  }
  if (const Accessor* a = accessor(seg.name)) {
    GameObject* o = objectOf(cur);
    Component* c = nullptr;
    // When the path already stands on a component of exactly this type, that one is used.
    // Searching the object instead could pick a sibling of the same type that comes earlier.
    if (cur.kind == Dyn::Kind::Component && cur.component && cur.component->typeInfo() &&
        cur.component->typeInfo()->name == a->type)
      c = cur.component;
    else if (o)
      c = componentOfType(*o, a->type);
    if (!c) return out.error = std::string("no ") + a->type + " for '." + seg.name + "'", out;
    out.field = c->typeInfo()->field(a->field);
    out.owner = c;
    out.value = out.field->get(c);
    return out;
  }
  if (cur.kind == Dyn::Kind::Component && cur.component) {
    std::string type = cur.component->typeInfo() ? cur.component->typeInfo()->name : "component";
    return out.error = type + " has no field '" + seg.name + "'", out;
  }
  if (cur.kind == Dyn::Kind::Object)
    return out.error = "a scene object has no field '" + seg.name + "'", out;
  if (cur.kind == Dyn::Kind::None)
    return out.error = "nothing to read '" + seg.name + "' from", out;
  return out.error = "cannot read '" + seg.name + "' of " + cur.describe(), out;
}

Step applyIndex(const Step& s, const PathSegment& seg) {
  Step out;
  // stepInto has already used the index of a child segment to choose the child, so it must not be
  // applied again to the result.
  if (!seg.index || seg.isChild) return s;
  if (s.value.kind != Dyn::Kind::List) return out.error = "'" + seg.name + "' is not a list", out;
  size_t n = s.value.list->size(s.value.ptr);
  int i = *seg.index;
  if (i < 0 || static_cast<size_t>(i) >= n)
    return out.error = "index " + std::to_string(i) + " out of range (" + seg.name + " has " +
                       std::to_string(n) + ")",
           out;
  // The new Step carries no field or owner. A path ending in `items[1]` can therefore be read but
  // not written, while `items[1].x` on a list of structs gets its field from the following step.
  out.value = s.value.list->element(s.value.ptr, static_cast<size_t>(i));
  return out;
}

struct Walk {
  Step last;
  std::string error;
};

// The path needs at least one segment, because the static fallback looks at the front one
// unconditionally.
Walk walk(World& world, const FieldPath& path) {
  Walk w;
  Result<Component*> inst = liveInstance(world, path.className);
  size_t first = 0;
  Dyn cur;
  if (inst) {
    cur = Dyn::ofComponent(*inst);
  } else {
    // A class-wide field is read from the class itself, with or without an instance.
    const TypeInfo* type = TypeRegistry::global().find(path.className);
    const FieldInfo* f = type ? type->field(path.segments.front().name) : nullptr;
    // Reports why no instance was found, since the class has no static field of that name to fall
    // back on.
    if (!f || !f->isStatic) return w.error = inst.error(), w;
    w.last.field = f;
    w.last.value = f->get(nullptr);
    w.last = applyIndex(w.last, path.segments.front());
    if (!w.last.error.empty()) return w.error = describePath(path, 0) + ": " + w.last.error, w;
    cur = w.last.value;
    // The static field has used up the first segment, index included, so the loop goes on with the
    // second.
    first = 1;
  }
  for (size_t i = first; i < path.segments.size(); ++i) {
    const PathSegment& seg = path.segments[i];
    Step s = stepInto(cur, seg);
    if (s.error.empty()) s = applyIndex(s, seg);
    if (!s.error.empty()) return w.error = describePath(path, i) + ": " + s.error, w;
    w.last = s;
    cur = s.value;
  }
  return w;
}

}  // namespace

Result<Component*> liveInstance(World& world, const std::string& className) {
  const TypeInfo* type = TypeRegistry::global().find(className);
  if (!type) return fail("unknown class " + className);
  // A published instance is returned at once, even if it is inactive; the search below serves
  // classes without one.
  if (type->instance)
    if (Component* c = type->instance()) return c;
  auto all = world.findComponentsOfType(*type, true);
  // The world keeps objects in creation order; an object made at run time in the first scene
  // still comes before the objects of a scene loaded after it. Objects kept across loads come
  // first, as they came from the earliest load.
  auto scenes = world.loadedScenes();
  auto rank = [&](Component* c) -> std::ptrdiff_t {
    auto it = std::find(scenes.begin(), scenes.end(), c->gameObject().scene());
    // Scenes missing from the loaded list rank -1 and sort ahead of the first scene, which ranks
    // 0.
    return it == scenes.end() ? -1 : it - scenes.begin();
  };
  // The sort must be stable: components of equal rank keep their creation order, which decides
  // which counts as first.
  std::stable_sort(all.begin(), all.end(),
                   [&](Component* a, Component* b) { return rank(a) < rank(b); });
  auto active =
      std::find_if(all.begin(), all.end(), [](Component* c) { return c->isActiveAndEnabled(); });
  if (active != all.end()) return *active;
  if (!all.empty()) return all.front();
  return fail("no live " + className);
}

Result<Dyn> readPath(World& world, const FieldPath& path) {
  Walk w = walk(world, path);
  if (!w.error.empty()) return fail(w.error);
  return w.last.value;
}

Status writePath(World& world, const FieldPath& path, const Dyn& value) {
  // Handled before the general walk, because stepInto computes `active` from the hierarchy and
  // leaves no field to write through.
  if (path.segments.back().name == "active" && !path.segments.back().index) {
    FieldPath parent = path;
    parent.segments.pop_back();
    GameObject* o = nullptr;
    // For `CLASS.active` nothing is left to walk, so the object is the one holding the class's
    // live instance.
    if (parent.segments.empty()) {
      Result<Component*> c = liveInstance(world, path.className);
      if (!c) return fail(c.error());
      o = &(*c)->gameObject();
    } else {
      Walk w = walk(world, parent);
      if (!w.error.empty()) return fail(w.error);
      o = objectOf(w.last.value);
    }
    if (!o) return fail(toString(path) + ": not a scene object");
    if (value.kind != Dyn::Kind::Bool)
      return fail(toString(path) + ": expected true or false, got " + value.describe());
    o->setActive(value.b);
    return {};
  }
  Walk w = walk(world, path);
  if (!w.error.empty()) return fail(w.error);
  // Reached for `count`, a child or a list element, which can be read but have no field behind
  // them.
  if (!w.last.field) return fail(toString(path) + ": cannot be written");
  if (auto written = w.last.field->set(w.last.owner, value); !written)
    return fail(toString(path) + ": " + written.error());
  return {};
}

}  // namespace ft::scenario
