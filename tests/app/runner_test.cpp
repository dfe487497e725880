// The scenario runner on a fixture scene with a small component driven from scenario text.
#include "app/scenario/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/scenario/batch.h"
#include "app/scenario/parser.h"
#include "app/scenario/report.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/engine/ui/text.h"
#include "support/command.h"

namespace {

// Gives scenarios one example of each thing they can drive or observe: plain fields, a list, a
// reference to another component, log lines, a routine spread over frames and a delayed call.
class Counter : public ft::Component {
 public:
  // Set by start(), so each newly started fixture scene replaces the counter of the run before.
  static ft::Handle<Counter> instance;
  int count = 0;
  float rate = 0.5f;
  std::vector<int> history;
  ft::Handle<ft::Text> label;
  bool running = false;

  void Add(int n) {
    count += n;
    history.push_back(n);
    // The label is optional: with no text behind the handle the count still changes and only the
    // display is skipped.
    if (auto* l = label.get()) l->text = std::to_string(count);
    world().log().info("added " + std::to_string(n));
  }
  // Adds before it waits, so the first step counts as soon as the routine starts and n further
  // frames bring n more. Three frames after the start the count has grown by 4.
  ft::Routine CountUp(int frames) {
    for (int i = 0; i < frames; ++i) {
      Add(1);
      co_await ft::nextFrame();
    }
  }
  void StartCounting() { startRoutine(CountUp(10)); }
  // The method is named by a string, which the compiler does not check: renaming Bump means
  // changing this text too.
  void Later() { invoke("Bump", 2.0f); }
  void Bump() { count += 100; }

 protected:
  void start() override { instance = this; }
};
ft::Handle<Counter> Counter::instance;

// Initialised before main runs, so the type name is known by the time a test builds its scene. The
// strings here, not the C++ names, are what scenes and scenarios write.
const auto reflection = ft::reflect<Counter>("RunnerCounter")
                            .instance(&Counter::instance)
                            .field("count", &Counter::count)
                            .field("rate", &Counter::rate)
                            .field("history", &Counter::history)
                            .field("label", &Counter::label)
                            .op("Add", &Counter::Add)
                            .op("StartCounting", &Counter::StartCounting)
                            .op("Later", &Counter::Later)
                            .op("Bump", &Counter::Bump);

// Builds new content on each call, so no two runs share it. The order of the children matters:
// child[0] is Label, whose Text the counter's label points to, and child[1] is Hidden, the
// inactive one.
std::shared_ptr<ft::Content> content() {
  auto c = std::make_shared<ft::Content>();
  c->addScene("Start", nlohmann::json::parse(R"([
    {"name": "Counter", "components": [{"type": "RunnerCounter", "label": "Counter/Label"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": ""}]},
                  {"name": "Hidden", "active": false}]}
  ])"));
  c->addScene("Other", nlohmann::json::parse(R"([{"name": "Nothing"}])"));
  // Start is the scene the tests find after boot. A scene missing from this list cannot be loaded,
  // which the Elsewhere case below relies on.
  c->setBuildList({"Start", "Other"});
  return c;
}

// Loads a second scene next to its own, then makes a text in its own scene.
class LateText : public ft::Component {
 public:
  void LoadOtherThenMake() {
    // Additive keeps this component's own scene loaded, so the object made next can still belong
    // to it.
    world().loadSceneNow("Other", ft::LoadMode::Additive);
    world().createObject("Late").addComponent<ft::Text>()->text = "late";
  }
};
const auto lateReflection =
    ft::reflect<LateText>("RunnerLateText").op("LoadOtherThenMake", &LateText::LoadOtherThenMake);

// Each call gets its own runner and content, so nothing carries over between scripts. "t.scn" is
// only the name that failure lines begin with; no such file is read.
ft::scenario::FileResult run(const std::string& text) {
  ft::scenario::Runner runner(content());
  return runner.runScript(ft::scenario::Parser::parse(text, "t.scn"));
}

TEST(ScenarioRunner, DrivesOperationsFieldsAndRoutines) {
  // Add 2 makes the count 2. StartCounting adds 1 at once and 1 in each of 3 frames, giving 6,
  // which is $before + 4, with "added 1" logged 4 times. The routine then has 6 of its 10 steps
  // left, so from the 7 set by hand it reaches exactly 13 and the until is met on its last step.
  auto r = run(R"(
boot
frames 1
expect scene Start
call RunnerCounter.Add 2
expect field RunnerCounter.count = 2
expect field RunnerCounter.label.text = "2"
expect field RunnerCounter.label.text = 2
expect field RunnerCounter.history.count = 1
expect field RunnerCounter.history[0] = 2
expect field RunnerCounter.rate = 0.5
expect field RunnerCounter.child[1].active = false
expect field RunnerCounter.child[0].active = true
let before RunnerCounter.count
call RunnerCounter.StartCounting
frames 3
expect field RunnerCounter.count = $before + 4
expect log "added 1"
expect count log "added 1" = 4
set-field RunnerCounter.count 7
set-int HighScore 1000
expect int HighScore = 1000 + RunnerCounter.count * 0
until field RunnerCounter.count >= 13 within 1
clear
expect no-log "added 1"
)");
  // Reports each failure line as its own test failure, so a broken scenario shows what it saw and
  // not just that it failed.
  for (auto& l : r.lines) ADD_FAILURE() << l;
  EXPECT_TRUE(r.passed);
}

TEST(ScenarioRunner, OnlyDecimalTextsReadAsNumbers) {
  struct Case {
    const char* text;
    const char* clause;
    // Whether the clause should be met, not whether the text is a number.
    bool holds;
  };
  // Blanks around a number are ignored, but a point needs digits on both sides, and signs other
  // than minus, exponents, inf and nan are not numbers. A text that is not a number equals none,
  // so != holds, while an order such as "5/20" < 100 does not. The empty text is not 0.
  const Case cases[] = {
      {"-2.5", "= -2.5", true}, {" 12 ", "= 12", true}, {"7", "> 6", true},
      {"", "= 0", false},       {"", "!= 0", true},     {"5/20", "< 100", false},
      {"inf", "> 1000", false}, {"inf", "!= 1", true},  {"nan", "= 0", false},
      {"1e3", "= 1000", false}, {".5", "= 0.5", false}, {"5.", "= 5", false},
      {"+3", "= 3", false},     {"-", "< 1", false},
  };
  for (const Case& c : cases) {
    // The text goes through the label of the fixture, so the comparison starts from a string field
    // and not from a literal the parser could have typed.
    std::string text = std::string("boot\nframes 1\nset-field RunnerCounter.label.text \"") +
                       c.text + "\"\nexpect field RunnerCounter.label.text " + c.clause + "\n";
    EXPECT_EQ(run(text).passed, c.holds) << '"' << c.text << "\" " << c.clause;
  }
}

TEST(ScenarioRunner, LiveInstancesFollowTheSceneLoadOrder) {
  // The text made at run time in the first scene comes before the one of the scene loaded
  // after it, though it was made later.
  auto c = std::make_shared<ft::Content>();
  // The Text here is inactive, yet it is the one found while no other exists. Once the late text
  // is made, that active one is preferred to it, and also to the Text of the scene loaded second.
  c->addScene("Start", nlohmann::json::parse(
                           R"([{"name": "Loader", "components": [{"type": "RunnerLateText"}]},
    {"name": "Off", "active": false, "components": [{"type": "Text", "text": "off"}]}])"));
  c->addScene("Other",
              nlohmann::json::parse(
                  R"([{"name": "T", "components": [{"type": "Text", "text": "other"}]}])"));
  c->setBuildList({"Start", "Other"});
  ft::scenario::Runner runner(c);
  auto r = runner.runScript(ft::scenario::Parser::parse(R"(
boot
frames 1
expect field Text.text = "off"
call RunnerLateText.LoadOtherThenMake
frames 1
expect loaded Other
expect field Text.text = "late"
)",
                                                        "t.scn"));
  for (auto& l : r.lines) ADD_FAILURE() << l;
}

TEST(ScenarioRunner, DelayedCallsFollowTheGameClock) {
  // The call is due 2 seconds after Later. The checks at 1.9 and 2.1 seconds leave a margin of
  // several frames on both sides, so they do not depend on which exact frame fires it.
  auto r = run(R"(
boot
frames 1
call RunnerCounter.Later
seconds 1.9
expect field RunnerCounter.count = 0
seconds 0.2
expect field RunnerCounter.count = 100
)");
  for (auto& l : r.lines) ADD_FAILURE() << l;
  EXPECT_TRUE(r.passed);
}

TEST(ScenarioRunner, FailedExpectationsNameTheLineAndWhatWasSeen) {
  auto r = run(
      "boot\nframes 1\nexpect field RunnerCounter.count = 5\nexpect field RunnerCounter.nope = 1\n"
      "expect int HighScore > 0\nexpect field RunnerCounter.history[3] = 1\n");
  ASSERT_FALSE(r.passed);
  // Fatal on purpose: the lines below index into the list.
  ASSERT_EQ(r.lines.size(), 4u);
  // One frame lasts a sixtieth of a second, 0.0167, which prints as 0.017.
  EXPECT_EQ(r.lines[0],
            "t.scn:3: expected field RunnerCounter.count = 5, got 0 (frame 1, game time 0.017 s)");
  EXPECT_EQ(r.lines[1],
            "t.scn:4: expected field RunnerCounter.nope = 1, got RunnerCounter.nope: RunnerCounter "
            "has no field 'nope' (frame 1, game time 0.017 s)");
  EXPECT_EQ(r.lines[2], "t.scn:5: expected int HighScore > 0, got 0 (frame 1, game time 0.017 s)");
  EXPECT_EQ(r.lines[3],
            "t.scn:6: expected field RunnerCounter.history[3] = 1, got RunnerCounter.history[3]: "
            "index 3 out of range "
            "(history has 0) (frame 1, game time 0.017 s)");
}

TEST(ScenarioRunner, PathErrorsOnSceneObjectsReadAsSentences) {
  // child[1] is the Hidden object, so the message speaks of a scene object. Without an index,
  // child is an ordinary field name, and the message blames the class instead.
  auto r =
      run("boot\nframes 1\nexpect field RunnerCounter.child[1].nope = 1\n"
          "expect field RunnerCounter.child.active = true\n");
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(
      r.lines[0],
      "t.scn:3: expected field RunnerCounter.child[1].nope = 1, got RunnerCounter.child[1].nope: "
      "a scene object has no field 'nope' (frame 1, game time 0.017 s)");
  EXPECT_EQ(r.lines[1],
            "t.scn:4: expected field RunnerCounter.child.active = true, got RunnerCounter.child: "
            "RunnerCounter has no field 'child' (frame 1, game time 0.017 s)");
}

TEST(ScenarioRunner, UntilStopsTheScenarioWhenTimeRunsOut) {
  // Half a second is 30 frames. The last expectation would fail too, since HighScore is not 1, so
  // a single line in the result proves that it was not reached.
  auto r = run("boot\nuntil scene Other within 0.5\nexpect int HighScore = 1\n");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(
      r.lines[0],
      "t.scn:2: expected scene Other within 0.5 s, got \"Start\" (frame 30, game time 0.500 s)");
}

// A run asked to stop (the window closed) ends after that frame, inside whichever command runs
// frames, with what it found so far; what follows is not run.
TEST(ScenarioRunner, AStopRequestEndsTheRunAfterThatFrame) {
  const struct {
    const char* script;
    int line;
  } cases[] = {
      {"boot\nframes 100\nexpect int HighScore = 1\n", 2},
      {"boot\nframes 4\nseconds 10\nexpect int HighScore = 1\n", 3},
      {"boot\nuntil scene Other within 60\nexpect int HighScore = 1\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    int frames = 0;
    ft::scenario::RunSettings settings;
    // True on the tenth call only, so the runner has to act on the first yes. The frame count of
    // 10 checked below also shows that it asks once per frame.
    settings.stop = [&] { return ++frames == 10; };
    ft::scenario::Runner runner(content(), settings);
    auto r = runner.runScript(ft::scenario::Parser::parse(c.script, "t.scn"));
    // Being stopped is not a failure: nothing had failed by then.
    EXPECT_TRUE(r.passed);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.frames, 10);
    EXPECT_EQ(r.stoppedAtLine, c.line);
  }
  // Never asked: the run goes to its end, and its last expectation fails.
  ft::scenario::RunSettings settings;
  settings.stop = [] { return false; };
  auto r = ft::scenario::Runner(content(), settings)
               .runScript(ft::scenario::Parser::parse(cases[0].script, "t.scn"));
  // Script lines count from 1, so 0 is free to mean that the run was not stopped.
  EXPECT_EQ(r.stoppedAtLine, 0);
  EXPECT_EQ(r.frames, 100);
  EXPECT_EQ(r.lines.size(), 1u);
}

TEST(ScenarioRunner, UnknownClassesAndOperationsFailAtTheirLine) {
  // The parser accepts these names; they are looked up when the line runs, which is why the
  // message carries a frame and a time.
  auto r = run("boot\nframes 1\ncall Nobody.Go\n");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], "t.scn:3: unknown class Nobody (frame 1, game time 0.017 s)");
  r = run("boot\nframes 1\ncall RunnerCounter.Go\n");
  EXPECT_EQ(r.lines.at(0),
            "t.scn:3: RunnerCounter has no operation Go (frame 1, game time 0.017 s)");
  // With no boot before it, the load fails at frame 0.
  r = run("load Elsewhere\n");
  EXPECT_EQ(r.lines.at(0),
            "t.scn:1: scene \"Elsewhere\" is not in the build list (frame 0, game time 0.000 s)");
}

TEST(ScenarioRunner, IntegerOverflowIsAnErrorOfTheFile) {
  // Whole numbers are signed 64-bit, with 9223372036854775807 as the largest. 4611686018427387904
  // is 2^62, so doubling it is one too many. The lowest value is one further from zero than the
  // highest, so it can be reached by subtraction but not negated.
  const char* cases[] = {
      "let x 9223372036854775807\nlet y $x + 1\n",
      "expect int HighScore = 9223372036854775807 + 1\n",
      "let x -9223372036854775807 - 2\n",
      "let x 4611686018427387904 * 2\n",
      "let x -9223372036854775807 - 1\nlet y -$x\n",
  };
  for (const char* text : cases) {
    auto r = run(text);
    // Overflow makes the status Error, unlike an expectation that is not met, and only one line is
    // reported.
    EXPECT_EQ(r.status, ft::scenario::FileResult::Status::Error) << text;
    ASSERT_EQ(r.lines.size(), 1u) << text;
    EXPECT_NE(r.lines[0].find("integer overflow"), std::string::npos) << r.lines[0];
    EXPECT_TRUE(r.lines[0].starts_with("t.scn:")) << r.lines[0];
  }
  // Just inside the range is no overflow.
  EXPECT_TRUE(run("let x 9223372036854775806 + 1\nlet y -9223372036854775807 - 1\n").passed);
}

TEST(ScenarioRunner, LogAndTraceLinesCarryFrameAndGameTimeInOrder) {
  // The values are given by position, so a change in the order of the settings would alter this
  // run without a word.
  ft::scenario::Runner runner(content(), ft::scenario::RunSettings{true, nullptr, false, {}});
  auto r = runner.runScript(ft::scenario::Parser::parse(
      "boot\nframes 1\ncall RunnerCounter.Add 2\nclear\nframes 2\ncall RunnerCounter.Add 3\n",
      "t.scn"));
  ASSERT_TRUE(r.passed);
  std::vector<std::string> texts;
  for (auto& o : r.output) texts.push_back(o.text);
  // Each command is listed before it runs, with the clock as it stood then: "frames 2" is stamped
  // frame 1 and the next command frame 3, at 3/60 = 0.050 s. What a command logs follows its own
  // line.
  const std::vector<std::string> expected = {
      "[frame 0, game time 0.000 s] t.scn:1: boot",
      "[frame 0, game time 0.000 s] t.scn:2: frames 1",
      "[frame 1, game time 0.017 s] t.scn:3: call RunnerCounter.Add 2",
      // Written by the call and kept though the clear forgets it.
      "[frame 1, game time 0.017 s] info: added 2",
      "[frame 1, game time 0.017 s] t.scn:4: clear",
      "[frame 1, game time 0.017 s] t.scn:5: frames 2",
      "[frame 3, game time 0.050 s] t.scn:6: call RunnerCounter.Add 3",
      "[frame 3, game time 0.050 s] info: added 3",
  };
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(r.frames, 3);
}

TEST(ScenarioBatch, ChildProcessesGiveTheSameResultsInTheGivenOrder) {
  const std::string dir = ft::test::freshDirectory("batch");
  std::vector<std::string> files;
  // The files alternate between two directories, so the batch has to search below the path it is
  // given. File 3 adds 3 but expects 0, which makes it the one failure.
  for (int i = 0; i < 6; ++i) {
    const std::string f = dir + "/sub" + std::to_string(i % 2) + "/s" + std::to_string(i) + ".scn";
    std::filesystem::create_directories(std::filesystem::path(f).parent_path());
    std::ofstream(f) << "boot\nframes " << i + 1 << "\ncall RunnerCounter.Add " << i
                     << "\nexpect field RunnerCounter.count = " << (i == 3 ? 0 : i) << "\n";
  }
  // There is no command fly, so this file is an error and not a failure.
  std::ofstream(dir + "/sub0/broken.scn") << "fly\n";
  // Has to be passed over for its extension; otherwise there would be eight results.
  std::ofstream(dir + "/sub0/notes.txt") << "not a scenario\n";
  auto results = [&](int jobs, std::string& text) {
    ft::scenario::BatchOptions options;
    options.paths = {dir};
    options.jobs = jobs;
    ft::scenario::Batch batch(content(), options);
    std::ostringstream out, err;
    // One file with an error is enough for status 2, whatever the others did.
    EXPECT_EQ(batch.run(out, err), 2);
    text = out.str();
    std::vector<std::string> seen;
    // Flattened into one list, so a single comparison covers the order, the status and the
    // messages of all files.
    for (auto& r : batch.results()) {
      seen.push_back(r.path + " " + ft::scenario::statusName(r.status));
      for (auto& l : r.lines) seen.push_back(l);
    }
    return seen;
  };
  std::string serial, parallel;
  const auto one = results(1, serial);
  EXPECT_EQ(one.size(), 7u + 2u);  // seven files, a failure line and an error line
  // broken sorts before s0, so this also checks that the results come in order of path.
  EXPECT_EQ(one.front(), dir + "/sub0/broken.scn error");
  EXPECT_EQ(results(4, parallel), one);
  EXPECT_EQ(parallel, serial);
  EXPECT_NE(serial.find("5 passed, 1 failed, 1 error\n"), std::string::npos) << serial;
  std::filesystem::remove_all(dir);
}

TEST(ScenarioBatch, ExitCodesAndReport) {
  const std::filesystem::path dir = ft::test::freshDirectory("runner");
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  std::string good = write("good.scn", "boot\nframes 1\nexpect scene Start\n");
  std::string bad = write("bad.scn", "boot\nframes 1\nexpect scene Other\n");
  std::string broken = write("broken.scn", "boot\nfly away\n");
  // Inside this test, run means a whole batch; it hides the function of that name above, which
  // runs one script.
  auto run = [&](std::vector<std::string> files, std::string& text) {
    ft::scenario::BatchOptions options;
    options.paths = std::move(files);
    ft::scenario::Batch batch(content(), options);
    std::ostringstream out, err;
    int status = batch.run(out, err);
    text = out.str();
    return status;
  };
  std::string out;
  EXPECT_EQ(run({good}, out), 0);
  EXPECT_EQ(out, "PASS " + good + "\n1 passed, 0 failed, 0 errors\n");
  EXPECT_EQ(run({good, bad}, out), 1);
  EXPECT_NE(out.find("FAIL " + bad + "\n" + bad +
                     ":3: expected scene Other, got \"Start\" (frame 1, game time 0.017 s)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("1 passed, 1 failed, 0 errors"), std::string::npos);
  // The order of the codes is 0 when all pass, 1 with a failure and 2 with an error, and the error
  // wins over the failure also present.
  EXPECT_EQ(run({broken, good, bad}, out), 2);
  EXPECT_NE(out.find(broken + ":2: "), std::string::npos) << out;
  EXPECT_NE(out.find("1 passed, 1 failed, 1 error\n"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
