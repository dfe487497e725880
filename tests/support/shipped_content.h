#pragma once
// The shipped content, loaded and checked once per test program and shared by the tests that
// play it (loading takes longer than most of those tests).

#include <memory>

#include "platform/engine/content/content.h"

namespace ft::test {

inline const std::shared_ptr<const Content>& shippedContent() {
  static const std::shared_ptr<const Content> content =
      Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  return content;
}

}  // namespace ft::test
