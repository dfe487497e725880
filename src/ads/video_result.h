#pragma once
// What every video-ads result handler says in the log: a failed show is an error line, a
// skipped one an info line. Returns whether the video finished (and so pays).

#include "platform/services/video_ad_sdk.h"

namespace ft {
class Log;
}

namespace game {

bool logVideoResult(ft::Log& log, ft::ShowResult result);

}  // namespace game
