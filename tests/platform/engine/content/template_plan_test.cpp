// Templates built from their plans fail as the walk of their descriptions does: faults the
// plan could not be made past leave the walk to report them, faults met while replaying
// (references, values) carry the same file and JSON path.
#include "platform/engine/content/template_plan.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/content/content.h"
#include "platform/engine/content/scene_builder.h"
#include "platform/engine/content/template.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace {

using nlohmann::json;

// A component with one field of each kind the plan has to handle: a plain value, a reference to an
// object and a reference to a component.
class PlanHolder : public ft::Component {
 public:
  int count = 0;
  ft::Handle<ft::GameObject> target;
  ft::Handle<PlanHolder> peer;
};

// Runs during static initialisation, so the type is known before a test parses JSON that names it.
// The strings are the keys accepted in the data, which is why the misspelt "cuont" below is
// refused.
const auto reflection = ft::reflect<PlanHolder>("PlanHolder")
                            .field("count", &PlanHolder::count)
                            .field("target", &PlanHolder::target)
                            .field("peer", &PlanHolder::peer);

// Builds t in a new world and returns the error text, or "built". The world gets a fresh, empty
// Content and not the one holding t, so a template that t names is not there to be found.
std::string buildError(const ft::Template& t, bool walk) {
  auto content = std::make_shared<ft::Content>();
  ft::World world(ft::WorldOptions{content, nullptr, 0});
  ft::SceneBuilder builder(world);
  // Has to be chosen before buildTemplate: it makes the builder walk the description instead of
  // using the plan.
  if (walk) builder.walkDescriptions();
  try {
    builder.buildTemplate(t, nullptr);
  } catch (const ft::ContentError& e) {
    return e.what();
  }
  return "built";
}

// planned tells whether a plan can be made from root at all; message is the whole expected result,
// compared exactly.
struct PlanCase {
  const char* root;
  bool planned;
  const char* message;
};

class PlanFaults : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanFaults, AreReportedAsTheWalkReportsThem) {
  ft::Content content;
  content.addTemplate("T", json::parse(GetParam().root), "templates/T.json");
  const ft::Template& t = *content.findTemplate("T");
  // Builds with the plan, then by the walk, then with the plan again, expecting the same text
  // three times. The template object is shared, so the third build meets whatever the first one
  // stored in it.
  EXPECT_EQ(buildError(t, false), GetParam().message);
  EXPECT_EQ(buildError(t, true), GetParam().message);
  // Once made (or found impossible), the plan serves every later build alike.
  EXPECT_EQ(buildError(t, false), GetParam().message);
  // The plan record exists even when planning failed; a null root is what marks that.
  EXPECT_EQ(t.plan->root != nullptr, GetParam().planned);
}

// Cases with planned true fail, if at all, on a value or reference met during replay, such as
// "three" for an integer or a path 'B' that no object has. Those with false are wrong in the
// description itself: an unknown field, a position of two numbers, layer 40, an unknown template.
// A path of '.' means the template's root, not the object holding the component: R has no
// PlanHolder in the fourth case, though A does.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanFaults,
    ::testing::Values(
        PlanCase{R"({"name": "R", "children": [{"name": "A"}],
                     "components": [{"type": "PlanHolder", "target": "A", "peer": "."}]})",
                 true, "built"},
        PlanCase{R"({"name": "R", "children": [{"name": "A", "components": [
                     {"type": "PlanHolder", "target": "B"}]}]})",
                 true,
                 "templates/T.json: /root/children/0/components/0/target: no object at path 'B'"},
        PlanCase{R"({"name": "R", "components": [{"type": "PlanHolder", "count": "three"}]})", true,
                 "templates/T.json: /root/components/0/count: expected an integer"},
        PlanCase{
            R"({"name": "R", "children": [{"name": "A", "components": [
                     {"type": "PlanHolder", "peer": "."}]}]})",
            true,
            "templates/T.json: /root/children/0/components/0/peer: object '.' has no PlanHolder"},
        PlanCase{R"({"name": "R", "components": [{"type": "PlanHolder", "cuont": 1}]})", false,
                 "templates/T.json: /root/components/0/cuont: PlanHolder has no field 'cuont'"},
        PlanCase{R"({"name": "R", "children": [{"name": "A", "position": [1, 2]}]})", false,
                 "templates/T.json: /root/children/0/position: expected an array of 3 numbers"},
        PlanCase{R"({"name": "R", "layer": 40})", false,
                 "templates/T.json: /root/layer: expected a layer 0..31"},
        PlanCase{R"({"name": "R", "children": [{"template": "T"}]})", false,
                 "templates/T.json: /root/children/0/template: unknown template 'T'"}));

// Builds one template twice in the same world and checks that both copies have the described
// values while their references stay inside their own copy.
TEST(TemplatePlans, ReplayKeepsValuesAndResolvesReferencesPerInstance) {
  auto content = std::make_shared<ft::Content>();
  content->addTemplate("T", json::parse(R"({"name": "R", "tag": "Crate", "layer": 4,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "children": [{"name": "A", "active": false}, {"name": "B", "components": [
          {"type": "PlanHolder", "enabled": false, "count": 7, "target": "A", "peer": "B"}]}]})"));
  ft::World world(ft::WorldOptions{content, nullptr, 0});
  const ft::Template& t = *content->findTemplate("T");
  ft::GameObject* first = world.instantiate(t);
  // Passes a position of its own and the identity rotation (w comes first in glm::quat), replacing
  // the root's placement but not its scale.
  ft::GameObject* second = world.instantiate(t, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  // A root here shows that a plan could be made for this template, so the checks below cover
  // replay and not just the walk.
  ASSERT_TRUE(t.plan->root);
  for (ft::GameObject* r : {first, second}) {
    EXPECT_EQ(r->tag(), "Crate");
    EXPECT_EQ(r->layer(), 4);
    EXPECT_EQ(r->transform().localScale(), glm::vec3(2));
    ft::GameObject* a = r->findChild("A");
    ft::GameObject* b = r->findChild("B");
    ASSERT_TRUE(a && b);
    // A is inactive, yet the target reference below must still find it by path.
    EXPECT_FALSE(a->activeSelf());
    auto* h = b->getComponent<PlanHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->enabled());
    EXPECT_EQ(h->count, 7);
    EXPECT_EQ(h->target.get(), a);  // this instance's own child, not the first one's
    EXPECT_EQ(h->peer.get(), h);
  }
  // The first copy keeps the position from the data, while the second has the one passed to
  // instantiate.
  EXPECT_EQ(first->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(second->transform().position(), glm::vec3(5, 0, 0));
}

}  // namespace
