// The window command's options: sizes, combinations, fonts and screenshot folders that cannot
// work are refused with exit status 2 before any window opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/commands.h"
#include "app/window/font_check.h"
#include "app/window/window_command.h"

namespace ft::window {
namespace {

TEST(WindowOptions, SizesAreTwoNumbersInRange) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {
      {"1280x720", true, 1280, 720}, {"160x160", true, 160, 160},   {"7680x4320", true, 7680, 4320},
      {"159x720", false, 0, 0},      {"1280x7681", false, 0, 0},    {"1280", false, 0, 0},
      {"x720", false, 0, 0},         {"1280x", false, 0, 0},        {"-1280x720", false, 0, 0},
      {"12a0x720", false, 0, 0},     {"99999999x720", false, 0, 0}, {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    const Result<WindowSize> size = parseSize(c.text);
    ASSERT_EQ(size.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(size->width, c.w) << c.text;
      EXPECT_EQ(size->height, c.h) << c.text;
    } else {
      EXPECT_NE(size.error().find("WIDTHxHEIGHT"), std::string::npos) << c.text;
    }
  }
}

TEST(WindowOptions, CombinationsThatCannotWorkAreUsageErrors) {
  app::CommonOptions common;
  common.contentDir = FIRETEAM_CONTENT_DIR;
  std::vector<std::pair<const char*, std::function<void(WindowOptions&)>>> cases = {
      {"a screenshot without frames", [](WindowOptions& o) { o.screenshot = "x.png"; }},
      {"the bot and a scenario",
       [](WindowOptions& o) {
         o.bot = true;
         o.scenario = std::string(FIRETEAM_SOURCE_DIR) + "/tests/scenarios/window/tour.scn";
       }},
      {"a skill without the bot", [](WindowOptions& o) { o.skill = "veteran"; }},
      {"a skill that is none",
       [](WindowOptions& o) {
         o.bot = true;
         o.skill = "godlike";
       }},
      {"a scenario that is not there", [](WindowOptions& o) { o.scenario = "/no/such.scn"; }},
      {"a bad size", [](WindowOptions& o) { o.size = "big"; }},
  };
  for (auto& [what, set] : cases) {
    WindowOptions options;
    set(options);
    EXPECT_EQ(windowCommand(common, options), 2) << what;
  }
}

// A font the loader would die on (an assertion for text, a fault for a cut-short font) is
// tried apart from the game and refused with its name; so is a screenshot folder that cannot
// be made.
TEST(WindowOptions, AFontOrScreenshotFolderThatCannotBeUsedIsAnInputError) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fireteam_window_fonts";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string realFont = defaultFontFile();
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  std::string cutShort;
  {
    std::ifstream in(realFont, std::ios::binary);
    ASSERT_TRUE(in) << realFont << " is installed by scripts/setup";
    cutShort.resize(3000);
    in.read(cutShort.data(), static_cast<std::streamsize>(cutShort.size()));
  }
  EXPECT_TRUE(checkFont(realFont).ok());

  const std::pair<std::string, std::string> fonts[] = {
      {(dir / "missing.ttf").string(), "no such font file"},
      {dir.string(), "no such font file"},
      {write("empty.ttf", ""), "empty"},
      {write("text.ttf", "this is not a font\n"), "not a usable TrueType font"},
      {write("cut.ttf", cutShort), "not a usable TrueType font"},
  };
  app::CommonOptions common;
  common.contentDir = FIRETEAM_CONTENT_DIR;
  for (const auto& [file, why] : fonts) {
    const Status font = checkFont(file);
    ASSERT_FALSE(font.ok()) << file;
    EXPECT_NE(font.error().find(file), std::string::npos) << font.error();
    EXPECT_NE(font.error().find(why), std::string::npos) << font.error();
    WindowOptions options;
    options.fontFile = file;
    EXPECT_EQ(windowCommand(common, options), 2) << file;
  }

  // A frame at most, should the folder pass and a display be there.
  WindowOptions options;
  options.frames = 1;
  options.screenshotsDir = write("a-file", "x") + "/shots";
  EXPECT_EQ(windowCommand(common, options), 2);
  std::filesystem::remove_all(dir);
}

// Content or a store that cannot be used is an input error, as for play, and the file that is
// not a store is left exactly as it was.
TEST(WindowOptions, BrokenContentOrStoreIsAnInputError) {
  app::CommonOptions noContent;
  noContent.contentDir = "/no/such/content";
  EXPECT_EQ(windowCommand(noContent, WindowOptions{}), 2);

  const std::filesystem::path notAStore =
      std::filesystem::temp_directory_path() / "fireteam_window_not_a_store.db";
  {
    std::ofstream out(notAStore);
    out << "x";
  }
  app::CommonOptions common;
  common.contentDir = FIRETEAM_CONTENT_DIR;
  WindowOptions options;
  options.prefsPath = notAStore.string();
  EXPECT_EQ(windowCommand(common, options), 2);
  EXPECT_EQ(std::filesystem::file_size(notAStore), 1u);
  std::filesystem::remove(notAStore);
}

}  // namespace
}  // namespace ft::window
