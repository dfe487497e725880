#pragma once
// Which reflected component classes the content uses: every scene object and template is
// walked for its components' types. `fireteam validate --unused` reports the classes that no
// content places, so a behaviour written for the game does not go unseen in play.

#include <string>
#include <vector>

namespace ft {
class Content;
}

namespace ft::app {

// The component classes that can be created (abstract bases left out) and appear in no scene
// and no template, by name, sorted.
std::vector<std::string> unusedComponentClasses(const Content& content);

}  // namespace ft::app
