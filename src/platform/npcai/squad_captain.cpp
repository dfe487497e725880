/*
 * Links a captain and its followers both ways: the captain keeps the member list, and each member
 * gets a handle back to the captain.
 */
#include "platform/npcai/squad_captain.h"

#include "platform/engine/reflect/reflect.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/squad_follower.h"

namespace ft {

void SquadCaptain::setSquad(const std::vector<Handle<SquadFollower>>& squad) {
  members = squad;
  for (auto& m : members)
    if (SquadFollower* f = m.get()) f->captain = this;
}

// A member that already has a captain keeps it, unlike in setSquad(), which overwrites it.
void SquadCaptain::awake() {
  // A squad written into the scene: its members learn their captain here.
  for (auto& m : members)
    if (SquadFollower* f = m.get(); f && !f->captain) f->captain = this;
}

int SquadCaptain::livingMembers() const {
  int n = 0;
  for (auto& m : members)
    if (SquadFollower* f = m.get(); f && !f->gameObject().destroying()) {
      const AiHealth* h = f->getComponent<AiHealth>();
      // A member without AiHealth counts as living.
      n += !h || h->alive();
    }
  return n;
}

// Dead handles keep their index, so a death does not shift the slots of the others.
int SquadCaptain::slotOf(const SquadFollower& follower) const {
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].get() == &follower) return static_cast<int>(i);
  return -1;
}

namespace {
const auto squadCaptainReflection =
    ft::reflect<SquadCaptain>("SquadCaptain").field("members", &SquadCaptain::members);
}  // namespace

}  // namespace ft
