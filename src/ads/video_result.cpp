/*
 * Turns a show result into a log line and a yes or no that callers use to decide on payment.
 */
#include "ads/video_result.h"

#include "platform/engine/log/log.h"

namespace game {

bool logVideoResult(ft::Log& log, ft::ShowResult result) {
  switch (result) {
    case ft::ShowResult::Failed:
      log.error("The ad failed to be shown.");
      return false;
    case ft::ShowResult::Skipped:
      log.info("The ad was skipped before reaching the end.");
      return false;
    case ft::ShowResult::Finished:
      return true;
  }
  // Reached only by a value outside the three cases, such as a cast code 7; it counts as not
  // finished.
  return false;
}

}  // namespace game
