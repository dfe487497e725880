#pragma once
// The one return type for operations that can fail in expected ways (a missing object, a
// name that is not there, a value out of range): either a value or an error text meant for
// a person. Broken invariants are not results: they throw (see docs/engine.md).

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace ft {

// An expected failure: a message naming what was wrong, for a log line or a report.
struct Error {
  std::string message;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

// Thrown when a Result is read the wrong way (its value when it failed, or the reverse):
// a programming error, never an expected failure.
class BadResultAccess : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    if (!ok()) throw BadResultAccess("value of a failed result: " + error());
    return std::get<0>(v_);
  }
  const T& value() const& {
    if (!ok()) throw BadResultAccess("value of a failed result: " + error());
    return std::get<0>(v_);
  }
  T&& value() && {
    if (!ok()) throw BadResultAccess("value of a failed result: " + error());
    return std::get<0>(std::move(v_));
  }
  T valueOr(T fallback) const { return ok() ? std::get<0>(v_) : std::move(fallback); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const {
    if (ok()) throw BadResultAccess("error of a successful result");
    return std::get<1>(v_).message;
  }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.message)), failed_(true) {}  // NOLINT: implicit

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    if (ok()) throw BadResultAccess("error of a successful result");
    return error_;
  }

 private:
  std::string error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace ft
