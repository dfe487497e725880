#pragma once
// Watches the preferences store of a running command after every frame: a store whose frame
// commits keep failing (its lock held by another program, a full disk) is given one longer
// last attempt after `patience`; if that fails too, the file, the cause and every write not
// saved are reported once and the command stops with exit status 2.

#include <chrono>
#include <ostream>

namespace ft {
class Preferences;
}

namespace ft::app {

class StoreGuard {
 public:
  static constexpr std::chrono::milliseconds kPatience{5000};
  static constexpr std::chrono::milliseconds kLastAttempt{2000};

  StoreGuard(Preferences& prefs, std::ostream& err, std::chrono::milliseconds patience = kPatience)
      : prefs_(prefs), err_(err), patience_(patience) {}

  // After a frame: true when the command must stop; the report has been written and the
  // writes it lists are no longer pending.
  bool gaveUp();
  // At the command's end: saves what is pending with the longer last attempt; true (after the
  // report) when that failed.
  bool finish();

 private:
  bool lastAttemptFailed();

  Preferences& prefs_;
  std::ostream& err_;
  std::chrono::milliseconds patience_;
};

}  // namespace ft::app
