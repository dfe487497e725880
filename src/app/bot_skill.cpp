/*
 * Maps skill names to the enum and back, and gives each skill its fixed set of tuning numbers. The
 * two name functions are inverses for the three enumerators, so a name that parses comes out of
 * skillName unchanged. The profiles are constants shared by all callers, and nothing here changes
 * after they are built.
 */
#include "app/bot_skill.h"

namespace ft::app {

// The match is exact and case-sensitive: "veteran" parses, while "Veteran" and an empty name give
// nullopt, which the caller has to handle before it asks for a profile.
std::optional<Skill> parseSkill(std::string_view name) {
  if (name == "novice") return Skill::Novice;
  if (name == "regular") return Skill::Regular;
  if (name == "veteran") return Skill::Veteran;
  return std::nullopt;
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view skillName(Skill skill) {
  switch (skill) {
    case Skill::Novice:
      return "novice";
    case Skill::Veteran:
      return "veteran";
    // Regular leaves the switch to reach the final return, which also catches a value outside the
    // enum.
    case Skill::Regular:
      break;
  }
  return "regular";
}

// Returns a reference to a function-local static, so a caller such as Bot::Combat can keep it
// without copying.
const SkillProfile& profileOf(Skill skill) {
  // A new player looks around slowly, aims wide and stands in the open; a veteran sees
  // and aims quickly, aims at heads and uses every tool of the game.
  static const SkillProfile novice{.perceiveInterval = 0.40f,
                                   .fieldOfView = 45.0f,
                                   .reaction = 0.70f,
                                   .aimError = 7.0f,
                                   .aimSettle = 0.9f,
                                   .turnRate = 110.0f,
                                   .takesCover = false,
                                   .grenadeGroup = 0,
                                   .medkitBelow = 0.25f,
                                   .headShotRange = 0.0f,
                                   .seeksPickups = false,
                                   .buysGuns = true};
  // Designated initializers must follow the field order of SkillProfile. A field left out would
  // become zero or false without an error, so a new field needs a value in all three profiles.
  static const SkillProfile regular{.perceiveInterval = 0.25f,
                                    .fieldOfView = 55.0f,
                                    .reaction = 0.40f,
                                    .aimError = 4.0f,
                                    .aimSettle = 0.55f,
                                    .turnRate = 200.0f,
                                    .takesCover = true,
                                    .grenadeGroup = 3,
                                    .medkitBelow = 0.40f,
                                    .headShotRange = 0.0f,
                                    .seeksPickups = true,
                                    .buysGuns = true};
  static const SkillProfile veteran{.perceiveInterval = 0.15f,
                                    .fieldOfView = 65.0f,
                                    .reaction = 0.22f,
                                    .aimError = 2.0f,
                                    .aimSettle = 0.35f,
                                    .turnRate = 320.0f,
                                    .takesCover = true,
                                    .grenadeGroup = 2,
                                    .medkitBelow = 0.50f,
                                    .headShotRange = 12.0f,
                                    .seeksPickups = true,
                                    .buysGuns = true};
  switch (skill) {
    case Skill::Novice:
      return novice;
    case Skill::Veteran:
      return veteran;
    case Skill::Regular:
      break;
  }
  return regular;
}

}  // namespace ft::app
