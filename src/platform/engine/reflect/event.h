#pragma once
// A list of calls set up in data files or added at run time: button clicks, slider
// changes and the reward events of the ad buttons. Invoking runs the calls in order.

#include <functional>
#include <string>
#include <vector>

namespace ft {

class Event {
 public:
  void addListener(std::function<void()> call, std::string description = "code") {
    calls_.push_back({std::move(call), std::move(description)});
  }
  // Removes every call, those from data files included.
  void removeAllListeners() { calls_.clear(); }
  size_t count() const { return calls_.size(); }
  void invoke() const {
    // A call may change the list (a click that rebuilds buttons); run a copy.
    auto calls = calls_;
    for (auto& c : calls) c.call();
  }
  std::vector<std::string> descriptions() const {
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.description);
    return out;
  }

 private:
  struct Call {
    std::function<void()> call;
    std::string description;
  };
  std::vector<Call> calls_;
};

}  // namespace ft
