/*
 * Turns pointers to members into type-erased functions stored in the TypeRegistry. Constructing a
 * builder adds the entry, and each chained call adds to it or fills in one of its properties.
 * Fields are served by FieldTraits through a function that finds the field's address in its owner;
 * operation arguments are served by ArgTraits. An operation is used in two steps: `check` tests
 * the count and kinds of the Dyn arguments, then `call` converts them, runs the method and wraps
 * its result. `call` repeats none of those tests, so `check` must have passed first.
 */
#pragma once
// The one declaration of a class's reflected fields and operations, typed through pointers
// to members:
//
//   namespace {
//   const auto spinnerReflection = ft::reflect<Spinner>("Spinner")
//       .field("speed", &Spinner::speed)
//       .op("Reverse", &Spinner::Reverse);
//   }
//
// Registration happens during static initialisation; the registry is read afterwards only.
// The variable is named after its file: the release build compiles several sources as one
// (a unity build), where two file-local `reflection`s would clash.

#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/field_traits.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

namespace detail {

// Left undefined on purpose of the language's lookup: an operation with a parameter type that no
// specialisation covers does not compile.
template <class A>
struct ArgTraits;

template <class A>
requires(std::is_integral_v<A> && !std::is_same_v<A, bool>) struct ArgTraits<A> {
  static std::string name() { return "int"; }
  static bool ok(const Dyn& d) {
    // A Float passes if it survives the trip through `int64_t` unchanged: 2.0 does, 2.5 does not.
    // Booleans are refused, unlike in the integer field's `set`.
    return d.kind == Dyn::Kind::Int ||
           (d.kind == Dyn::Kind::Float && d.f == static_cast<double>(static_cast<int64_t>(d.f)));
  }
  static A get(const Dyn& d) { return static_cast<A>(d.number()); }
};
template <class A>
requires std::is_floating_point_v<A>
struct ArgTraits<A> {
  static std::string name() { return "float"; }
  // Tests the kind directly because `Dyn::isNumber()` would let booleans through.
  static bool ok(const Dyn& d) { return d.kind == Dyn::Kind::Int || d.kind == Dyn::Kind::Float; }
  static A get(const Dyn& d) { return static_cast<A>(d.number()); }
};
template <>
struct ArgTraits<bool> {
  static std::string name() { return "bool"; }
  static bool ok(const Dyn& d) { return d.kind == Dyn::Kind::Bool; }
  static bool get(const Dyn& d) { return d.b; }
};
template <>
struct ArgTraits<std::string> {
  static std::string name() { return "string"; }
  static bool ok(const Dyn& d) { return d.kind == Dyn::Kind::String; }
  static std::string get(const Dyn& d) { return d.s; }
};
template <>
struct ArgTraits<GameObject*> {
  static std::string name() { return "object"; }
  // None is a valid way to pass null: its `object` member still has the null default that `get`
  // returns.
  static bool ok(const Dyn& d) { return d.kind == Dyn::Kind::Object || d.kind == Dyn::Kind::None; }
  static GameObject* get(const Dyn& d) { return d.object; }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct ArgTraits<T*> {
  static std::string name() { return "component"; }
  // An object may stand in for its component: the method then receives the object's component of
  // type `T`.
  static T* conv(const Dyn& d) {
    if (d.kind == Dyn::Kind::Component) return d.component ? componentAs<T>(d.component) : nullptr;
    if (d.kind == Dyn::Kind::Object && d.object) return d.object->getComponent<T>();
    return nullptr;
  }
  // Null reaches the method only through an explicit None. An object lacking the component, or a
  // component of another type, converts to null and is refused here.
  static bool ok(const Dyn& d) { return d.kind == Dyn::Kind::None || conv(d) != nullptr; }
  static T* get(const Dyn& d) { return conv(d); }
};
// Follows the pointer rules above, with the resulting pointer turned into a handle on return.
template <class T>
struct ArgTraits<Handle<T>> {
  static std::string name() { return ArgTraits<T*>::name(); }
  static bool ok(const Dyn& d) { return ArgTraits<T*>::ok(d); }
  static Handle<T> get(const Dyn& d) { return ArgTraits<T*>::get(d); }
};
template <>
struct ArgTraits<Handle<GameObject>> {
  static std::string name() { return "object"; }
  static bool ok(const Dyn& d) { return ArgTraits<GameObject*>::ok(d); }
  static Handle<GameObject> get(const Dyn& d) { return d.object; }
};

// Strips references and const, so a parameter declared `const std::string&` uses the traits of
// `std::string`.
template <class A>
using Plain = std::remove_cvref_t<A>;

// The bool test must precede the integral one, as bool is an integral type and would be named
// "int".
template <class R>
std::string returnName() {
  if constexpr (std::is_void_v<R>)
    return "void";
  else if constexpr (std::is_same_v<R, Routine>)
    return "routine";
  else if constexpr (std::is_same_v<R, bool>)
    return "bool";
  else if constexpr (std::is_integral_v<R>)
    return "int";
  else if constexpr (std::is_floating_point_v<R>)
    return "float";
  else if constexpr (std::is_same_v<R, std::string>)
    return "string";
  else
    return "value";
}

template <class R>
Dyn wrapResult(Component& self, R&& r) {
  using P = Plain<R>;
  // A routine is started on the component that ran the operation, and the caller gets None at once
  // instead of a result.
  if constexpr (std::is_same_v<P, Routine>) {
    self.startRoutine(std::move(r));
    return Dyn::none();
  } else if constexpr (std::is_same_v<P, bool>) {
    return Dyn::ofBool(r);
  } else if constexpr (std::is_integral_v<P>) {
    return Dyn::ofInt(static_cast<int64_t>(r));
  } else if constexpr (std::is_floating_point_v<P>) {
    return Dyn::ofFloat(static_cast<double>(r));
  } else if constexpr (std::is_same_v<P, std::string>) {
    return Dyn::ofString(std::move(r));
  } else {
    // Results of other types are dropped: the operation still ran, but the caller sees None.
    return Dyn::none();
  }
}

// Returns an empty text when the arguments fit, otherwise the first problem, such as "expects 2
// arguments, got 1". The count is settled first, so the indexing below stays within `args`.
template <class... A>
std::string checkArgs(std::span<const Dyn> args) {
  constexpr size_t n = sizeof...(A);
  if (args.size() != n)
    return "expects " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " +
           std::to_string(args.size());
  std::string err;
  // Advances in step with the parameter types, since a fold over the comma operator runs left to
  // right. After the first error the remaining tests are skipped, and messages count arguments
  // from 1.
  size_t i = 0;
  ((err.empty() && !ArgTraits<Plain<A>>::ok(args[i])
        ? (err = "argument " + std::to_string(i + 1) + " must be " + ArgTraits<Plain<A>>::name() +
                 ", got " + args[i].describe(),
           0)
        : 0,
    ++i),
   ...);
  return err;
}

// `K` is the class that declares the method and may be a base of `C`. `I` runs alongside `A`,
// pairing each parameter type with its argument, and `args` must already have passed `checkArgs`.
template <class C, class K, class R, class... A, size_t... I>
Dyn callMember(C& self, R (K::*fn)(A...), std::span<const Dyn> args, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (self.*fn)(ArgTraits<Plain<A>>::get(args[I])...);
    return Dyn::none();
  } else {
    return wrapResult(self, (self.*fn)(ArgTraits<Plain<A>>::get(args[I])...));
  }
}

// `locate` maps an owner to the address of its field; the accessors below keep copies of it, so
// they work without knowing how the owner is laid out.
template <class F>
FieldInfo makeField(std::string name, std::function<F*(void*)> locate, bool isStatic) {
  FieldInfo f;
  f.name = std::move(name);
  // Stored as a function so that the name is worked out on request: during static initialisation
  // the struct or component type it names may not be registered yet.
  f.typeName = [] { return FieldTraits<F>::typeName(); };
  f.isStatic = isStatic;
  f.get = [locate](void* o) { return FieldTraits<F>::get(*locate(o)); };
  f.set = [locate](void* o, const Dyn& d) -> Status {
    if (auto err = FieldTraits<F>::set(*locate(o), d); !err.empty()) return fail(std::move(err));
    return {};
  };
  f.load = [locate](void* o, const nlohmann::json& j, LoadContext& ctx) {
    FieldTraits<F>::load(*locate(o), j, ctx);
  };
  return f;
}

}  // namespace detail

// Holds only a pointer to the registry's entry, so the builder can be copied or dropped while the
// registration stays. That entry must keep its address while a chain is running.
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(std::string name)
      : info_(&TypeRegistry::global().add(std::move(name), typeid(C))) {
    // `dynamic_cast` makes instances of classes derived from `C` count as well.
    info_->isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    // For an abstract class, or one without a default constructor, `create` is not set here.
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
      info_->create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
  }

  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, C>);
    // Stores only the identity of `B`, so the order in which the two classes register doesn't
    // matter here.
    info_->baseType = typeid(B);
    return *this;
  }

  template <class F, class K>
  requires std::is_base_of_v<K, C> TypeBuilder& field(std::string name, F K::*member) {
    // The `void*` must have been made from a `Component*`. It is cast back to that type before
    // going down to `C`, because the two addresses can differ under multiple inheritance.
    info_->fields.push_back(detail::makeField<F>(
        std::move(name),
        [member](void* o) { return &(static_cast<C*>(static_cast<Component*>(o))->*member); },
        false));
    return *this;
  }

  // A field read and written at run time through the class's own accessors (which hold it
  // in range), while data files set the stored member as written, for content checks to see.
  template <class F, class K>
  requires std::is_base_of_v<K, C> TypeBuilder& field(std::string name, F K::*member,
                                                      F (K::*getter)() const,
                                                      void (K::*setter)(F)) {
    // Built as a plain field first, which leaves `load` writing to the member directly; only `get`
    // and `set` are replaced below.
    FieldInfo f = detail::makeField<F>(
        std::move(name),
        [member](void* o) { return &(static_cast<C*>(static_cast<Component*>(o))->*member); },
        false);
    f.get = [getter](void* o) {
      F v = (static_cast<C*>(static_cast<Component*>(o))->*getter)();
      return FieldTraits<F>::get(v);
    };
    f.set = [getter, setter](void* o, const Dyn& d) -> Status {
      C* self = static_cast<C*>(static_cast<Component*>(o));
      // Conversion works on a copy of the current value, and the setter runs only if it succeeds,
      // so a refused value never reaches the object.
      F v = (self->*getter)();
      if (auto err = FieldTraits<F>::set(v, d); !err.empty()) return fail(std::move(err));
      (self->*setter)(v);
      return {};
    };
    info_->fields.push_back(std::move(f));
    return *this;
  }

  // A class-wide value (one per class, shared by all instances).
  template <class F>
  TypeBuilder& staticField(std::string name, F* variable) {
    // The owner pointer is ignored, since the variable belongs to no instance.
    info_->fields.push_back(detail::makeField<F>(
        std::move(name), [variable](void*) { return variable; }, true));
    return *this;
  }

  // Accepts methods inherited from a base `K`. The argument names are recorded in parameter order,
  // and `check` depends only on the parameter types, so it needs no object.
  template <class K, class R, class... A>
  requires std::is_base_of_v<K, C> TypeBuilder& op(std::string name, R (K::*fn)(A...)) {
    OpInfo op;
    op.name = std::move(name);
    (op.argTypes.push_back(detail::ArgTraits<detail::Plain<A>>::name()), ...);
    op.returnType = detail::returnName<R>();
    op.check = [](std::span<const Dyn> args) -> Status {
      if (auto err = detail::checkArgs<A...>(args); !err.empty()) return fail(std::move(err));
      return {};
    };
    // The cast to `C` is unchecked: the caller must pass a component of this type or one derived
    // from it.
    op.call = [fn](Component& self, std::span<const Dyn> args) {
      return detail::callMember(static_cast<C&>(self), fn, args, std::index_sequence_for<A...>{});
    };
    info_->ops.push_back(std::move(op));
    info_->indexOps();
    return *this;
  }

  // A class-wide value kept per run (see run_value.h).
  template <class F>
  TypeBuilder& staticField(std::string name, RunValue<F>* variable) {
    // Calls `get()` on every access instead of keeping one address, so the field follows whatever
    // value the RunValue currently gives.
    info_->fields.push_back(detail::makeField<F>(
        std::move(name), [variable](void*) { return &variable->get(); }, true));
    return *this;
  }

  // The class-wide single instance that the class publishes (a static handle).
  template <class H>
  TypeBuilder& instance(H* staticHandle) {
    // The handle is read when asked, so an instance published or replaced after registration is
    // found.
    info_->instance = [staticHandle]() -> Component* { return staticHandle->get(); };
    return *this;
  }

  // Checks add up over repeated calls. Each receives the component through an unchecked cast, so
  // it may be run only on a `C`.
  TypeBuilder& validate(std::function<std::string(C&)> check) {
    info_->validators.push_back([check](Component& c) { return check(static_cast<C&>(c)); });
    return *this;
  }

  const TypeInfo& info() const { return *info_; }

 private:
  TypeInfo* info_;
};

template <class C>
TypeBuilder<C> reflect(std::string name) {
  return TypeBuilder<C>(std::move(name));
}

// The counterpart for plain structs, which have fields but no operations, base or factory.
template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(std::string name)
      : info_(&TypeRegistry::global().addStruct(std::move(name), typeid(S))) {}
  template <class F>
  StructBuilder& field(std::string name, F S::*member) {
    // Here the owner pointer is the struct's own address, with no step through Component; this
    // matches the `&v` that the struct's FieldTraits pass on.
    info_->fields.push_back(detail::makeField<F>(
        std::move(name), [member](void* o) { return &(static_cast<S*>(o)->*member); }, false));
    return *this;
  }

 private:
  StructInfo* info_;
};

template <class S>
StructBuilder<S> reflectStruct(std::string name) {
  return StructBuilder<S>(std::move(name));
}

}  // namespace ft
