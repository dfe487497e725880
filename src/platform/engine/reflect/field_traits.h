/*
 * Gives field types one common set of static functions, so generic code can handle a field knowing
 * only its C++ type. `load` parses JSON and throws through the context on bad input; `get` wraps
 * the value in a Dyn; `set` checks a Dyn and returns an error text, empty on success. The compiler
 * picks the specialisation, and containers call the traits of their element type. Structs, enum
 * names and component names are looked up in registries when used, so registration must come
 * first. Object references are filled in by deferred callbacks that hold the field's address.
 */
#pragma once
// How each supported field type is read from JSON, read as a Dyn and written from a Dyn.
// Plain structs (wave records and the like) fall back to their registered StructInfo.
// JSON is only forward-declared here: every component's source includes this header, so the
// readers below go through the out-of-line helpers of field_traits.cpp.

#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/reflect/assets.h"
#include "platform/engine/reflect/event.h"
#include "platform/engine/reflect/load_context.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

// Builds the text that the `set` functions return on a mismatch, such as "expected a boolean, got
// ...", ending in the value's own description.
std::string wrongType(const char* wanted, const Dyn& got);
const Template* templateOf(const TemplateRef& r);
// Resolves an event call written in a data file into a runnable call.
void loadEventCall(Event& event, const nlohmann::json& j, LoadContext& ctx);
// Enum names registered with registerEnum; empty when the enum has none.
const std::vector<std::string>& enumNames(std::type_index type);
// A name's index in `names` is the enumerator value it loads as.
void registerEnumNames(std::type_index type, std::vector<std::string> names);

// Readers of one JSON value; each fails through ctx, naming what was expected.
bool loadBool(const nlohmann::json& j, LoadContext& ctx);
int64_t loadInteger(const nlohmann::json& j, LoadContext& ctx);
float loadFloat(const nlohmann::json& j, LoadContext& ctx);
double loadDouble(const nlohmann::json& j, LoadContext& ctx);
std::string loadString(const nlohmann::json& j, LoadContext& ctx);
// An enumerator's index in `names` when written as a name, else the integer written.
int64_t loadEnumerator(const nlohmann::json& j, const std::vector<std::string>& names,
                       LoadContext& ctx);
// `out` needs room for `n` floats.
void loadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx);
// An object path, or nothing for null.
std::optional<std::string> loadObjectPath(const nlohmann::json& j, LoadContext& ctx);
// The length of an array, failing on anything else; jsonElement is its i-th value.
size_t loadArraySize(const nlohmann::json& j, LoadContext& ctx);
// `i` must be below the array's size; it is not checked here.
const nlohmann::json& jsonElement(const nlohmann::json& j, size_t i);
// Sets the fields of `owner` named in the JSON object `j` through `s`.
void loadStructFields(void* owner, const StructInfo& s, const nlohmann::json& j, LoadContext& ctx);

template <class E>
void registerEnum(std::vector<std::string> names) {
  // The same `typeid` key is used by the enum traits below when they ask for the names.
  registerEnumNames(typeid(E), std::move(names));
}

// Plain struct: its fields come from the registered StructInfo.
template <class T>
struct FieldTraits {
  // A class type without a specialisation of its own lands here and compiles; whether it was
  // registered shows only when `info()` runs. Types that are not classes, such as raw pointers,
  // are refused at compile time.
  static_assert(std::is_class_v<T>, "unsupported field type");
  static const StructInfo& info() {
    const StructInfo* s = TypeRegistry::global().findStruct(typeid(T));
    // A missing registration is a mistake in the program and not in a data file, so this is not a
    // ContentError.
    if (!s) throw std::logic_error(std::string("struct not reflected: ") + typeid(T).name());
    return *s;
  }
  static std::string typeName() { return info().name; }
  static void load(T& v, const nlohmann::json& j, LoadContext& ctx) {
    loadStructFields(&v, info(), j, ctx);
  }
  // The Dyn points at `v` itself, so it sees later changes and is valid only while `v` stays in
  // place.
  static Dyn get(T& v) { return Dyn::ofStruct(&v, &info()); }
  static std::string set(T&, const Dyn&) { return "a " + typeName() + " cannot be set as a whole"; }
};

template <>
struct FieldTraits<bool> {
  static std::string typeName() { return "bool"; }
  static void load(bool& v, const nlohmann::json& j, LoadContext& ctx) { v = loadBool(j, ctx); }
  static Dyn get(bool& v) { return Dyn::ofBool(v); }
  // Only a Bool is taken; the number 1 is refused, although an integer field does accept true.
  static std::string set(bool& v, const Dyn& d) {
    if (d.kind != Dyn::Kind::Bool) return wrongType("a boolean", d);
    v = d.b;
    return {};
  }
};

// Integer types of any width share this code and are all reported as "int".
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
  static std::string typeName() { return "int"; }
  static void load(T& v, const nlohmann::json& j, LoadContext& ctx) {
    // Read at 64 bits and compared before narrowing, so 300 for a `uint8_t` fails instead of
    // wrapping to 44.
    int64_t x = loadInteger(j, ctx);
    if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max())
      ctx.fail("integer out of range");
    v = static_cast<T>(x);
  }
  static Dyn get(T& v) { return Dyn::ofInt(static_cast<int64_t>(v)); }
  static std::string set(T& v, const Dyn& d) {
    // Judged by value and not by kind: 4.0 sets 4 and true sets 1, while 4.5, strings and NaN are
    // refused.
    if (!d.isNumber() || std::floor(d.number()) != d.number()) return wrongType("an integer", d);
    double x = d.number();
    // An infinity equals its own floor, so it passes the test above and is refused here.
    if (x < static_cast<double>(std::numeric_limits<T>::min()) ||
        x > static_cast<double>(std::numeric_limits<T>::max()))
      return "integer out of range";
    v = static_cast<T>(x);
    return {};
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldTraits<T> {
  static std::string typeName() { return "float"; }
  static void load(T& v, const nlohmann::json& j, LoadContext& ctx) {
    // A float is read directly; other floating types go through double so that they don't lose
    // precision on the way.
    if constexpr (std::is_same_v<T, float>)
      v = loadFloat(j, ctx);
    else
      v = static_cast<T>(loadDouble(j, ctx));
  }
  static Dyn get(T& v) { return Dyn::ofFloat(static_cast<double>(v)); }
  static std::string set(T& v, const Dyn& d) {
    if (!d.isNumber()) return wrongType("a number", d);
    v = static_cast<T>(d.number());
    return {};
  }
};

template <class T>
requires std::is_enum_v<T>
struct FieldTraits<T> {
  static std::string typeName() { return "enum"; }
  static void load(T& v, const nlohmann::json& j, LoadContext& ctx) {
    v = static_cast<T>(loadEnumerator(j, enumNames(typeid(T)), ctx));
  }
  static Dyn get(T& v) { return Dyn::ofInt(static_cast<int64_t>(v)); }
  // Takes the enumerator's number, the same form that `get` returns; names are understood only
  // when loading from JSON.
  static std::string set(T& v, const Dyn& d) {
    if (d.kind != Dyn::Kind::Int) return wrongType("an integer", d);
    v = static_cast<T>(d.i);
    return {};
  }
};

template <>
struct FieldTraits<std::string> {
  static std::string typeName() { return "string"; }
  static void load(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
    v = loadString(j, ctx);
  }
  static Dyn get(std::string& v) { return Dyn::ofString(v); }
  static std::string set(std::string& v, const Dyn& d) {
    if (d.kind != Dyn::Kind::String) return wrongType("a string", d);
    v = d.s;
    return {};
  }
};

// The shared body of the three vector sizes below, which inherit it and differ only in `N`.
template <int N>
struct VecTraits {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string typeName() { return "vec" + std::to_string(N); }
  static void load(V& v, const nlohmann::json& j, LoadContext& ctx) {
    // Read into a local array first, so a bad element leaves `v` unchanged.
    float read[N];
    loadFloats(j, read, N, ctx);
    for (int i = 0; i < N; ++i) v[i] = read[i];
  }
  // The result is text for display, with the six decimals of `std::to_string`: (1, 2.5) gives
  // "(1.000000, 2.500000)".
  static Dyn get(V& v) {
    std::string s = "(";
    for (int i = 0; i < N; ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return Dyn::ofString(s + ")");
  }
  static std::string set(V&, const Dyn&) { return "vectors cannot be set from a scenario"; }
};
template <>
struct FieldTraits<glm::vec2> : VecTraits<2> {};
template <>
struct FieldTraits<glm::vec3> : VecTraits<3> {};
template <>
struct FieldTraits<glm::vec4> : VecTraits<4> {};

template <>
struct FieldTraits<Sprite> {
  static std::string typeName() { return "sprite"; }
  static void load(Sprite& v, const nlohmann::json& j, LoadContext& ctx);
  static Dyn get(Sprite& v) { return Dyn::ofString(v.name); }
  // Takes the name as given: the asset lists are reached through a LoadContext, which only `load`
  // receives.
  static std::string set(Sprite& v, const Dyn& d) {
    if (d.kind != Dyn::Kind::String) return wrongType("a sprite name", d);
    v.name = d.s;
    return {};
  }
};

template <>
struct FieldTraits<AudioClip> {
  static std::string typeName() { return "audio clip"; }
  static void load(AudioClip& v, const nlohmann::json& j, LoadContext& ctx);
  static Dyn get(AudioClip& v) { return Dyn::ofString(v.name); }
  static std::string set(AudioClip& v, const Dyn& d) {
    if (d.kind != Dyn::Kind::String) return wrongType("an audio clip name", d);
    v.name = d.s;
    return {};
  }
};

template <>
struct FieldTraits<TemplateRef> {
  static std::string typeName() { return "template"; }
  static void load(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx);
  // A null reference reads as an empty string.
  static Dyn get(TemplateRef& v) { return Dyn::ofString(v ? v.name() : std::string()); }
  static std::string set(TemplateRef&, const Dyn&) {
    return "templates cannot be set from a scenario";
  }
};

template <>
struct FieldTraits<Event> {
  static std::string typeName() { return "event"; }
  static void load(Event& v, const nlohmann::json& j, LoadContext& ctx);
  // Reports how many calls are attached, not the calls themselves.
  static Dyn get(Event& v) { return Dyn::ofInt(static_cast<int64_t>(v.count())); }
  static std::string set(Event&, const Dyn&) { return "events cannot be set from a scenario"; }
};

// Needs its own specialisation because the path names the object itself; the general handle below
// goes on to fetch a component from the object it finds.
template <>
struct FieldTraits<Handle<GameObject>> {
  static std::string typeName() { return "object"; }
  static void load(Handle<GameObject>& v, const nlohmann::json& j, LoadContext& ctx);
  static Dyn get(Handle<GameObject>& v) { return Dyn::ofObject(v.get()); }
  static std::string set(Handle<GameObject>& v, const Dyn& d) {
    // None clears the handle and counts as success, hence the empty text.
    if (d.kind == Dyn::Kind::None) return v.reset(), std::string();
    if (d.kind != Dyn::Kind::Object) return wrongType("an object", d);
    v = d.object;
    return {};
  }
};

// The JSON holds only an object path; the handle's type `T` decides which component of that object
// is taken.
template <class T>
struct FieldTraits<Handle<T>> {
  static std::string typeName() {
    // Falls back to "component" when `T` has not been registered.
    const TypeInfo* t = TypeRegistry::global().find(typeid(T));
    return t ? t->name : "component";
  }
  static void load(Handle<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    std::optional<std::string> found = loadObjectPath(j, ctx);
    if (!found) return v.reset();
    std::string path = std::move(*found);
    // `path` is both passed on and captured by copy for the error text. `v` is captured by
    // reference, so the handle must still be at this address when the callback runs.
    ctx.deferObject(path, [&v, path](GameObject* o) {
      T* c = o->getComponent<T>();
      if (!c) return "object '" + path + "' has no " + typeName();
      v = c;
      return std::string();
    });
  }
  static Dyn get(Handle<T>& v) { return Dyn::ofComponent(v.get()); }
  // Accepts the component itself or an object that has one. A component of another type becomes
  // null in the `dynamic_cast` and is reported as the wrong type; a null component is refused in
  // the same way, so clearing takes a None.
  static std::string set(Handle<T>& v, const Dyn& d) {
    if (d.kind == Dyn::Kind::None) return v.reset(), std::string();
    T* c = nullptr;
    if (d.kind == Dyn::Kind::Component) c = dynamic_cast<T*>(d.component);
    if (d.kind == Dyn::Kind::Object && d.object) c = d.object->getComponent<T>();
    if (!c) return wrongType(("a " + typeName()).c_str(), d);
    v = c;
    return {};
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string typeName() { return "list of " + FieldTraits<T>::typeName(); }
  // One table per element type, made on first use. Its functions cast the `void*` back to
  // `std::vector<T>`, so they may be given only a pointer to exactly that type, as `get` below
  // does. The index is not checked against the size.
  static const ListOps& ops() {
    static const ListOps o{[](void* p) { return static_cast<std::vector<T>*>(p)->size(); },
                           [](void* p, size_t i) {
                             return FieldTraits<T>::get((*static_cast<std::vector<T>*>(p))[i]);
                           }};
    return o;
  }
  static void load(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    size_t n = loadArraySize(j, ctx);
    // Sized once before elements load: deferred references point into the elements.
    v.clear();
    // Elements missing from the JSON objects' fields keep the defaults of a freshly built `T`,
    // since old elements were cleared.
    v.resize(n);
    for (size_t i = 0; i < n; ++i) {
      PathScope scope(ctx, std::to_string(i));
      // `std::vector<bool>` packs its elements and `v[i]` is a proxy, not a `bool&`, so the value
      // is loaded into a local and then assigned.
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        FieldTraits<bool>::load(b, jsonElement(j, i), ctx);
        v[i] = b;
      } else {
        FieldTraits<T>::load(v[i], jsonElement(j, i), ctx);
      }
    }
  }
  // Refers to the live vector, so the Dyn must not outlive it.
  static Dyn get(std::vector<T>& v) { return Dyn::ofList(&v, &ops()); }
  static std::string set(std::vector<T>&, const Dyn&) { return "lists cannot be set as a whole"; }
};

}  // namespace ft
