#pragma once
// Machine-readable results of a batch of scenario runs: JUnit XML (one test case per file,
// the failure or error lines as its message, the run's log as system-out) and JSON. The
// Batch writes them for --junit and --json, and moves results between processes as JSON.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/scenario/runner.h"

namespace ft::scenario {

nlohmann::json toJson(const FileResult& result);
FileResult fileResultFromJson(const nlohmann::json& j);

// The whole batch: every file's result and the counts.
nlohmann::json jsonReport(const std::vector<FileResult>& results, double seconds);
std::string junitReport(const std::vector<FileResult>& results, double seconds);

// Text made safe inside an XML attribute or element: markup escaped, characters XML 1.0
// cannot hold dropped, and bytes that are not UTF-8 replaced by U+FFFD.
std::string xmlEscape(const std::string& text);

const char* statusName(FileResult::Status status);

}  // namespace ft::scenario
