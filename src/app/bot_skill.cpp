#include "app/bot_skill.h"

namespace ft::app {

std::optional<Skill> parseSkill(std::string_view name) {
  if (name == "novice") return Skill::Novice;
  if (name == "regular") return Skill::Regular;
  if (name == "veteran") return Skill::Veteran;
  return std::nullopt;
}

std::string_view skillName(Skill skill) {
  switch (skill) {
    case Skill::Novice:
      return "novice";
    case Skill::Veteran:
      return "veteran";
    case Skill::Regular:
      break;
  }
  return "regular";
}

const SkillProfile& profileOf(Skill skill) {
  // A new player looks around slowly, aims wide and stands in the open; a veteran sees
  // and aims quickly, aims at heads and uses every tool of the game.
  static const SkillProfile novice{0.40f, 45.0f, 0.70f, 7.0f,  0.9f,  110.0f,
                                   false, 0,     0.25f, false, false, true};
  static const SkillProfile regular{0.25f, 55.0f, 0.40f, 4.0f,  0.55f, 200.0f,
                                    true,  3,     0.40f, false, true,  true};
  static const SkillProfile veteran{0.15f, 65.0f, 0.22f, 2.0f, 0.35f, 320.0f,
                                    true,  2,     0.50f, true, true,  true};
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
