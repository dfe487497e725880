#include "app/extra_subcommands.h"

namespace ft::app {

namespace {
// A function-local list: registrations run during static initialisation, in any order.
std::vector<AddSubcommand>& registry() {
  static std::vector<AddSubcommand> all;
  return all;
}
}  // namespace

bool registerSubcommand(AddSubcommand add) {
  registry().push_back(add);
  return true;
}

const std::vector<AddSubcommand>& extraSubcommands() { return registry(); }

}  // namespace ft::app
