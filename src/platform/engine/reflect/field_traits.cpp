/*
 * Reads JSON into fields, checking the kind of a value before converting it and failing through
 * the LoadContext, which throws with the file and JSON path. Structs are walked key by key, each
 * key handed to the loader registered for that field. Event calls and object references work in
 * two phases: names and arguments are checked while reading, and the target object is looked up
 * later by a callback given to `deferObject`. Those callbacks keep references to the fields, so a
 * field must stay at its address until they have run.
 */
#include "platform/engine/reflect/field_traits.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/content/template.h"

namespace ft {

std::string wrongType(const char* wanted, const Dyn& got) {
  return std::string("expected ") + wanted + ", got " + got.describe();
}

// The static empty string gives the returned reference something lasting to refer to when `tmpl`
// is null.
const std::string& TemplateRef::name() const {
  static const std::string none;
  return tmpl ? tmpl->name : none;
}

const Template* templateOf(const TemplateRef& r) { return r.tmpl; }

namespace {
// A function-local static is built on first use, so registrations made during another source's
// static initialisation find the table ready whatever the order between sources.
std::map<std::type_index, std::vector<std::string>>& enumTable() {
  static std::map<std::type_index, std::vector<std::string>> t;
  return t;
}

[[noreturn]] void badArgument(LoadContext& ctx) {
  ctx.fail("event arguments are numbers, booleans or strings");
}

// Integers are tested before numbers because `is_number()` is true for both: 3 becomes an Int and
// 3.0 a Float. Null, arrays and objects fall through to `badArgument`, which does not return.
Dyn jsonToDyn(const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_boolean()) return Dyn::ofBool(j.get<bool>());
  if (j.is_number_integer()) return Dyn::ofInt(j.get<int64_t>());
  if (j.is_number()) return Dyn::ofFloat(j.get<double>());
  if (j.is_string()) return Dyn::ofString(j.get<std::string>());
  badArgument(ctx);
}
}  // namespace

const std::vector<std::string>& enumNames(std::type_index type) {
  static const std::vector<std::string> none;
  auto it = enumTable().find(type);
  return it == enumTable().end() ? none : it->second;
}

// Registering the same type again replaces its names.
void registerEnumNames(std::type_index type, std::vector<std::string> names) {
  enumTable()[type] = std::move(names);
}

// For example {"object": "Door", "component": "Lock", "call": "Open", "args": [2]} finds the type
// Lock and its operation Open now, and adds a listener described as "Door:Lock.Open" once the
// object Door can be found.
void loadEventCall(Event& event, const nlohmann::json& j, LoadContext& ctx) {
  // Presence is tested before the lookups below, because `operator[]` on a const JSON object
  // requires the key to exist.
  if (!j.is_object() || !j.contains("object") || !j.contains("component") || !j.contains("call"))
    ctx.fail("an event call needs \"object\", \"component\" and \"call\"");
  if (!j["object"].is_string() || !j["component"].is_string() || !j["call"].is_string())
    ctx.fail("\"object\", \"component\" and \"call\" are strings");
  std::string path = j["object"].get<std::string>();
  std::string typeName = j["component"].get<std::string>();
  std::string opName = j["call"].get<std::string>();
  const TypeInfo* type = TypeRegistry::global().find(typeName);
  if (!type) ctx.fail("unknown component type '" + typeName + "'");
  const OpInfo* op = type->op(opName);
  if (!op) ctx.fail(typeName + " has no operation '" + opName + "'");
  std::vector<Dyn> args;
  if (j.contains("args")) {
    if (!j["args"].is_array()) ctx.fail("\"args\" is an array");
    for (auto& a : j["args"]) args.push_back(jsonToDyn(a, ctx));
  }
  // Checking here makes a wrong count or type fail while the JSON path is known; the listener
  // later passes these arguments on without another check.
  if (auto checked = op->check(args); !checked)
    ctx.fail(typeName + "." + opName + " " + checked.error());
  std::string description = path + ":" + typeName + "." + opName;
  // Runs after this function has returned, so the strings and arguments are captured by copy.
  // `event` is captured by reference and must not move before then, and `op` must stay valid for
  // as long as the listener can fire.
  ctx.deferObject(path, [&event, type, op, args, description, path](GameObject* o) {
    Component* target = nullptr;
    // The first component of the named type, or of a type derived from it, is the target;
    // components without type information are skipped.
    for (auto& c : o->components())
      if (c->typeInfo() && c->typeInfo()->isA(*type)) {
        target = c.get();
        break;
      }
    if (!target) return "object '" + path + "' has no " + type->name;
    // The listener keeps a handle and asks it again on every firing, so the call is skipped when
    // the handle gives null.
    Handle<Component> h = target;
    event.addListener(
        [h, op, args] {
          if (Component* c = h.get()) op->call(*c, args);
        },
        description);
    return std::string();
  });
}

bool loadBool(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_boolean()) ctx.fail("expected true or false");
  return j.get<bool>();
}

// A number written as 3.0 is refused, since the JSON library stores it as floating point.
int64_t loadInteger(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_number_integer()) ctx.fail("expected an integer");
  return j.get<int64_t>();
}

// Integers are accepted too: 2 reads as 2.0.
float loadFloat(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.fail("expected a number");
  return j.get<float>();
}

double loadDouble(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.fail("expected a number");
  return j.get<double>();
}

std::string loadString(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.fail("expected a string");
  return j.get<std::string>();
}

// The position in `names` is the value: with {"Low", "High"}, "High" gives 1. The names must
// therefore be listed in the order of the enumerators' values, starting at 0. With no names
// registered, a string fails and only integers load.
int64_t loadEnumerator(const nlohmann::json& j, const std::vector<std::string>& names,
                       LoadContext& ctx) {
  if (j.is_string()) {
    const auto& name = j.get_ref<const std::string&>();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int64_t>(i);
    ctx.fail("unknown enumerator '" + name + "'");
  }
  if (!j.is_number_integer()) ctx.fail("expected an enumerator name or an integer");
  return j.get<int64_t>();
}

// The length must match exactly: with n = 3, both [1, 2] and [1, 2, 3, 4] fail. Elements ahead of
// a bad one are already in `out` when the failure is thrown.
void loadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx) {
  const std::string wanted = "expected an array of " + std::to_string(n) + " numbers";
  if (!j.is_array() || j.size() != static_cast<size_t>(n)) ctx.fail(wanted);
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) ctx.fail(wanted);
    out[i] = j[i].get<float>();
  }
}

std::optional<std::string> loadObjectPath(const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) return std::nullopt;
  if (!j.is_string()) ctx.fail("expected an object path");
  return j.get<std::string>();
}

size_t loadArraySize(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected an array");
  return j.size();
}

const nlohmann::json& jsonElement(const nlohmann::json& j, size_t i) { return j[i]; }

// Fields that the JSON doesn't name keep their present value; a key with no matching field is an
// error.
void loadStructFields(void* owner, const StructInfo& s, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.fail("expected an object (" + s.name + ")");
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Pushed before the lookup, so that the error for an unknown field has a path ending in that
    // key. The destructor pops it when `fail` throws as well.
    PathScope scope(ctx, it.key());
    const FieldInfo* f = s.field(it.key());
    if (!f) ctx.fail("unknown field '" + it.key() + "' of " + s.name);
    f->load(owner, it.value(), ctx);
  }
}

// Null clears the sprite. A name is stored only after it is found in the asset list, so a failed
// load leaves the old one in place.
void FieldTraits<Sprite>::load(Sprite& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) return v = {}, void();
  if (!j.is_string()) ctx.fail("expected a sprite name");
  if (!ctx.hasSprite(j.get<std::string>()))
    ctx.fail("unknown sprite '" + j.get<std::string>() + "'");
  v.name = j.get<std::string>();
}

void FieldTraits<AudioClip>::load(AudioClip& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) return v = {}, void();
  if (!j.is_string()) ctx.fail("expected an audio clip name");
  if (!ctx.hasAudioClip(j.get<std::string>()))
    ctx.fail("unknown audio clip '" + j.get<std::string>() + "'");
  v.name = j.get<std::string>();
}

// Stores a pointer to the template that the context returns, not a copy, so that template must
// outlive the field.
void FieldTraits<TemplateRef>::load(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) return v = {}, void();
  if (!j.is_string()) ctx.fail("expected a template name");
  v.tmpl = ctx.findTemplate(j.get<std::string>());
  if (!v.tmpl) ctx.fail("unknown template '" + j.get<std::string>() + "'");
}

// Calls are appended in array order to those the event already has; the pushed index makes an
// error path end in, say, /1 for the second call.
void FieldTraits<Event>::load(Event& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected an array of calls");
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope scope(ctx, std::to_string(i));
    loadEventCall(v, j[i], ctx);
  }
}

// Null clears the handle at once, while a path only queues the lookup: `v` keeps its old value
// until the callback writes to it.
void FieldTraits<Handle<GameObject>>::load(Handle<GameObject>& v, const nlohmann::json& j,
                                           LoadContext& ctx) {
  if (j.is_null()) return v.reset();
  if (!j.is_string()) ctx.fail("expected an object path");
  ctx.deferObject(j.get<std::string>(), [&v](GameObject* o) {
    v = o;
    return std::string();
  });
}

}  // namespace ft
