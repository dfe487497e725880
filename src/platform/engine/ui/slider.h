#pragma once
// A slider widget: a value held inside [minValue, maxValue]. Every change of the value runs
// onValueChanged once (listeners read value()); setting the same value again runs nothing.
// Menus set it in any phase; the touch layer and the scenario runner move it through setValue.
// A data file may give a value outside the range (it is clamped quietly), but not a minValue
// above maxValue: the content check refuses that.

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/event.h"

namespace ft {

struct TypeInfo;

class Slider : public Component {
 public:
  Event onValueChanged;

  float value() const { return clamped(value_); }
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Clamps to the range (NaN is ignored), then runs onValueChanged if the value changed.
  void setValue(float v);
  // Held in the range like setValue, but nothing is told (a reflected write).
  void setValueWithoutNotify(float v) { value_ = clamped(v); }
  // A new end of the range clamps the value again, which may run onValueChanged.
  void setMinValue(float v);
  void setMaxValue(float v);

 protected:
  void awake() override;

 private:
  static const TypeInfo& kType;
  float clamped(float v) const;
  // Stores the value the range now allows; runs onValueChanged if it differs from `before`.
  void settle(float before);

  float value_ = 0.0f;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
};

}  // namespace ft
