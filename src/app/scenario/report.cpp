/*
 * Writes batch results as JSON or JUnit XML and reads a single result back from JSON. toJson
 * converts one result and jsonReport reuses it for its file list. The XML is built as plain text,
 * with paths, messages and logs going through xmlEscape, since they may hold markup or broken
 * bytes. The status decides the counts and the XML tag, and the passed and unreadable flags are
 * derived from it again on reading.
 */
#include "app/scenario/report.h"

#include <fmt/format.h>

namespace ft::scenario {

namespace {

// Length of the UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t utf8Length(const std::string& s, size_t i, uint32_t& code) {
  // Read as unsigned, since a plain char may be signed and bytes from 0x80 up would then be
  // negative in the shifts and comparisons.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  // The lead byte's high bits give the length: 0 means 1, 110 means 2, 1110 means 3 and 11110
  // means 4. A continuation byte in this place gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // Keeps the lead byte's payload bits; each further byte adds six. C3 A9 gives 0x03, then (0x03
  // << 6) | 0x29 = 0xE9.
  code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The least code for each length, indexed by n. C0 AF decodes to 0x2F, which is below 0x80 and
  // so an overlong form. Surrogates and codes above 0x10FFFF are refused too.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

size_t countOf(const std::vector<FileResult>& results, FileResult::Status status) {
  size_t n = 0;
  for (auto& r : results) n += r.status == status;
  return n;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace

const char* statusName(FileResult::Status status) {
  switch (status) {
    case FileResult::Status::Passed:
      return "passed";
    case FileResult::Status::Failed:
      return "failed";
    case FileResult::Status::Error:
      return "error";
  }
  // Reached only by a value outside the enumeration; Error is also what fileResultFromJson makes
  // of an unknown name.
  return "error";
}

std::string xmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    const size_t n = utf8Length(text, i, code);
    // Skips one byte only, so that a good character right after a broken one is kept. A 3-byte
    // sequence cut off after two bytes therefore gives two replacement marks.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                         (code >= 0x20 && code != 0xFFFE && code != 0xFFFF);
    if (allowed) {
      switch (code) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\n':
        case '\r':
        case '\t':
          // Kept in element text; in attributes they would be folded into blanks.
          out += fmt::format("&#{};", code);
          break;
        default:
          out.append(text, i, n);
      }
    }
    // Moves past a dropped character as well; without that the loop would not end.
    i += n;
  }
  return out;
}

// The keys must match those in fileResultFromJson, which requires each of them. passed and
// unreadable are not written, since the status implies them.
nlohmann::json toJson(const FileResult& r) {
  nlohmann::json output = nlohmann::json::array();
  for (auto& o : r.output) output.push_back({{"log", o.isLog}, {"text", o.text}});
  return {{"path", r.path},     {"status", statusName(r.status)}, {"lines", r.lines},
          {"frames", r.frames}, {"game_time", r.gameTime},        {"seconds", r.seconds},
          {"output", output}};
}

// at() throws on a missing key and get() on a wrong type, so malformed input ends in an exception,
// not in a half-filled result.
FileResult fileResultFromJson(const nlohmann::json& j) {
  FileResult r;
  r.path = j.at("path").get<std::string>();
  const std::string status = j.at("status").get<std::string>();
  r.status = status == "passed"   ? FileResult::Status::Passed
             : status == "failed" ? FileResult::Status::Failed
                                  : FileResult::Status::Error;
  r.passed = r.status == FileResult::Status::Passed;
  r.unreadable = r.status == FileResult::Status::Error;
  r.lines = j.at("lines").get<std::vector<std::string>>();
  r.frames = j.at("frames").get<int64_t>();
  r.gameTime = j.at("game_time").get<double>();
  r.seconds = j.at("seconds").get<double>();
  for (auto& o : j.at("output"))
    r.output.push_back(OutputLine{o.at("log").get<bool>(), o.at("text").get<std::string>()});
  return r;
}

nlohmann::json jsonReport(const std::vector<FileResult>& results, double seconds) {
  nlohmann::json files = nlohmann::json::array();
  for (auto& r : results) files.push_back(toJson(r));
  return {{"passed", countOf(results, FileResult::Status::Passed)},
          {"failed", countOf(results, FileResult::Status::Failed)},
          {"errors", countOf(results, FileResult::Status::Error)},
          {"seconds", seconds},
          {"files", files}};
}

std::string junitReport(const std::vector<FileResult>& results, double seconds) {
  const size_t failed = countOf(results, FileResult::Status::Failed);
  const size_t errors = countOf(results, FileResult::Status::Error);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += fmt::format(
      "<testsuites name=\"fireteam run\" tests=\"{}\" failures=\"{}\" errors=\"{}\" "
      "time=\"{:.3f}\">\n",
      results.size(), failed, errors, seconds);
  out += fmt::format(
      "  <testsuite name=\"scenarios\" tests=\"{}\" failures=\"{}\" errors=\"{}\" skipped=\"0\" "
      "time=\"{:.3f}\">\n",
      results.size(), failed, errors, seconds);
  for (const FileResult& r : results) {
    out += fmt::format("    <testcase name=\"{}\" classname=\"scenarios\" time=\"{:.3f}\">\n",
                       xmlEscape(r.path), r.seconds);
    if (r.status != FileResult::Status::Passed) {
      const char* tag = r.status == FileResult::Status::Failed ? "failure" : "error";
      // The attribute shows the first line and the element text all of them. The fallback keeps
      // front() from being called on an empty list.
      const std::string first = r.lines.empty() ? std::string("failed") : r.lines.front();
      out += fmt::format("      <{} message=\"{}\" type=\"{}\">{}</{}>\n", tag, xmlEscape(first),
                         r.status == FileResult::Status::Failed ? "expectation" : "input",
                         xmlEscape(joined(r.lines)), tag);
    }
    if (!r.output.empty()) {
      std::string log;
      // Joined first and escaped once as a whole; the newlines become character references, which
      // an XML reader turns back into line breaks.
      for (auto& o : r.output) log += o.text + "\n";
      out += "      <system-out>" + xmlEscape(log) + "</system-out>\n";
    }
    out += "    </testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

}  // namespace ft::scenario
