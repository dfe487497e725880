// Fuzz target: one content file through loading and validation. The first byte chooses the
// file's role (even: the scene of the build list, odd: a template that validation builds);
// the rest is the file. Any ContentError is a correct refusal; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/engine/content/content.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ft::fuzz::silenceStreams();
  const auto& dir = ft::fuzz::scratchDir();
  std::filesystem::create_directories(dir / "content" / "scenes");
  std::filesystem::create_directories(dir / "content" / "templates");
  ft::fuzz::writeFile(dir / "content" / "build.json", R"({"scenes": ["A"]})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto content = ft::fuzz::scratchDir() / "content";
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    std::filesystem::remove(content / "templates" / "T.json");
    ft::fuzz::writeFile(content / "scenes" / "A.json", file);
  } else {
    ft::fuzz::writeFile(content / "scenes" / "A.json", R"({"scene": "A", "objects": []})");
    ft::fuzz::writeFile(content / "templates" / "T.json", file);
  }
  try {
    ft::Content::loadAndValidate(content);
  } catch (const ft::ContentError&) {
  }
  return 0;
}
