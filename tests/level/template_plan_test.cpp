// Every template of the shipped content built from its plan and by walking its description:
// the two trees must match object by object and field by field, read through reflection.
#include "platform/engine/content/template_plan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/content/scene_builder.h"
#include "platform/engine/content/template.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"

namespace game {
namespace {

// Hexadecimal output keeps each bit of the value, so two numbers give the same text only when they
// are exactly equal. Decimal output with a few digits would hide a small rounding difference
// between the two builds.
std::string exact(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// Describes a built tree with everything relative to its root, so that two instances compare
// equal when they were built alike: references as paths inside the tree, creation order as
// offsets from the root's.
class TreeText {
 public:
  explicit TreeText(ft::GameObject& root) : root_(root) {
    // Starts at the largest value so that the first component found replaces it. The search must
    // finish before object() runs, because the order printed there is an offset from this number.
    firstComponent_ = ~uint64_t{0};
    collectFirst(root);
    object(root, "");
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  // Finds the lowest creation number in the whole tree and not just on the root. Offsets then
  // cannot go below zero, even if a child's component was created before the root's.
  void collectFirst(ft::GameObject& o) {
    for (auto& c : o.components())
      firstComponent_ = std::min(firstComponent_, c->creationSequence());
    for (auto* ch : o.children()) collectFirst(*ch);
  }

  // Climbs from the object to the root, noting its index among its siblings at each level, then
  // writes the indices in reverse. The second child of the root's first child collects 1, then 0,
  // and reads "./0/1". An object that does not lie under the root climbs until the parents run out
  // and is marked "outside:".
  std::string pathOf(const ft::GameObject* o) const {
    std::vector<size_t> steps;
    for (; o && o != &root_; o = o->parent()) {
      size_t i = 0;
      while (o->parent() && o->parent()->child(i) != o) ++i;
      steps.push_back(i);
    }
    std::string p = o == &root_ ? "." : "outside:";
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
      p.append("/").append(std::to_string(*it));
    return p;
  }

  std::string value(const ft::Dyn& d, int depth) const {
    using K = ft::Dyn::Kind;
    switch (d.kind) {
      case K::None:
        return "none";
      case K::Bool:
        return d.b ? "true" : "false";
      case K::Int:
        return std::to_string(d.i);
      case K::Float:
        return exact(d.f);
      case K::String:
        return "'" + d.s + "'";
      case K::Object:
        return d.object ? "obj " + pathOf(d.object) : "obj null";
      case K::Component: {
        if (!d.component) return "comp null";
        const auto& owner = d.component->gameObject();
        // A component is named by its position on its owner, so two of the same type on one object
        // stay distinct.
        size_t i = 0;
        while (owner.components()[i].get() != d.component) ++i;
        return "comp " + pathOf(&owner) + "#" + std::to_string(i);
      }
      case K::List: {
        std::string s = "[";
        size_t n = d.list->size(d.ptr);
        // From depth 8 on, lists and structs print only their brackets, which bounds the recursion
        // for deeply nested values.
        for (size_t i = 0; i < n && depth < 8; ++i)
          s += value(d.list->element(d.ptr, i), depth + 1) + ",";
        return s + "]";
      }
      case K::Struct: {
        std::string s = "{";
        for (const auto& f : d.structInfo->fields)
          if (!f.isStatic && depth < 8) s += f.name + "=" + value(f.get(d.ptr), depth + 1) + ",";
        return s + "}";
      }
    }
    return "?";
  }

  // Writes one line for the object, one for each component in order, then descends into the
  // children. Both trees are walked in this same order, so line i of one can be compared directly
  // with line i of the other.
  void object(ft::GameObject& o, const std::string& at) {
    const auto& t = o.transform();
    const glm::vec3 p = t.localPosition(), s = t.localScale();
    const glm::quat r = t.localRotation();
    lines_.push_back(at + " '" + o.name() + "' tag='" + o.tag() +
                     "' layer=" + std::to_string(o.layer()) +
                     " active=" + std::to_string(o.activeSelf()) + " pos=" + exact(p.x) + "," +
                     exact(p.y) + "," + exact(p.z) + " rot=" + exact(r.w) + "," + exact(r.x) + "," +
                     exact(r.y) + "," + exact(r.z) + " scale=" + exact(s.x) + "," + exact(s.y) +
                     "," + exact(s.z) + " children=" + std::to_string(o.childCount()));
    for (auto& c : o.components()) {
      const ft::TypeInfo* type = c->typeInfo();
      // A component without type information still gets a line with its enabled flag and order,
      // but no fields.
      std::string line = at + "  " + (type ? type->name : "?") +
                         " enabled=" + std::to_string(c->enabled()) +
                         " order=" + std::to_string(c->creationSequence() - firstComponent_);
      if (type)
        for (const ft::FieldInfo* f : type->allFields())
          if (!f->isStatic) line += " " + f->name + "=" + value(f->get(c.get()), 0);
      lines_.push_back(line);
    }
    for (size_t i = 0; i < o.childCount(); ++i) object(*o.child(i), at + "/" + std::to_string(i));
  }

  ft::GameObject& root_;
  uint64_t firstComponent_ = 0;
  std::vector<std::string> lines_;
};

TEST(TemplatePlans, EveryShippedTemplateBuildsAsItsDescriptionDoes) {
  auto content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  int planned = 0;
  for (const std::string& name : content->templateNames()) {
    SCOPED_TRACE(name);
    // Each template gets a fresh world, and both trees are built in it one after the other. Their
    // creation numbers therefore differ, which is why TreeText prints them relative to each tree.
    ft::World world(ft::WorldOptions{content, nullptr, 0});
    world.createScene("GamePlay");
    const ft::Template* t = content->findTemplate(name);
    ASSERT_NE(t, nullptr);
    ft::GameObject* fromPlan = ft::SceneBuilder(world).buildTemplate(*t, nullptr);
    ft::SceneBuilder walker(world);
    walker.walkDescriptions();
    ft::GameObject* walked = walker.buildTemplate(*t, nullptr);
    ASSERT_NE(fromPlan, nullptr);
    ASSERT_NE(walked, nullptr);
    // When a template has no plan, both builds may come from its description and match trivially,
    // so the planned ones are counted and checked at the end.
    if (t->plan && t->plan->root) ++planned;
    const auto a = TreeText(*fromPlan).lines();
    const auto b = TreeText(*walked).lines();
    // The loop below indexes b by the size of a, so unequal sizes must stop the test first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  }
  // The soldiers, the player and the pickups have plans; only templates made of another
  // template are walked.
  const ft::Template* soldier = content->findTemplate("EnemySoldier");
  ASSERT_NE(soldier, nullptr);
  ASSERT_TRUE(soldier->plan && soldier->plan->root);
  EXPECT_GE(planned, 10);
}

}  // namespace
}  // namespace game
