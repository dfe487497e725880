/*
 * Registers Image with a range check on its fill amount, and clamps the stored fill when the
 * component awakes.
 */
#include "platform/engine/ui/image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/reflect/reflect.h"

namespace ft {

const TypeInfo& Image::kType =
    reflect<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount_, &Image::fillAmount, &Image::setFillAmount)
        .field("color", &Image::color)
        .validate([](Image& i) -> std::string {
          // NaN fails both comparisons, so it gets the error text too.
          if (i.fillAmount_ >= 0.0f && i.fillAmount_ <= 1.0f) return {};
          return fmt::format("fillAmount {} is outside 0..1", i.fillAmount_);
        })
        .info();

// NaN is handled first because std::clamp would return it unchanged.
float Image::clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Reflection writes the field directly; keep the stored value in range as well.
void Image::awake() { setFillAmount(fillAmount_); }

}  // namespace ft
