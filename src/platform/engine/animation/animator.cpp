/*
 * Keeps two views of the triggers given to an animator: entries with a set flag and a count, and a
 * list of names in the order first given. setTrigger updates both, resetTrigger touches only the
 * flag, and clearRecord empties the names and zeroes the counts but leaves the flags alone.
 * Booleans, floats and integers live in separate maps, so one name may hold a value of each kind.
 * play only stores a state name, which currentClips reads when asked.
 */
#include "platform/engine/animation/animator.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
const auto clipInfoReflection = reflectStruct<AnimatorClipInfo>("AnimatorClipInfo")
                                    .field("name", &AnimatorClipInfo::name)
                                    .field("weight", &AnimatorClipInfo::weight);

// A name that was never set yields V{}, and reading adds no entry, unlike the operator[] used by
// the setters.
template <class V>
V lookup(const std::map<std::string, V, std::less<>>& m, const std::string& name) {
  auto it = m.find(name);
  return it == m.end() ? V{} : it->second;
}
}  // namespace

const TypeInfo& Animator::kType = reflect<Animator>("Animator")
                                      .field("speed", &Animator::speed)
                                      .field("defaultClip", &Animator::defaultClip)
                                      .field("lastPlayed", &Animator::lastPlayed_)
                                      .field("triggers", &Animator::triggerRecord_)
                                      .op("SetTrigger", &Animator::setTrigger)
                                      .op("ResetTrigger", &Animator::resetTrigger)
                                      .op("SetBool", &Animator::setBool)
                                      .op("SetFloat", &Animator::setFloat)
                                      .op("SetInteger", &Animator::setInteger)
                                      .op("Play", &Animator::play)
                                      .info();

namespace {
// Room for the triggers an animator typically uses, made with the animator so that the
// first use of each in play does not allocate.
constexpr size_t kAnimatorTypicalTriggers = 8;
}  // namespace

Animator::Animator() {
  // This is a head start, not a limit: a ninth name may move the entries, so a Trigger* from
  // findTrigger must not be kept across an emplace_back.
  triggers_.reserve(kAnimatorTypicalTriggers);
  triggerRecord_.reserve(kAnimatorTypicalTriggers);
}

Animator::Trigger* Animator::findTrigger(std::string_view name) {
  for (Trigger& t : triggers_)
    if (t.name == name) return &t;
  return nullptr;
}

const Animator::Trigger* Animator::findTrigger(std::string_view name) const {
  for (const Trigger& t : triggers_)
    if (t.name == name) return &t;
  return nullptr;
}

void Animator::setTrigger(const std::string& name) {
  Trigger* t = findTrigger(name);
  if (!t) t = &triggers_.emplace_back(Trigger{name});
  t->set = true;
  // The count is tested before it goes up, so a name given twice is listed once with count 2.
  if (t->count++ == 0) triggerRecord_.push_back(name);
}

void Animator::resetTrigger(const std::string& name) {
  // An unknown name adds no entry. The count stays, so wasTriggered() is still true after a reset.
  if (Trigger* t = findTrigger(name)) t->set = false;
}

bool Animator::isTriggerSet(const std::string& name) const {
  const Trigger* t = findTrigger(name);
  return t && t->set;
}

void Animator::setBool(const std::string& name, bool value) { bools_[name] = value; }
bool Animator::getBool(const std::string& name) const { return lookup(bools_, name); }
void Animator::setFloat(const std::string& name, float value) { floats_[name] = value; }
float Animator::getFloat(const std::string& name) const { return lookup(floats_, name); }
void Animator::setInteger(const std::string& name, int value) { integers_[name] = value; }
int Animator::getInteger(const std::string& name) const { return lookup(integers_, name); }

void Animator::play(const std::string& stateName) { lastPlayed_ = stateName; }

std::vector<AnimatorClipInfo> Animator::currentClips(int layer) const {
  if (layer != 0) return {};
  // Playing an empty name brings defaultClip back, since an empty lastPlayed_ counts as nothing
  // played.
  const std::string& clip = lastPlayed_.empty() ? defaultClip : lastPlayed_;
  if (clip.empty()) return {};
  return {{clip, 1.0f}};
}

bool Animator::wasTriggered(const std::string& name) const {
  const Trigger* t = findTrigger(name);
  return t && t->count > 0;
}

int Animator::triggerCount(const std::string& name) const {
  const Trigger* t = findTrigger(name);
  return t ? t->count : 0;
}

void Animator::clearRecord() {
  triggerRecord_.clear();
  // Counts must go to 0 together with the names: setTrigger lists a name only when its count was
  // 0.
  for (Trigger& t : triggers_) t.count = 0;
}

void Animator::clearAllRecords(World& world) {
  for (Animator* a : world.findObjectsOfType<Animator>(true)) a->clearRecord();
}

}  // namespace ft
