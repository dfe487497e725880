/*
 * Carries one value of nine kinds by a tag: `kind` tells which member holds the value, and the
 * `of...` makers set that tag and its member together while the others keep their defaults.
 * Scalars and strings are held by value, but objects, components, lists and structs are plain
 * pointers, so such a Dyn must not outlive what it points to.
 */
#pragma once
// A dynamically typed value: what the scenario runner, the inspector and the data-file
// loader exchange with reflected fields and operations.

#include <cstdint>
#include <string>

namespace ft {

class GameObject;
class Component;
struct ListOps;
struct StructInfo;

struct Dyn {
  enum class Kind : uint8_t { None, Bool, Int, Float, String, Object, Component, List, Struct };
  Kind kind = Kind::None;
  bool b = false;
  int64_t i = 0;
  double f = 0.0;
  std::string s;
  GameObject* object = nullptr;
  Component* component = nullptr;
  // Type-erased, so it can only be read through the partner set with it: `list` for a List,
  // `structInfo` for a Struct.
  void* ptr = nullptr;  // List or Struct storage
  const ListOps* list = nullptr;
  const StructInfo* structInfo = nullptr;

  static Dyn none() { return {}; }
  static Dyn ofBool(bool v) {
    Dyn d;
    d.kind = Kind::Bool;
    d.b = v;
    return d;
  }
  static Dyn ofInt(int64_t v) {
    Dyn d;
    d.kind = Kind::Int;
    d.i = v;
    return d;
  }
  static Dyn ofFloat(double v) {
    Dyn d;
    d.kind = Kind::Float;
    d.f = v;
    return d;
  }
  static Dyn ofString(std::string v) {
    Dyn d;
    d.kind = Kind::String;
    d.s = std::move(v);
    return d;
  }
  static Dyn ofObject(GameObject* o) {
    Dyn d;
    d.kind = Kind::Object;
    d.object = o;
    return d;
  }
  static Dyn ofComponent(Component* c) {
    Dyn d;
    d.kind = Kind::Component;
    d.component = c;
    return d;
  }
  static Dyn ofList(void* p, const ListOps* ops) {
    Dyn d;
    d.kind = Kind::List;
    d.ptr = p;
    d.list = ops;
    return d;
  }
  static Dyn ofStruct(void* p, const StructInfo* info) {
    Dyn d;
    d.kind = Kind::Struct;
    d.ptr = p;
    d.structInfo = info;
    return d;
  }

  // Booleans count as numbers: `number()` turns true into 1.0, and kinds that hold no number give
  // 0.0 because `b` stays false.
  bool isNumber() const { return kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool; }
  double number() const {
    return kind == Kind::Int ? static_cast<double>(i) : kind == Kind::Float ? f : (b ? 1.0 : 0.0);
  }
  // Human-readable form for messages ("expected ..., got ...").
  std::string describe() const;
};

}  // namespace ft
