// Content that is well-formed JSON but hostile: numbers beyond a double, nesting thousands deep,
// geometry outside the world; files that are no files (a pipe, a link to a device) or too
// large. Each is refused with the file and where in it, never a crash or a hang.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world_bounds.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_builder.h"

namespace ft {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test its own temporary content folder whose build.json lists the single scene A.
// Tests write scenes/A.json through refusal, or add a settings.json beside it, and compare the
// error text from loading. TearDown removes the folder with whatever the test left there.
class ContentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string, and pattern holds
    // the real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "fireteam-content-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "scenes");
    // The unnamed stream closes at the end of the statement, so the text is on disk before a
    // loader opens the file.
    std::ofstream(dir_ / "build.json") << R"({"scenes": ["A"]})";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces scene A with the given text, loads the folder and returns the ContentError message,
  // or "accepted" when none is thrown. Any other kind of exception passes through and fails the
  // test.
  std::string refusal(const std::string& sceneFile) {
    std::ofstream(dir_ / "scenes/A.json") << sceneFile;
    try {
      Content::loadAndValidate(dir_);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "accepted";
  }

  fs::path dir_;
};

TEST_F(ContentFileTest, NumbersBeyondADoubleAreRefusedWithTheirLine) {
  // The third number is 1 followed by 400 zeros, the same size as 1e400 but written as a plain
  // integer without an exponent.
  for (const std::string& number :
       {std::string("1e400"), std::string("-1e400"), "1" + std::string(400, '0')}) {
    SCOPED_TRACE(number);
    const std::string message =
        refusal(std::string("{\"scene\": \"A\",\n \"objects\": [\n") +
                "  {\"name\": \"W\", \"position\": [" + number + ", 0, 0]}\n]}");
    EXPECT_THAT(message, HasSubstr("scenes/A.json: line 3, column "));
    EXPECT_THAT(message, HasSubstr("number out of range"));
  }
}

// The outer object counts as a level too: 63 brackets inside it make 64 and pass, while 64
// brackets make 65 and are refused. The last check also puts an escaped quote before a bracket, so
// a scan that took it for the end of the string would go astray.
TEST_F(ContentFileTest, NestingBeyondTheLimitIsRefusedAndWithinItIsNot) {
  auto nested = [](int depth) {
    return "{\"scene\": \"A\", \"objects\": [], \"x\": " + std::string(depth, '[') +
           std::string(depth, ']') + "}";
  };
  EXPECT_THAT(refusal(nested(kMaxContentNesting - 1)), "accepted");
  for (int depth : {kMaxContentNesting, 5000, 100000}) {
    SCOPED_TRACE(depth);
    const std::string message = refusal(nested(depth));
    EXPECT_THAT(message, HasSubstr("scenes/A.json: line 1, column "));
    EXPECT_THAT(message, HasSubstr("nest deeper than 64 levels"));
  }
  // Brackets inside strings are text, not nesting.
  EXPECT_EQ(
      refusal(R"({"scene": "A", "objects": [{"name": ")" + std::string(5000, '[') + R"(\"["}]})"),
      "accepted");
}

TEST_F(ContentFileTest, APipeALinkToADeviceOrAnOversizedFileIsRefusedUnread) {
  std::ofstream(dir_ / "scenes/A.json") << R"({"scene": "A", "objects": []})";
  // Loading works while there is no settings.json, so the refusals below come from that file
  // alone.
  ASSERT_EQ(refusal(R"({"scene": "A", "objects": []})"), "accepted");
  const fs::path settings = dir_ / "settings.json";
  auto refused = [&] {
    try {
      Content::load(dir_);
    } catch (const ContentError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  // Opening a pipe for reading blocks until a writer appears, and there is none here, so the
  // file's type has to be checked before it is opened.
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
  EXPECT_EQ(refused(), settings.string() + ": not a regular file");
  fs::remove(settings);
  // Reading /dev/zero never reaches an end. The link is judged by what it points to, yet the
  // message names the path in the content folder.
  fs::create_symlink("/dev/zero", settings);
  EXPECT_EQ(refused(), settings.string() + ": not a regular file");
  fs::remove(settings);
  // Sparse: the bound is checked before a byte is read.
  std::ofstream(settings).close();
  // One byte past the limit, so the bound itself is exercised and not just some huge size.
  fs::resize_file(settings, kMaxContentFileBytes + 1);
  EXPECT_THAT(refused(), HasSubstr(settings.string() + ": more than the 16777216 bytes"));
  fs::resize_file(settings, 2);
  // The same path as an ordinary small file loads, which shows the refusals depended on its kind
  // and size.
  std::ofstream(settings) << "{}";
  EXPECT_EQ(refused(), "accepted");
}

TEST_F(ContentFileTest, GeometryOutsideTheWorldIsRefusedWithTheObject) {
  // Pairs the JSON for a scene's object list with a piece of text the refusal must contain.
  struct Case {
    const char* objects;
    const char* fault;
  };
  // Parent and child cases use local values that pass alone and fail combined: 6000 + 6000 puts
  // Farther at 12000, past 10000, and 100 times 100 gives Bigger a scale of 10000. The error names
  // the child, where the limit is first crossed.
  const Case cases[] = {
      {R"([{"name": "Wall", "position": [1e9, 0, 0]}])",
       "object 'Wall': position (1000000000, 0, 0)"},
      {R"([{"name": "Wall", "position": [0, -1e12, 0]}])",
       "outside the world (at most 10000 m from the origin"},
      {R"([{"name": "Far", "position": [6000, 0, 0], "children": [{"name": "Farther",
          "position": [6000, 0, 0]}]}])",
       "object 'Farther': position (12000"},
      {R"([{"name": "Big", "scale": [1e5, 1, 1]}])", "object 'Big': scale (100000"},
      {R"([{"name": "Big", "scale": [100, 1, 1], "children": [{"name": "Bigger",
          "scale": [100, 1, 1]}]}])",
       "object 'Bigger': scale (10000"},
      {R"([{"name": "Box", "components": [{"type": "BoxCollider", "size": [1e12, 1, 1]}]}])",
       "object 'Box': BoxCollider: size (1000000000000"},
      {R"([{"name": "Box", "components": [{"type": "BoxCollider", "center": [0, 0, 1e30]}]}])",
       "object 'Box': Collider: center"},
      {R"([{"name": "Ball", "components": [{"type": "SphereCollider", "radius": -1}]}])",
       "SphereCollider: radius -1 is outside 0..10000 m"},
      {R"([{"name": "Pill", "components": [{"type": "CapsuleCollider", "height": 1e20}]}])",
       "CapsuleCollider: height 1e+20 is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    const std::string message =
        refusal(std::string(R"({"scene": "A", "objects": )") + c.objects + "}");
    EXPECT_THAT(message, HasSubstr("scenes/A.json: "));
    EXPECT_THAT(message, HasSubstr(c.fault));
  }
  // The edge of the world is still inside it.
  EXPECT_EQ(refusal(R"({"scene": "A", "objects": [{"name": "Edge", "position": [10000, -10000, 0],
      "scale": [1000, 1, 1]}]})"),
            "accepted");
}

TEST(NavMeshBuilderBounds, GeometryTooLargeToBuildIsRefusedWithItsSize) {
  const glm::quat none(1, 0, 0, 0);
  // The last distance is close to the largest float, so sizes worked out from it can overflow; it
  // must still end in the same refusal.
  for (float far : {1e5f, 1e9f, 1e12f, 3e38f}) {
    SCOPED_TRACE(far);
    NavMeshBuilder builder;
    builder.addBox({0, -0.5f, 0}, {10, 0.5f, 10}, none);
    // Both boxes are small; the distance between them is what makes the area too large.
    builder.addBox({far, 1, 0}, {1, 1, 1}, none);
    const auto built = builder.build();
    // Ends the test if the build succeeded, because the next line reads the error.
    ASSERT_FALSE(built);
    EXPECT_THAT(built.error(), HasSubstr("at most 4194304 cells can be built"));
  }
  // The largest floor the game's own maps would need is built as usual.
  NavMeshBuilder builder;
  builder.addBox({0, -0.5f, 0}, {60, 0.5f, 60}, none);
  const auto built = builder.build();
  EXPECT_TRUE(built) << built.error();
}

}  // namespace
}  // namespace ft
