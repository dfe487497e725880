/*
 * Passes the member list to the captain during awake; with no captain set, nothing happens.
 */
#include "behaviours/squad_member_setter.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto squadMemberSetterReflection =
    ft::reflect<SquadMemberSetter>("SquadMemberSetter")
        .field("captain", &SquadMemberSetter::captain)
        .field("squadMembers", &SquadMemberSetter::squadMembers);
}

void SquadMemberSetter::awake() {
  if (captain) captain->setSquad(squadMembers);
}

}  // namespace game
