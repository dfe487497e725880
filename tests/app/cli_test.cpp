// The fireteam command as a user meets it: the exit-code table of every subcommand, validate
// reporting every fault, prefs never leaving a file behind for a read, numbers as typed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/prefs/preferences.h"
#include "support/command.h"

namespace {

using ft::test::runFireteam;
namespace fs = std::filesystem;

// Each test works in a scratch directory named after itself, so tests running side by side don't
// share files, and TearDown deletes it with all that was written there. Tests put their inputs
// under it, run the real command through runFireteam, and judge it from outside by exit status,
// stdout, stderr and the files left on disk.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ft::test::freshDirectory(std::string("cli-") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dir); }
  // Creates missing parents, so a name such as "content/scenes/a.json" works in an empty
  // directory. The stream is a temporary that closes at the end of its statement, so the text is
  // on disk before a command reads the returned path.
  std::string write(const std::string& name, const std::string& text) {
    const fs::path p = fs::path(dir) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string dir;
};

struct Case {
  std::string args;
  int status;
  // Matched as a substring of both streams joined, so a row does not pin which stream carried the
  // text.
  std::string said;  // in stdout or stderr
};

// Rows run in order, one command after another, so a later row sees what an earlier one left on
// disk. The checks are EXPECTs: a failing row is reported and the rest still run. `env` applies to
// every row of the table.
void expectTable(const std::vector<Case>& cases, const std::string& env = "") {
  for (const Case& c : cases) {
    auto r = runFireteam(c.args, env);
    EXPECT_EQ(r.status, c.status) << "fireteam " << c.args << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.said), std::string::npos)
        << "fireteam " << c.args << " should say '" << c.said << "'\n"
        << r.out << r.err;
  }
}

TEST_F(CommandLine, DispatchAndTopLevelExitCodes) {
  expectTable({
      {"", 2, "A subcommand is required"},
      {"plya", 2, "unknown subcommand 'plya' (did you mean \"play\"?)"},
      {"fly", 2, "unknown subcommand 'fly'"},
      {"--bogus", 2, "--bogus"},
      {"--version", 0, "fireteam "},
      {"--help", 0, "Exit status: 0 success, 1 the thing checked failed, 2 usage or input error"},
      {"run --help", 0, "--junit"},
  });
}

TEST_F(CommandLine, PlayAndWindowRefuseBadValuesBeforeStarting) {
  expectTable({
      {"play --levels 0", 2, "--levels: expected a whole number from 1"},
      {"play --levels 1.5", 2, "--levels"},
      {"play --seed -1", 2, "--seed: expected a whole number from 0"},
      {"play --seed many", 2, "--seed"},
      {"play --max-minutes -inf", 2, "--max-minutes"},
      {"play --max-minutes nan", 2, "--max-minutes"},
      {"play --frobnicate", 2, "--frobnicate"},
      {"play --map 4", 2, "--map"},
      {"play --game deathmatch", 2, "--game"},
      {"play --skill god", 2, "--skill"},
      {"window --frames -1", 2, ""},
      {"window --frobnicate", 2, ""},
      {"play --content " + dir + "/none --prefs " + dir + "/p.db", 2, "no such content directory"},
  });
}

// The three scripts give the three outcomes: all expectations met, one expectation missed, and a
// script that cannot be carried out. Run together they exit 2, so an error outranks a failure. A
// filter that selects nothing is also 2, not a pass with nothing run, while `-k pass` picks
// pass.scn alone from the same directory and the other two don't count.
TEST_F(CommandLine, RunExitCodes) {
  const std::string pass = write("pass.scn", "boot\nframes 1\nexpect scene Splash\n");
  const std::string fail = write("fail.scn", "boot\nframes 1\nexpect scene LevelSelection\n");
  const std::string broken = write("broken.scn", "boot\nload Map9\n");
  expectTable({
      {"run " + pass, 0, "1 passed, 0 failed, 0 errors"},
      {"run " + fail, 1, "fail.scn:3: expected scene LevelSelection, got \"Splash\" (frame 1,"},
      {"run " + pass + " " + fail + " " + broken, 2, "1 passed, 1 failed, 1 error"},
      {"run " + broken, 2, "broken.scn:2: scene \"Map9\" is not in the build list (did you mean"},
      {"run " + dir + "/missing.scn", 2, "cannot read the file"},
      {"run", 2, "paths is required"},
      {"run -j 0 " + pass, 2, "-j"},
      {"run -k nothing-matches " + dir, 2, "no scenario files match -k 'nothing-matches'"},
      {"run -k pass " + dir, 0, "1 passed, 0 failed, 0 errors"},
      {"run --junit " + dir + "/no/such/dir/out.xml " + pass, 2, "cannot write"},
  });
}

// "GamePlayManger" is the spelling the command knows; the conventional spelling is the wrong one
// here and must earn a suggestion. Correcting the rows would break them.
TEST_F(CommandLine, InspectAndValidateExitCodes) {
  expectTable({
      {"inspect", 0, "GamePlayManger"},
      {"inspect GamePlayManger", 0, "GamePlayManger"},
      {"inspect GamePlayManager", 2, "did you mean \"GamePlayManger\"?"},
      {"validate", 0, ": ok"},
      {"validate --content " + dir + "/none", 2, "no such content directory"},
  });
  // FIRETEAM_CONTENT comes before the content found beside the command.
  expectTable({{"validate", 2, dir + "/elsewhere: no such content directory"}},
              "FIRETEAM_CONTENT=" + dir + "/elsewhere");
}

// One scene file with faults in several objects, components and fields, a template file with
// two, a malformed file and a build list naming a missing scene: every fault is one line with
// its file and JSON path, and the normal load still refuses the scene file on its own.
TEST_F(CommandLine, ValidateReportsEveryFaultInOnePass) {
  // Faults sit at different depths and after one another, so a pass that stopped at the first
  // fault in an object, a component list or a child list would miss later ones. The alone/ case
  // below reuses the same text.
  const std::string manyFaults = R"({"scene": "C", "objects": [
    {"name": "p", "layer": 40,
     "components": [{"type": "Rigidbody", "mass": "heavy"}, {"type": "NoSuchType"},
                    {"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "q", "colour": 3},
    {"name": "r", "children": [{"name": "s", "tag": 7}, {"noName": true}]}]})";
  write("content/build.json", R"({"scenes": ["A", "C", "Missing"]})");
  write("content/scenes/a.json", R"({"scene": "A", "objects": [{"name": "x", "template": "T"}]})");
  write("content/scenes/b.json", "{\"scene\": \"B\",\n \"objects\": [\n {\"name\": }]}");
  write("content/scenes/c.json", manyFaults);
  write("content/templates/t.json",
        R"({"template": "T", "root": {"name": "t", "tag": 5,
            "components": [{"type": "NoSuchType"}]}})");
  const std::string c = dir + "/content/scenes/c.json";
  const std::string t = dir + "/content/templates/t.json";
  struct Fault {
    std::string file, path;
  };
  // Indices in the paths count from 0, so "Missing", the third scene in build.json, is /scenes/2.
  // Each entry is searched for by itself, so the order here does not matter.
  const std::vector<Fault> expected{
      {c, "/objects/0/layer"},
      {c, "/objects/0/components/0/mass"},
      {c, "/objects/0/components/1"},
      {c, "/objects/1/colour"},
      {c, "/objects/2/children/0/tag"},
      {c, "/objects/2/children/1/name"},
      {t, "/root/tag"},
      {t, "/root/components/0"},
      {dir + "/content/build.json", "/scenes/2"},
  };
  auto r = runFireteam("validate --content " + dir + "/content");
  EXPECT_EQ(r.status, 1) << r.err;
  // The leading newline ties the file name to the start of a line, and the colon after the path
  // stops /objects/0/components/1 from matching a longer path such as /objects/0/components/10.
  for (const Fault& f : expected)
    EXPECT_NE(r.err.find("\n" + f.file + ": " + f.path + ": "), std::string::npos)
        << f.file << ": " << f.path << "\n"
        << r.err;
  EXPECT_NE(r.err.find("b.json: line 3"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("build.json: /scenes/2: no scene named 'Missing'"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("/objects/0/components/1: unknown component type 'NoSuchType'"),
            std::string::npos)
      << r.err;
  // The template's fault met again through the instance in a.json is listed once.
  const std::string tFault = t + ": /root/components/0: unknown component type";
  // The first and last occurrence coincide only when there is at most one, and the loop above has
  // already required this fault to be present.
  EXPECT_EQ(r.err.find(tFault), r.err.rfind(tFault)) << r.err;
  // The nine entries in `expected` and the parse error in b.json make ten, so the total also
  // covers a fault with no assertion of its own. Changing any of the content above means
  // recounting it.
  EXPECT_NE(r.err.find("content " + dir + "/content: 11 faults"), std::string::npos) << r.err;

  r = runFireteam("validate --json --content " + dir + "/content");
  EXPECT_EQ(r.status, 1);
  // Parsing stdout by itself also proves that no other text is mixed into it, since parse throws
  // on anything but one JSON document.
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_FALSE(j.at("ok").get<bool>());
  EXPECT_EQ(j.at("faults").size(), 11u) << r.out;
  for (auto& f : j["faults"]) EXPECT_TRUE(f.contains("file") && f.contains("message")) << f.dump();
  for (const Fault& e : expected) {
    bool seen = false;
    // A fault must have a file and a message but not a path, so value() supplies a default where
    // at() would throw.
    for (auto& f : j["faults"])
      seen |= f.value("file", "") == e.file && f.value("path", "") == e.path;
    EXPECT_TRUE(seen) << e.file << ": " << e.path << "\n" << r.out;
  }

  // The game's own load refuses the scene file at its first fault.
  write("alone/build.json", R"({"scenes": ["C"]})");
  write("alone/scenes/c.json", manyFaults);
  r = runFireteam("validate --content " + dir + "/alone");
  EXPECT_EQ(r.status, 1) << r.err;
  r = runFireteam("play --content " + dir + "/alone --prefs " + dir + "/p.db");
  // The same bad scene is 1 from validate, where the content is the thing checked, and 2 from
  // play, where it is unusable input.
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_NE(r.err.find(dir + "/alone/scenes/c.json: /objects/0/layer: expected a layer 0..31"),
            std::string::npos)
      << r.err;
  // The colour fault comes after the layer fault in the same file, so its absence shows that the
  // load stopped at the first one.
  EXPECT_EQ(r.err.find("/objects/1/colour"), std::string::npos) << r.err;
}

TEST_F(CommandLine, PrefsReadsNeverCreateAStore) {
  // Two missing directories lie above the store, so checking for "deep" afterwards also catches a
  // read that makes only the parent folders.
  const std::string store = dir + "/deep/er/prefs.db";
  expectTable({
      {"prefs --prefs " + store + " list", 0, "no store at"},
      {"prefs --prefs " + store, 0, "no store at"},
      {"prefs --prefs " + store + " get HighScore", 1, "'HighScore' is not set"},
      {"prefs --prefs " + store + " set-aside", 2, "no such store"},
  });
  EXPECT_FALSE(fs::exists(dir + "/deep"));
  // The default store is found through XDG_DATA_HOME: nothing is made there either.
  expectTable({{"prefs list", 0, "no store at"}, {"prefs get A", 1, "is not set"}},
              "XDG_DATA_HOME=" + dir + "/xdg");
  EXPECT_FALSE(fs::exists(dir + "/xdg"));
}

// The rows share one store and depend on their order: Coins is int 5, survives the refused
// set-float, and becomes float 1.5 only with --force. The limits are taken at their edges:
// 2147483648 is one past the largest int32, while -2147483648 is the smallest and fits. As a
// float, 1e-45 rounds to the smallest subnormal, 1.4013e-45, but 1e-50 would become zero and 1e39
// is above the maximum of about 3.4e38. Minus infinity is accepted, NaN is not.
TEST_F(CommandLine, PrefsWritesAndTheirRefusals) {
  const std::string p = "prefs --prefs " + dir + "/prefs.db ";
  expectTable({
      {p + "set-int Coins 5", 0, ""},
      {p + "get Coins", 0, "Coins int 5"},
      {p + "get Nope", 1, "no key 'Nope'"},
      {p + "set-float Coins 1.5", 2, "'Coins' holds int 5; set-float would change its type"},
      {p + "get Coins", 0, "Coins int 5"},
      {p + "--force set-float Coins 1.5", 0, ""},
      {p + "get Coins", 0, "Coins float 1.5"},
      {p + "set-int Lives 2147483648", 2, "not a 32-bit whole number"},
      {p + "set-int Lives -2147483648", 0, ""},
      {p + "set-int Lives 1e3", 2, "not a 32-bit whole number"},
      {p + "set-float Low -inf", 0, ""},
      {p + "get Low", 0, "Low float -inf"},
      {p + "set-float Tiny 1e-45", 0, ""},
      {p + "get Tiny", 0, "Tiny float 1.4013e-45"},
      {p + "set-float Big 1e39", 2, "not a number a float can hold"},
      {p + "set-float Gone 1e-50", 2, "not a number a float can hold"},
      {p + "set-float Odd nan", 2, "not a number a float can hold"},
      {p + "set-float Hex 0x10", 2, "not a number a float can hold"},
      {p + "set-int", 2, "set-int: expected 2 arguments, got 0"},
      {p + "sett-int A 1", 2, "unknown action 'sett-int' (did you mean \"set-int\"?)"},
  });
}

TEST_F(CommandLine, PrefsLeavesADamagedStoreAsItWas) {
  const std::string store = write("prefs.db", "this is not a database, just text");
  auto r = runFireteam("prefs --prefs " + store + " list");
  EXPECT_EQ(r.status, 2);
  // The message must point to set-aside as the remedy, but the command must not apply it unasked,
  // hence the comparison of the file's text below.
  EXPECT_NE(r.err.find("set-aside"), std::string::npos) << r.err;
  EXPECT_EQ(ft::test::readFile(store), "this is not a database, just text");
}

TEST_F(CommandLine, PrefsNamesAPermissionProblemAsOne) {
  if (::geteuid() == 0) GTEST_SKIP() << "root passes every permission check";
  const std::string locked = dir + "/locked";
  fs::create_directories(locked);
  ASSERT_EQ(runFireteam("prefs --prefs " + locked + "/p.db set-int A 1").status, 0);
  fs::permissions(locked + "/p.db", fs::perms::none);
  auto r = runFireteam("prefs --prefs " + locked + "/p.db list");
  fs::permissions(locked + "/p.db", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("permission denied"), std::string::npos) << r.err;
  // An unreadable store may be perfectly intact, so the user must not be told to set it aside as
  // if it were damaged.
  EXPECT_EQ(r.err.find("set-aside"), std::string::npos) << r.err;
}

// A folder or a pipe given as the store is no store: nothing offers to set it aside, and set-aside
// neither renames it nor waits on the pipe.
TEST_F(CommandLine, SetAsideRenamesOnlyAStoreFile) {
  const std::string folder = dir + "/folder.db", pipe = dir + "/pipe.db";
  fs::create_directories(folder);
  // Opening a pipe for reading blocks while nobody has it open for writing, so a command that
  // tried to open this one could hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& store : {folder, pipe}) {
    SCOPED_TRACE(store);
    auto r = runFireteam("prefs --prefs " + store + " set-aside");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("it is not a regular file, so not a store"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::exists(store));
    r = runFireteam("prefs --prefs " + store + " list");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("set-aside"), std::string::npos) << r.err;
  }
  // Only the folder and the pipe may be in the directory. The count also catches a new file under
  // a name the test could not predict.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
      << "something was renamed or made beside them";
}

TEST_F(CommandLine, SetAsideRefusesAStoreARunningGameHolds) {
  const std::string store = dir + "/held.db";
  ASSERT_EQ(runFireteam("prefs --prefs " + store + " set-int Coins 10").status, 0);
  // `ready` carries one byte from the child once it has the store open. `release` carries no data:
  // the parent closing its write end is the signal to stop. Each side closes the ends it does not
  // use, because a read sees end of file only when every copy of the write end is closed.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t game = ::fork();
  if (game == 0) {
    // Stands for a running game: the store open until told to stop.
    ::close(ready[0]);
    ::close(release[1]);
    // Opened after the fork, so the store is held by a different process from this test and from
    // the command it runs.
    auto prefs = ft::Preferences::open(store);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    // Closed by hand because _exit runs no destructors. _exit also keeps the child from carrying
    // on into the test framework's own shutdown.
    prefs.reset();
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  // Waits until the store is really held. If the child died first, its end of the pipe would close
  // and the read would return 0, failing here instead of blocking.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  auto r = runFireteam("prefs --prefs " + store + " set-aside");
  ::close(release[1]);
  // Reaping the child guarantees that the holder is gone before set-aside is tried again.
  int status = 0;
  ::waitpid(game, &status, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("is open in a running game"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(store));
  // Once the game is gone, the store can be set aside.
  r = runFireteam("prefs --prefs " + store + " set-aside");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(store));
}

// A copy of the shipped content with one fault of each kind in its baked navigation meshes:
// the check names each file with what is wrong with it, writes nothing, and a bake mends what
// it can (a directory in a file's place is the user's to move) and leaves no temporary behind.
TEST_F(CommandLine, NavmeshCheckSaysWhatIsWrongWithEachFileAndABakeMendsThem) {
  const fs::path content = fs::path(dir) / "content";
  fs::copy(FIRETEAM_CONTENT_DIR, content, fs::copy_options::recursive);
  const std::string navmesh = "navmesh --content " + content.string();
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(content / "navmesh"))
    files.push_back(entry.path());
  // Directory iteration has no specified order; sorting gives each fault the same file on every
  // run.
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 3u);
  fs::remove(files[0]);
  // A directory under a mesh's name can be neither read as a file nor replaced by renaming a
  // finished file over it, so it stays a fault through the first bake.
  fs::create_directories(files[0] / "inside");
  std::ofstream(files[1], std::ios::binary | std::ios::trunc) << "not a mesh";
  std::string bytes = ft::test::readFile(files[2].string());
  // Flipping one bit always changes the byte and keeps the length, so the file still looks like a
  // mesh and only its checksum can give it away.
  bytes[bytes.size() / 2] ^= 0x20;
  std::ofstream(files[2], std::ios::binary | std::ios::trunc) << bytes;
  const fs::path stray = files[2].string() + ".tmp";
  std::ofstream(stray) << "half a file";

  auto r = runFireteam(navmesh + " --check");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  // Returns the rest of the line from where stderr first names `file`. The colon or space after
  // the path matters: files[2] is a prefix of the stray file's path, and a bare search could find
  // the wrong line. npos is the largest size_t, so min picks whichever form was found. With
  // neither found the result is empty and the caller's search fails.
  const auto lineNaming = [&r](const fs::path& file) {
    const std::size_t at = r.err.find(file.string() + ":");
    const std::size_t alone = r.err.find(file.string() + " ");
    const std::size_t from = std::min(at, alone);
    if (from == std::string::npos) return std::string();
    return r.err.substr(from, r.err.find('\n', from) - from);
  };
  const std::vector<std::pair<fs::path, std::string>> faults = {
      {files[0], "cannot be read (Is a directory)"},
      {files[1], "not a navigation mesh cache file"},
      {files[2], "checksum does not match"},
      {stray, "left from an interrupted bake"},
  };
  for (const auto& [file, said] : faults) {
    EXPECT_NE(lineNaming(file).find(said), std::string::npos)
        << file << " should be reported with '" << said << "'\n"
        << r.err;
  }
  // Damaged files must be reported by their own fault and the untouched ones not at all, so
  // nothing here counts as merely stale.
  EXPECT_EQ(r.err.find("out of date"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(stray)) << "a check writes nothing";

  const auto temporaries = [&content] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(content / "navmesh"))
      n += entry.path().extension() == ".tmp";
    return n;
  };
  r = runFireteam(navmesh);
  // The directory still blocks one file, so the bake as a whole fails. Only after it is removed
  // can the second bake exit 0 and the check after it pass.
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(lineNaming(files[0]).find("cannot be written (Is a directory)"), std::string::npos)
      << r.err;
  EXPECT_EQ(temporaries(), 0) << "neither the stray one nor the one that could not be renamed";
  fs::remove_all(files[0]);
  r = runFireteam(navmesh);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  r = runFireteam(navmesh + " --check");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // `bytes` differs from the shipped file in one bit but not in length, so the mended file must
  // have the same size.
  EXPECT_EQ(ft::test::readFile(files[2].string()).size(), bytes.size());
}

TEST_F(CommandLine, RunWritesAJsonReport) {
  const std::string pass = write("a/pass.scn", "boot\nframes 1\nexpect scene Splash\n");
  write("a/fail.scn", "boot\nframes 2\nexpect scene Map1\n");
  // The dash sends the JSON to stdout. Two jobs run at once, yet the report must list fail.scn
  // first, so its order cannot depend on which finishes first.
  auto r = runFireteam("run --json - -j 2 " + dir + "/a");
  EXPECT_EQ(r.status, 1);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j.at("passed"), 1);
  EXPECT_EQ(j.at("failed"), 1);
  EXPECT_EQ(j.at("errors"), 0);
  ASSERT_EQ(j.at("files").size(), 2u);
  const auto& failed = j["files"][0];
  EXPECT_EQ(failed.at("status"), "failed");
  EXPECT_EQ(failed.at("frames"), 2);
  // Two frames of 1/60 s are 0.0333 s, printed as 0.033.
  EXPECT_NE(failed.at("lines")[0].get<std::string>().find("(frame 2, game time 0.033 s)"),
            std::string::npos);
  // The text report went to stderr, out of the JSON's way.
  EXPECT_NE(r.err.find("1 passed, 1 failed, 0 errors"), std::string::npos) << r.err;
}

}  // namespace
