// Widgets built from a data file: fields by name, event calls wired to other objects.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace ft {
namespace {

// Receives the event calls wired up in the scene data. Count shows how often a call arrived, and
// Store shows which argument came with it.
class UiContentProbe : public Component {
 public:
  int calls = 0;
  float lastValue = 0.0f;
  void Count() { ++calls; }
  void Store(float v) { lastValue = v; }
};

// Registration happens while namespace-scope variables are initialised, before the tests run. The
// strings are the names that scene data must use for the type, its field and its operations.
const auto probeReflection = reflect<UiContentProbe>("UiContentProbe")
                                 .field("calls", &UiContentProbe::calls)
                                 .op("Count", &UiContentProbe::Count)
                                 .op("Store", &UiContentProbe::Store);

// Builds a world whose content knows one sprite, "ring", and one scene, and loads that scene at
// once. The caller's pointer owns the world, so the returned reference is valid only as long as
// that pointer holds it. Errors thrown while loading pass through to the caller.
World& loadScene(std::unique_ptr<World>& w, nlohmann::json objects) {
  auto content = std::make_shared<Content>();
  content->addSprite("ring");
  content->addScene("Hud", std::move(objects));
  content->setBuildList({"Hud"});
  WorldOptions options;
  options.content = content;
  w = std::make_unique<World>(std::move(options));
  w->loadSceneNow("Hud");
  return *w;
}

// The probe is wired twice to the same button call, so a single click must count 2: identical
// entries are kept, not merged.
TEST(UiContent, WidgetsLoadTheirFieldsAndEvents) {
  std::unique_ptr<World> holder;
  World& w = loadScene(holder, nlohmann::json::parse(R"([
    {"name": "Probe", "components": [{"type": "UiContentProbe"}]},
    {"name": "Hud", "children": [
      {"name": "Label", "components": [{"type": "Text", "text": "5/20"}]},
      {"name": "Reload", "components": [
        {"type": "Image", "sprite": "ring", "fillAmount": 1.75, "color": [1, 0, 0, 0.5]}]},
      {"name": "Fire", "components": [{"type": "Button", "interactable": true,
        "onClick": [{"object": "Probe", "component": "UiContentProbe", "call": "Count"},
                    {"object": "Probe", "component": "UiContentProbe", "call": "Count"}]}]},
      {"name": "Sensitivity", "components": [{"type": "Slider", "value": 9,
        "maxValue": 3, "minValue": 0.5,
        "onValueChanged": [{"object": "Probe", "component": "UiContentProbe", "call": "Store",
                            "args": [2.5]}]}]}
    ]}
  ])"));
  w.step(1 / 60.f);

  auto* probe = w.find("Probe")->getComponent<UiContentProbe>();
  EXPECT_EQ(w.find("Hud/Label")->getComponent<Text>()->text, "5/20");

  auto* image = w.find("Hud/Reload")->getComponent<Image>();
  EXPECT_EQ(image->sprite.name, "ring");
  EXPECT_EQ(image->fillAmount(), 1.0f);  // brought into range once loaded
  EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 0.5f));

  auto* button = w.find("Hud/Fire")->getComponent<Button>();
  EXPECT_EQ(button->onClick.count(), 2u);
  button->click();
  EXPECT_EQ(probe->calls, 2);

  // Fields in any order; the value is clamped quietly while building.
  auto* slider = w.find("Hud/Sensitivity")->getComponent<Slider>();
  EXPECT_EQ(slider->minValue(), 0.5f);
  EXPECT_EQ(slider->value(), 3.0f);
  // Clamping 9 down to 3 during the load did not raise onValueChanged, otherwise Store would have
  // written 2.5 here already.
  EXPECT_EQ(probe->lastValue, 0.0f);
  slider->setValue(1.0f);
  // The listener passes on the fixed argument from the data, 2.5, and not the slider's new value
  // of 1.
  EXPECT_EQ(probe->lastValue, 2.5f);
}

TEST(UiContent, AnUnknownSpriteIsRefusedWithItsPath) {
  std::unique_ptr<World> holder;
  // The exception is caught by hand because the test needs its text, not just its type.
  try {
    loadScene(holder, nlohmann::json::parse(R"([
      {"name": "Icon", "components": [{"type": "Image", "sprite": "missing"}]}])"));
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    // The path leads through the scene's array by index: first object, first component, then the
    // field that failed.
    EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/sprite"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("unknown sprite 'missing'"), std::string::npos);
  }
}

// Loading quietly clamps a fill of 1.75, as the load test shows, but validation rejects such data
// so that the mistake is reported to whoever wrote it.
TEST(UiContent, ContentCheckRefusesAFillOrARangeThatCannotBeMeant) {
  struct Case {
    const char* component;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "Image", "fillAmount": 1.5})", "Image: fillAmount 1.5 is outside 0..1"},
      {R"({"type": "Image", "fillAmount": -0.5})", "Image: fillAmount -0.5 is outside 0..1"},
      {R"({"type": "Slider", "minValue": 2, "maxValue": 1})",
       "Slider: minValue 2 is above maxValue 1"},
  };
  for (const Case& c : cases) {
    // Each case gets its own Content, so an error can only come from the component under test.
    auto content = std::make_shared<Content>();
    nlohmann::json object = {
        {"name", "Widget"},
        {"components", nlohmann::json::array({nlohmann::json::parse(c.component)})}};
    // The third argument names the source of the scene, and validation puts it at the front of its
    // message.
    content->addScene("Menu", nlohmann::json::array({object}), "scenes/menu.json");
    content->setBuildList({"Menu"});
    try {
      Content::validate(content);
      ADD_FAILURE() << "accepted " << c.component;
    } catch (const ContentError& e) {
      // The whole message is compared: source, object name, then the component's own complaint.
      EXPECT_EQ(std::string(e.what()),
                std::string("scenes/menu.json: object 'Widget': ") + c.message);
    }
  }

  // In range, and a slider value outside its range, pass.
  auto content = std::make_shared<Content>();
  // A fill of 0 is on the inclusive edge of the range. A value of 7 above a maximum of 3 is
  // accepted because the slider clamps it, whereas an inverted range is an error.
  content->addScene("Menu", nlohmann::json::parse(R"([{"name": "Widget", "components": [
    {"type": "Image", "fillAmount": 0}, {"type": "Slider", "value": 7, "maxValue": 3}]}])"));
  content->setBuildList({"Menu"});
  EXPECT_NO_THROW(Content::validate(content));
}

TEST(UiContent, FieldsReadThroughReflection) {
  World w;
  auto& o = w.createObject("Bar");
  auto* image = o.addComponent<Image>();
  image->setFillAmount(0.4f);
  auto* slider = o.addComponent<Slider>();
  slider->setValue(0.75f);
  const FieldInfo* fill = image->typeInfo()->field("fillAmount");
  const FieldInfo* value = slider->typeInfo()->field("value");
  ASSERT_TRUE(fill && value);
  // Fields are read through the Component base pointer, so the derived pointer is converted
  // explicitly before the call.
  EXPECT_FLOAT_EQ(static_cast<float>(fill->get(static_cast<Component*>(image)).f), 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(value->get(static_cast<Component*>(slider)).f), 0.75f);
}

}  // namespace
}  // namespace ft
