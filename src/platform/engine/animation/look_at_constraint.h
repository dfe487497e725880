#pragma once
// Keeps turning its scene object to face a weighted set of source objects: every late frame
// step, while constraintActive, the object's forward points at the weighted average position
// of the sources that still exist (world up). Aim aids fill the sources at run time; data
// files may list them as {"source": PATH, "weight": W}.

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/handle.h"

namespace ft {

struct TypeInfo;

struct ConstraintSource {
  Handle<GameObject> source;
  float weight = 1.0f;
};

class LookAtConstraint : public Component {
 public:
  // On by default: a constraint added to an object is meant to act.
  bool constraintActive = true;

  // Returns the index of the new source.
  int addSource(const ConstraintSource& source);
  // An index outside the list is logged and ignored; these return whether they acted.
  bool removeSource(int index);
  bool setSource(int index, const ConstraintSource& source);
  // An empty source for an index outside the list.
  ConstraintSource getSource(int index) const;
  int sourceCount() const { return static_cast<int>(sources_.size()); }

 protected:
  void lateUpdate() override;

 private:
  static const TypeInfo& kType;
  bool checkIndex(int index, const char* what) const;

  std::vector<ConstraintSource> sources_;
};

}  // namespace ft
