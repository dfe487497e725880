/*
 * Holds the process-wide table of reflected types and answers look-ups by name or C++ type. Field
 * and operation searches start at the asked type and climb its declared bases, which are resolved
 * through the registry on first use and then cached, so types must be registered before a lineage
 * is asked for. sendMessage builds on this to call an operation by name on an object's components.
 */
#include "platform/engine/reflect/type_info.h"

#include <fmt/format.h>

#include <array>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"

namespace ft {

std::string Dyn::describe() const {
  switch (kind) {
    case Kind::None:
      return "nothing";
    case Kind::Bool:
      return b ? "true" : "false";
    case Kind::Int:
      return std::to_string(i);
    case Kind::Float:
      // The g format drops trailing zeros, so 2.0 reads "2", just like the integer 2.
      return fmt::format("{:g}", f);
    case Kind::String:
      return "\"" + s + "\"";
    case Kind::Object:
      return object ? "object '" + object->name() + "'" : "no object";
    case Kind::Component:
      return component ? (component->typeInfo() ? component->typeInfo()->name : "component") +
                             " on '" + component->gameObject().name() + "'"
                       : "no component";
    case Kind::List:
      return "a list of " + std::to_string(list->size(ptr));
    case Kind::Struct:
      return "a " + structInfo->name;
  }
  return "?";
}

const FieldInfo* StructInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const TypeInfo* TypeInfo::base() const {
  // typeid(void) marks a type with no declared base. A base that is not found stays null here, so
  // the next call looks again.
  if (!base_ && baseType != typeid(void)) base_ = TypeRegistry::global().find(baseType);
  return base_;
}

const std::vector<const TypeInfo*>& TypeInfo::lineage() const {
  if (lineage_.empty()) {
    // Inserting at the front turns the walk C, B, A into [A, B, C], which gives C depth 2. The
    // list is kept once built: a base that registers later is not added.
    for (const TypeInfo* t = this; t; t = t->base()) lineage_.insert(lineage_.begin(), t);
  }
  return lineage_;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  // The nearest class wins, so a derived field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base()) {
    // The index counts only while its size matches. A miss in it is final for this type, so the
    // search goes straight to the base.
    if (t->indexedOps_ == t->ops.size() && !t->ops.empty()) {
      if (auto it = t->opIndex_.find(n); it != t->opIndex_.end()) return &t->ops[it->second];
      continue;
    }
    for (auto& o : t->ops)
      if (o.name == n) return &o;
  }
  return nullptr;
}

void TypeInfo::indexOps() {
  opIndex_.clear();
  // The first of a name wins, as the walk finds it.
  for (size_t i = 0; i < ops.size(); ++i) opIndex_.emplace(ops[i].name, i);
  // The count lets op() notice ops added since; a renamed or reordered op would go unnoticed.
  indexedOps_ = ops.size();
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const FieldInfo*> out;
  // A name declared in both base and derived class appears twice.
  if (const TypeInfo* b = base()) out = b->allFields();
  for (auto& f : fields) out.push_back(&f);
  return out;
}

namespace detail {
TypeQuery reflectedType(const std::type_info& type) {
  const TypeInfo* t = TypeRegistry::global().find(std::type_index(type));
  return t ? TypeQuery{t, t->depth(), t->index} : TypeQuery{};
}
}  // namespace detail

TypeRegistry& TypeRegistry::global() {
  // Built on the first call, so it is ready even during static initialisation.
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
  auto t = std::make_unique<TypeInfo>();
  t->name = std::move(name);
  t->type = type;
  t->index = static_cast<uint32_t>(types_.size());
  byType_.emplace(type, t.get());
  // The key is a view into the heap-held TypeInfo, so the name must not change after this.
  byName_.emplace(t->name, t.get());
  types_.push_back(std::move(t));
  return *types_.back();
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

StructInfo& TypeRegistry::addStruct(std::string name, std::type_index type) {
  auto s = std::make_unique<StructInfo>();
  s->name = std::move(name);
  // Each StructInfo has its own allocation, so returned references survive growth of the vector.
  structs_.emplace_back(type, std::move(s));
  return *structs_.back().second;
}

const StructInfo* TypeRegistry::findStruct(std::type_index type) const {
  for (auto& [t, s] : structs_)
    if (t == type) return s.get();
  return nullptr;
}

int sendMessage(GameObject& object, std::string_view name, std::span<const Dyn> args) {
  // Collect first: a receiver may add or remove components. A component keeps its class, so
  // the op found now is the one to call. Few components of one object receive a message:
  // those are kept on the stack, any more in a list.
  struct Receiver {
    // A handle, not a pointer: an earlier receiver may have removed this component, and it is
    // resolved again just before its call.
    Handle<Component> component;
    const OpInfo* op = nullptr;
  };
  constexpr size_t kKept = 8;
  std::array<Receiver, kKept> kept;
  std::vector<Receiver> more;
  size_t count = 0;
  for (auto& c : object.components()) {
    const OpInfo* op = c->typeInfo() ? c->typeInfo()->op(name) : nullptr;
    if (!op) continue;
    if (count < kKept)
      kept[count] = {Handle<Component>(c.get()), op};
    else
      more.push_back({Handle<Component>(c.get()), op});
    ++count;
  }
  int n = 0;
  for (size_t i = 0; i < count; ++i) {
    // With ten receivers, 0 to 7 come from the array, 8 and 9 from more[0] and more[1].
    const Receiver& r = i < kKept ? kept[i] : more[i - kKept];
    Component* c = r.component.get();
    if (!c) continue;
    // Arguments that do not fit skip this receiver silently, and it is not counted.
    if (!r.op->check(args)) continue;
    r.op->call(*c, args);
    ++n;
  }
  return n;
}

}  // namespace ft
