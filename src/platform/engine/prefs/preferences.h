#pragma once
// Interim preferences (replaced by the SQLite store).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
namespace ft {
class PreferencesError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};
struct PreferenceEntry {
  std::string key;
  enum class Type { Int, Float } type;
  int32_t intValue;
  float floatValue;
};
class Preferences {
 public:
  static std::unique_ptr<Preferences> open(const std::filesystem::path&) { return inMemory(); }
  static std::unique_ptr<Preferences> inMemory() { return std::make_unique<Preferences>(); }
  static std::filesystem::path defaultPath() { return "prefs.db"; }
  int32_t getInt(std::string_view k) const {
    auto it = v_.find(std::string(k));
    return it == v_.end() || it->second.type != PreferenceEntry::Type::Int ? 0 : it->second.intValue;
  }
  void setInt(std::string_view k, int32_t v) { v_[std::string(k)] = {std::string(k), PreferenceEntry::Type::Int, v, 0}; }
  float getFloat(std::string_view k) const {
    auto it = v_.find(std::string(k));
    return it == v_.end() || it->second.type != PreferenceEntry::Type::Float ? 0 : it->second.floatValue;
  }
  void setFloat(std::string_view k, float v) { v_[std::string(k)] = {std::string(k), PreferenceEntry::Type::Float, 0, v}; }
  bool hasKey(std::string_view k) const { return v_.count(std::string(k)); }
  std::vector<PreferenceEntry> entries() const {
    std::vector<PreferenceEntry> out;
    for (auto& [k, e] : v_) out.push_back(e);
    return out;
  }
  void commit() {}

 private:
  std::map<std::string, PreferenceEntry> v_;
};
}  // namespace ft
