#pragma once
// The colour a sprite is drawn in until the game has art: a steady hue picked by its name's
// hash, so a picture looks the same on every screen and in the world.

#include <glm/vec4.hpp>
#include <string>

namespace ft::window {

glm::vec4 spriteColor(const std::string& name);

}  // namespace ft::window
