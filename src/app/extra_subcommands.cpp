#include "app/extra_subcommands.h"

namespace ft::app {

namespace {
std::vector<AttachSubcommand>& registry() {
  static std::vector<AttachSubcommand> all;
  return all;
}
}  // namespace

bool registerSubcommand(AttachSubcommand attach) {
  registry().push_back(std::move(attach));
  return true;
}

const std::vector<AttachSubcommand>& extraSubcommands() { return registry(); }

}  // namespace ft::app
