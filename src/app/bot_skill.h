#pragma once
// The bot's three skills and what each stands for: how fast it sees and reacts, how well it
// aims and turns, and which tactics it uses. Read by the bot; chosen by `play --skill`.

#include <optional>
#include <string_view>

namespace ft::app {

enum class Skill { Novice, Regular, Veteran };

std::optional<Skill> parseSkill(std::string_view name);
std::string_view skillName(Skill skill);

struct SkillProfile {
  float perceiveInterval;  // seconds between looks (line-of-sight rays)
  float fieldOfView;       // half-angle in degrees in which a soldier is noticed
  float reaction;          // seconds from first sight to the first shot
  float aimError;          // degrees of error when a target is acquired
  float aimSettle;         // seconds for that error to fall to a third
  float turnRate;          // degrees per second the view can turn
  bool takesCover;         // falls back behind cover when hit
  int grenadeGroup;        // throws at this many soldiers close together (0: never)
  float medkitBelow;       // uses a medkit below this health fraction
  float headShotRange;     // aims at the head of a soldier this close (m), else the body
  bool seeksPickups;       // goes for guns and grenades, not only health
  bool buysGuns;
};

const SkillProfile& profileOf(Skill skill);

}  // namespace ft::app
