#include "platform/engine/reflect/field_traits.h"

#include <map>

#include "platform/engine/content/template.h"

namespace ft {

std::string wrongType(const char* wanted, const Dyn& got) {
  return std::string("expected ") + wanted + ", got " + got.describe();
}

const std::string& TemplateRef::name() const {
  static const std::string none;
  return tmpl ? tmpl->name : none;
}

const Template* templateOf(const TemplateRef& r) { return r.tmpl; }

namespace {
std::map<std::type_index, std::vector<std::string>>& enumTable() {
  static std::map<std::type_index, std::vector<std::string>> t;
  return t;
}

[[noreturn]] void badArgument(LoadContext& ctx) {
  ctx.fail("event arguments are numbers, booleans or strings");
}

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

void registerEnumNames(std::type_index type, std::vector<std::string> names) {
  enumTable()[type] = std::move(names);
}

void loadEventCall(Event& event, const nlohmann::json& j, LoadContext& ctx) {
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
  if (auto checked = op->check(args); !checked)
    ctx.fail(typeName + "." + opName + " " + checked.error());
  std::string description = path + ":" + typeName + "." + opName;
  ctx.deferObject(path, [&event, type, op, args, description, path](GameObject* o) {
    Component* target = nullptr;
    for (auto& c : o->components())
      if (c->typeInfo() && c->typeInfo()->isA(*type)) {
        target = c.get();
        break;
      }
    if (!target) return "object '" + path + "' has no " + type->name;
    Handle<Component> h = target;
    event.addListener(
        [h, op, args] {
          if (Component* c = h.get()) op->call(*c, args);
        },
        description);
    return std::string();
  });
}

}  // namespace ft
