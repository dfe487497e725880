#include "platform/engine/ui/slider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/reflect/reflect.h"

namespace ft {

const TypeInfo& Slider::kType =
    reflect<Slider>("Slider")
        .field("value", &Slider::value_, &Slider::value, &Slider::setValueWithoutNotify)
        .field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::setValue)
        .validate([](Slider& s) -> std::string {
          if (s.minValue_ <= s.maxValue_) return {};
          return fmt::format("minValue {} is above maxValue {}", s.minValue_, s.maxValue_);
        })
        .info();

// While a range is inverted (min above max, say between two calls that move it), the value
// is held between the two ends. std::clamp would be undefined there.
float Slider::clamped(float v) const {
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  return v < lo ? lo : v > hi ? hi : v;
}

void Slider::setValue(float v) {
  if (std::isnan(v)) return;
  float next = clamped(v);
  if (next == value()) return;
  value_ = next;
  onValueChanged.invoke();
}

void Slider::setMinValue(float v) {
  if (std::isnan(v) || v == minValue_) return;
  float before = value();
  minValue_ = v;
  settle(before);
}

void Slider::setMaxValue(float v) {
  if (std::isnan(v) || v == maxValue_) return;
  float before = value();
  maxValue_ = v;
  settle(before);
}

void Slider::settle(float before) {
  value_ = value();
  if (value_ != before) onValueChanged.invoke();
}

// A data file writes the fields directly and in any order. value() clamps on reading anyway;
// storing the clamped value keeps the reflected field in range too. Quietly: no listener
// should run while the scene is being built.
void Slider::awake() { value_ = clamped(value_); }

}  // namespace ft
