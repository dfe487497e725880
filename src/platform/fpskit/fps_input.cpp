/*
 * Makes the player's input flags reachable by name and resets the ones that last a single frame.
 * The reflection system is first taught to treat a fixed-size array as a list, which the numbered
 * weapon presses need. Registration then exposes the flags, the axes and the reset itself. The
 * reset also runs from the component's late update, so a press has to be set before that step to
 * be seen in its frame.
 */
#include "platform/fpskit/fps_input.h"

#include <nlohmann/json.hpp>

#include "platform/engine/reflect/reflect.h"

namespace ft {

// Fixed-size flag arrays (the numbered weapon presses) read and load like lists.
template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
  static std::string typeName() {
    return "array of " + std::to_string(N) + " " + FieldTraits<T>::typeName();
  }
  static const ListOps& ops() {
    // The size ignores its pointer because N is part of the type. The element getter casts the
    // untyped pointer back, so it must be given the address of a std::array with this same T and
    // N.
    static const ListOps o{[](void*) { return N; },
                           [](void* p, size_t i) {
                             return FieldTraits<T>::get((*static_cast<std::array<T, N>*>(p))[i]);
                           }};
    return o;
  }
  static void load(std::array<T, N>& v, const nlohmann::json& j, LoadContext& ctx) {
    // The length must match exactly: selectWeaponPress takes ten values, index 0 included,
    // although only 1 to 9 are used.
    if (!j.is_array() || j.size() != N)
      ctx.fail("expected an array of " + std::to_string(N) + " values");
    for (size_t i = 0; i < N; ++i) {
      PathScope scope(ctx, std::to_string(i));
      FieldTraits<T>::load(v[i], j[i], ctx);
    }
  }
  // Passes the array's address, not a copy, together with the operations table, which is static
  // and so outlives this call.
  static Dyn get(std::array<T, N>& v) { return Dyn::ofList(&v, &ops()); }
  // Leaves the array untouched and returns the refusal as text; single elements are reached
  // through the list operations instead.
  static std::string set(std::array<T, N>&, const Dyn&) {
    return "arrays cannot be set as a whole";
  }
};

// Holds and movement axes are left out on purpose, as they last until changed. A new press flag
// must be added here, or it stays set after its frame.
void FpsInput::clearPresses() {
  selectNextPress = false;
  selectPrevPress = false;
  holsterPress = false;
  selectWeaponPress.fill(false);
  dropPress = false;
  selectGrenPress = false;
  dpadLeftPress = false;
  dpadRightPress = false;
  dpadDownPress = false;
  firePress = false;
  reloadPress = false;
  scroll = 0.0f;
  lookX = 0.0f;
  lookY = 0.0f;
}

namespace {
// The array specialisation has to stay above this registration, since a partial specialisation
// must be declared before its first use.
const auto fpsInputReflection = ft::reflect<FpsInput>("FpsInput")
                                    .field("selectNextPress", &FpsInput::selectNextPress)
                                    .field("selectPrevPress", &FpsInput::selectPrevPress)
                                    .field("holsterPress", &FpsInput::holsterPress)
                                    .field("selectWeaponPress", &FpsInput::selectWeaponPress)
                                    .field("dropPress", &FpsInput::dropPress)
                                    .field("selectGrenPress", &FpsInput::selectGrenPress)
                                    .field("dpadLeftPress", &FpsInput::dpadLeftPress)
                                    .field("dpadRightPress", &FpsInput::dpadRightPress)
                                    .field("dpadDownPress", &FpsInput::dpadDownPress)
                                    .field("firePress", &FpsInput::firePress)
                                    .field("reloadPress", &FpsInput::reloadPress)
                                    .field("fireHold", &FpsInput::fireHold)
                                    .field("grenadeHold", &FpsInput::grenadeHold)
                                    .field("toggleCameraHold", &FpsInput::toggleCameraHold)
                                    .field("zoomHold", &FpsInput::zoomHold)
                                    .field("sprintHold", &FpsInput::sprintHold)
                                    .field("scroll", &FpsInput::scroll)
                                    .field("lookX", &FpsInput::lookX)
                                    .field("lookY", &FpsInput::lookY)
                                    .field("moveX", &FpsInput::moveX)
                                    .field("moveY", &FpsInput::moveY)
                                    .op("clearPresses", &FpsInput::clearPresses);
}  // namespace

}  // namespace ft
