/*
 * Decides when failing preference commits end the command. gaveUp and finish each test their own
 * conditions, then share lastAttemptFailed, which makes one commit with a longer busy timeout and,
 * if it fails, reports and drops the pending writes.
 */
#include "app/store_guard.h"

#include <fmt/format.h>

#include "platform/engine/prefs/preferences.h"

namespace ft::app {

bool StoreGuard::gaveUp() {
  const auto& failure = prefs_.commitFailure();
  if (!failure || !prefs_.hasPendingWrites()) return false;
  if (std::chrono::steady_clock::now() - failure->since < patience_) return false;
  return lastAttemptFailed();
}

bool StoreGuard::finish() { return prefs_.hasPendingWrites() && lastAttemptFailed(); }

bool StoreGuard::lastAttemptFailed() {
  prefs_.setBusyTimeout(kLastAttempt);
  const bool saved = prefs_.tryCommit();
  // Put back before the result is looked at, so both outcomes leave the default timeout in force.
  prefs_.setBusyTimeout(Preferences::kDefaultBusyTimeout);
  if (saved) return false;
  const auto& failure = prefs_.commitFailure();
  const auto failing = std::chrono::steady_clock::now() - failure->since;
  err_ << fmt::format("fireteam: {} (gave up after {:.1f} s and {} attempts)\n", failure->message,
                      std::chrono::duration<double>(failing).count(), failure->attempts);
  err_ << "fireteam: these writes were not saved:\n";
  for (const std::string& write : prefs_.pendingWrites()) err_ << "  " << write << "\n";
  // Must follow the listing, which reads these writes. With nothing pending, a later finish
  // returns false and does not report twice.
  prefs_.discardPending();
  return true;
}

}  // namespace ft::app
