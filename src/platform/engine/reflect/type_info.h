#pragma once
// Run-time descriptions of reflected types: each component class declares its fields and
// public operations once (see reflect.h); the data-file loader, the scenario runner and
// `fireteam inspect` all read these descriptions.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/result.h"
#include "platform/engine/core/string_hash.h"
#include "platform/engine/reflect/dyn.h"

namespace ft {

class Component;
class GameObject;
struct Template;
class LoadContext;

struct FieldInfo {
  std::string name;
  // The field's type as a reader would name it; asked for lazily because the types a field
  // refers to may register after it.
  std::function<std::string()> typeName;
  bool isStatic = false;
  // `owner` is the component or struct holding the field (ignored for static fields).
  std::function<Dyn(void* owner)> get;
  // Fails, naming the expected type, when `value` does not fit the field.
  std::function<Status(void* owner, const Dyn& value)> set;
  std::function<void(void* owner, const nlohmann::json& value, LoadContext& ctx)> load;
};

struct ListOps {
  std::function<size_t(void*)> size;
  std::function<Dyn(void*, size_t)> element;
};

struct StructInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* field(std::string_view n) const;
};

struct OpInfo {
  std::string name;
  std::vector<std::string> argTypes;
  std::string returnType;
  // Fails, naming the argument, when `args` do not convert to the parameter types.
  std::function<Status(std::span<const Dyn> args)> check;
  // Calls the operation on `self`. An operation that returns a timed routine starts it on
  // `self` (as a button would) and returns None.
  std::function<Dyn(Component& self, std::span<const Dyn> args)> call;
};

struct TypeInfo {
  std::string name;
  // Dense, in registration order: per-class tables index by it.
  uint32_t index = 0;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // The class-wide single instance, when the class publishes one.
  std::function<Component*()> instance;
  // Content checks run after a scene or template has been built from data files;
  // each returns an error text or "".
  std::vector<std::function<std::string(Component&)>> validators;
  // Whether a component is of this class in C++ (a dynamic_cast), to check the declared
  // base chain against the language's.
  bool (*isInstance)(const Component&) = nullptr;

  const TypeInfo* base() const;
  // This type and its declared bases, the root first: lineage()[depth()] is this type.
  // Resolved on first use, once every type has registered.
  const std::vector<const TypeInfo*>& lineage() const;
  uint32_t depth() const { return static_cast<uint32_t>(lineage().size() - 1); }
  const FieldInfo* field(std::string_view n) const;  // own fields, then the base chain
  const OpInfo* op(std::string_view n) const;
  bool isA(const TypeInfo& other) const {
    const auto& mine = lineage();
    uint32_t d = other.depth();
    return d < mine.size() && mine[d] == &other;
  }
  std::vector<const FieldInfo*> allFields() const;  // base fields first
  // Indexes `ops` by name; the builder calls it after each op it adds. Ops added otherwise
  // are found by a walk until the next call.
  void indexOps();

 private:
  // Messages and delayed calls name their operation at the moment they happen (a death, a
  // wave's arrival): a look-up there must not walk every op of a large class. Positions in
  // `ops`, valid while `ops` has the size the index was built at.
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> opIndex_;
  size_t indexedOps_ = 0;
  mutable const TypeInfo* base_ = nullptr;
  mutable std::vector<const TypeInfo*> lineage_;
};

class TypeRegistry {
 public:
  static TypeRegistry& global();
  TypeInfo& add(std::string name, std::type_index type);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

  StructInfo& addStruct(std::string name, std::type_index type);
  const StructInfo* findStruct(std::type_index type) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  // Keyed by each type's own name (the first of a name wins, as a walk in order would find):
  // every component a data file builds is looked up here.
  std::unordered_map<std::string_view, TypeInfo*> byName_;
  std::vector<std::pair<std::type_index, std::unique_ptr<StructInfo>>> structs_;
};

// Calls operation `name` on every component of `object` that has it (a message).
// Returns how many components received it.
int sendMessage(GameObject& object, std::string_view name, std::span<const Dyn> args = {});

}  // namespace ft
