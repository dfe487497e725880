/*
 * Runs the game in a window, either as free play (by hand or by the bot) or driven by a scenario
 * file. windowCommand() checks the arguments, opens content and preferences, creates the window
 * and hands one Presenter to runPlay() or runScenario(). Both advance a World whose end-of-frame
 * hook calls present(), which draws, takes captures, swaps and decides when the run is over. The
 * two loops watch finished() to stop. Registration at the bottom adds the subcommand to the
 * command line.
 */
#include "app/window/window_command.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/bot.h"
#include "app/bot_skill.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/extra_subcommands.h"
#include "app/game_setup.h"
#include "app/scenario/runner.h"
#include "app/store_guard.h"
#include "app/window/font_check.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/prefs/preferences.h"

namespace ft::window {

namespace {

// The step used for the bot and for screenshot runs, so game time there does not depend on how
// fast frames are drawn.
constexpr float kFixedDt = 1.0f / 60.0f;

// Draws the World after each frame, keeps real time when someone watches, takes the
// screenshots asked for, and tells when the run should end.
class Presenter {
 public:
  // Options and window are kept by reference and must outlive the Presenter. Any screenshot option
  // turns pacing off, so such a run goes as fast as it can draw.
  Presenter(GameWindow& window, const WindowOptions& options,
            std::function<void(const Capture&)> onCapture)
      : window_(window),
        options_(options),
        capture_(options.screenshotsDir, std::move(onCapture)),
        paced_(options.screenshot.empty() && options.screenshotsDir.empty()) {}

  // After a frame of `world` ran. `playerInput`: the events were already taken for play.
  void present(World& world, bool pollHere, bool consumeAudio) {
    // Frames that still arrive after the end was decided are neither drawn nor counted.
    if (finished_) return;
    // A scenario has no event loop of its own, so its events are taken here; runPlay() polls
    // before each step and passes false.
    if (pollHere && !window_.pollEvents(world, false)) {
      finished_ = true;
      return;
    }
    auto start = std::chrono::steady_clock::now();
    window_.draw(world, consumeAudio);
    // Captures and the screenshots below read the frame just drawn, so they have to come before
    // the swap, after which the back buffer's content is undefined.
    capture_.afterDraw(world, window_);
    if (window_.takeScreenshotRequest()) {
      // The number goes up even when the write fails. Such a failure is only reported and leaves
      // the exit status alone, unlike one of --screenshot.
      std::string file = fmt::format("fireteam-{}.png", ++shots_);
      bool saved = savePng(file, window_.readPixels());
      std::cerr << "fireteam window: " << (saved ? "saved " : "cannot write ") << file << "\n";
    }
    ++frames_;
    // frames_ was just raised, so --frames 1 saves the very first frame. windowCommand() refuses a
    // screenshot without a positive count, which this test could never reach.
    if (!options_.screenshot.empty() && frames_ == options_.frames) {
      if (!savePng(options_.screenshot, window_.readPixels())) {
        std::cerr << "fireteam window: cannot write " << options_.screenshot << "\n";
        failed_ = true;
      }
      finished_ = true;
    } else if (options_.screenshot.empty() && options_.frames > 0 && frames_ >= options_.frames) {
      finished_ = true;
    }
    window_.swap();
    // The measured time covers drawing, captures and the swap, but not event polling or the sleep
    // in pace().
    drawSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (paced_) pace();
  }

  bool finished() const { return finished_; }
  bool failed() const { return failed_ || capture_.failed(); }
  int frames() const { return frames_; }
  double drawSeconds() const { return drawSeconds_; }

 private:
  // Holds the frames to real time when nothing else does (no vsync under Xvfb).
  void pace() {
    using clock = std::chrono::steady_clock;
    auto now = clock::now();
    // The schedule restarts on the first frame and after falling over 100 ms behind, so a long
    // stall is not followed by a burst of hurried frames. A smaller lag is made up: 5 ms late
    // leaves about 11.7 ms until the next deadline.
    if (next_ == clock::time_point{} || now - next_ > std::chrono::milliseconds(100)) next_ = now;
    next_ += std::chrono::microseconds(16667);
    if (next_ > now) std::this_thread::sleep_until(next_);
  }

  GameWindow& window_;
  const WindowOptions& options_;
  ScreenCapture capture_;
  bool paced_;
  bool finished_ = false;
  bool failed_ = false;
  int frames_ = 0;
  int shots_ = 0;
  double drawSeconds_ = 0;
  std::chrono::steady_clock::time_point next_{};
};

int runScenario(std::shared_ptr<const Content> content, Presenter& presenter,
                const WindowOptions& options) {
  scenario::RunSettings settings;
  settings.live = options.showLog ? &std::cerr : nullptr;
  settings.liveLog = options.showLog;
  // The window closed, or its --frames drawn: the scenario ends there, not headless later.
  settings.stop = [&] { return presenter.finished(); };
  scenario::Runner runner(std::move(content), settings);
  // The audio record is left in place (last argument false), since a scenario may still read it.
  runner.setFrameObserver([&](World& world) { presenter.present(world, true, false); });
  scenario::FileResult r = runner.runFile(options.scenario);
  // An early stop counts as success only if nothing had failed by then; a failed run goes on to
  // the FAIL report below.
  if (r.passed && r.stoppedAtLine > 0) {
    std::cout << "STOPPED " << options.scenario << " at line " << r.stoppedAtLine << " after "
              << r.frames << " frames ("
              << (options.frames > 0 && presenter.frames() >= options.frames
                      ? "its --frames were drawn"
                      : "the window was closed")
              << "); nothing failed before\n";
    return app::kExitOk;
  }
  std::cout << (r.passed ? "PASS " : "FAIL ") << options.scenario << "\n";
  for (const std::string& line : r.lines) std::cout << line << "\n";
  // A file that could not be read is a usage error, set apart from a scenario that ran and failed.
  if (r.unreadable) return app::kExitUsage;
  return r.passed ? app::kExitOk : app::kExitFailed;
}

int runPlay(std::shared_ptr<const Content> content, std::unique_ptr<Preferences> prefs,
            GameWindow& window, Presenter& presenter, const WindowOptions& options,
            app::Skill skill) {
  World world(WorldOptions{std::move(content), std::move(prefs), options.seed});
  world.log().setConsole(options.showLog);
  // The guard watches the store inside the World, which took ownership of it on construction, so
  // it can only be made afterwards.
  app::StoreGuard store(world.prefs(), std::cerr);
  const bool fixedTime = !options.screenshot.empty() || !options.screenshotsDir.empty();
  std::unique_ptr<app::Bot> bot;
  if (options.bot) bot = std::make_unique<app::Bot>(world, skill, options.seed);
  // Events are polled in the loop below, hence false. Only play by hand clears the audio record
  // after each frame; with a bot it stays.
  Subscription presenting = world.onFrameEnd([&](World& w) { presenter.present(w, false, !bot); });
  world.loadScene(0);
  auto last = std::chrono::steady_clock::now();
  int status = app::kExitOk;
  while (!presenter.finished()) {
    if (!window.pollEvents(world, !bot)) break;
    float dt = kFixedDt;
    auto now = std::chrono::steady_clock::now();
    // Play by hand follows the clock within limits: a 2 s stall advances the game by 0.1 s only,
    // and a very quick frame by at least 1/240 s.
    if (!fixedTime && !bot)
      dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1.0f / 240, 1.0f / 10);
    last = now;
    if (bot) {
      // The bot decides before the step, so its input takes effect in the same frame, just as
      // applyInput() does for a player.
      bot->think();
      if (!bot->failure().empty()) {
        status = app::report(app::kExitUsage, "window", bot->failure());
        break;
      }
    } else {
      window.applyInput(world);
    }
    // The frame is drawn within this call, through the subscription above, so finished() may have
    // changed when it returns.
    world.step(dt);
    if (store.gaveUp()) {
      status = app::kExitUsage;
      break;
    }
    app::LevelRecord record;
    if (bot && bot->takeLevelRecord(record))
      std::cout << fmt::format("level {} ended after {:.0f} s of game time; reward {}, coins {}\n",
                               record.level + 1, record.gameTime, record.reward, record.coins);
  }
  // Drawing is detached before the store is finished, so nothing is presented during the
  // wind-down.
  presenting.reset();
  // A fault that already ended the run keeps its status; the store is finished only after a run
  // without one.
  if (status == app::kExitOk && store.finish()) status = app::kExitUsage;
  return status;
}

}  // namespace

Result<WindowSize> parseSize(const std::string& text) {
  WindowSize size;
  size_t x = text.find('x');
  auto number = [](const std::string& s, int& out) {
    // The length limit comes before std::stoi, so the value cannot overflow: 99999 is the largest
    // that gets that far, and the range check then turns it down.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out = std::stoi(s);
    return out >= 160 && out <= 7680;
  };
  // The test for a missing x has to come first, as both substrings rely on its position. A second
  // x, as in "1280x720x2", lands in the height and fails the digit check.
  if (x == std::string::npos || !number(text.substr(0, x), size.width) ||
      !number(text.substr(x + 1), size.height))
    return fail("--size '" + text + "': expected WIDTHxHEIGHT, each 160..7680 (1280x720)");
  return size;
}

int windowCommand(const app::CommonOptions& common, const WindowOptions& options,
                  const std::function<void(const Capture&)>& onCapture) {
  const Result<WindowSize> size = parseSize(options.size);
  if (!size) return app::report(app::kExitUsage, "window", size.error());
  const int width = size->width, height = size->height;
  if (!options.screenshot.empty() && options.frames <= 0) {
    std::cerr << "fireteam window: --screenshot needs --frames N (N > 0)\n";
    return 2;
  }
  if (options.bot && !options.scenario.empty()) {
    std::cerr << "fireteam window: --bot and --scenario cannot be used together\n";
    return 2;
  }
  if (!options.skill.empty() && !options.bot) {
    std::cerr << "fireteam window: --skill goes with --bot\n";
    return 2;
  }
  if (!options.scenario.empty() && !std::filesystem::is_regular_file(options.scenario)) {
    std::cerr << "fireteam window: " << options.scenario << ": no such scenario file\n";
    return 2;
  }
  // The default font is the system's: one it cannot use is a broken installation (1), not a
  // bad argument (2).
  const std::string fontFile = options.fontFile.empty() ? defaultFontFile() : options.fontFile;
  if (Status font = checkFont(fontFile); !font) {
    if (!options.fontFile.empty()) {
      std::cerr << "fireteam window: --font " << font.error() << "\n";
      return 2;
    }
    std::cerr << "fireteam window: " << font.error() << " (package fonts-dejavu-core)\n";
    return 1;
  }
  if (!options.screenshotsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.screenshotsDir, ec);
    // The folder's existence decides, not the error code, so a directory that was already there is
    // accepted.
    if (!std::filesystem::is_directory(options.screenshotsDir)) {
      std::cerr << "fireteam window: --screenshots " << options.screenshotsDir
                << ": cannot make the folder" << (ec ? " (" + ec.message() + ")" : "") << "\n";
      return 2;
    }
  }
  // An empty skill means the option was not given. The default is filled in only here, so the
  // --skill without --bot check above can tell the two apart.
  const auto skill = app::parseSkill(options.skill.empty() ? "regular" : options.skill);
  if (!skill) {
    std::cerr << "fireteam window: --skill " << options.skill
              << " is not a skill (novice, regular, veteran)\n";
    return 2;
  }
  // A content or store fault is an input error, as for play.
  Result<app::GameSetup> setup =
      app::openGame(common.contentDir, options.prefsPath, options.scenario.empty());
  if (!setup) return app::report(app::kExitUsage, "window", setup.error());
  std::shared_ptr<const Content> content = std::move(setup->content);
  std::unique_ptr<Preferences> prefs = std::move(setup->prefs);
  const std::filesystem::path file = setup->prefsFile;
  try {
    const bool watched = options.screenshot.empty() && options.screenshotsDir.empty();
    GameWindow window(width, height, fontFile, watched);
    std::cerr << "fireteam window: " << window.renderer() << "; sound "
              << (window.audio().open() ? window.audio().driver() : "off") << "\n";
    if (options.scenario.empty())
      std::cerr << "fireteam window: preferences in " << file.string() << "\n";
    // Declared after the window, so it is destroyed first and its reference stays valid
    // throughout.
    Presenter presenter(window, options, onCapture);
    int status = options.scenario.empty()
                     ? runPlay(content, std::move(prefs), window, presenter, options, *skill)
                     : runScenario(content, presenter, options);
    // A run that ended before its first frame has no average, and the division would be by zero.
    if (presenter.frames() > 0)
      std::cerr << fmt::format("fireteam window: {} frames drawn, {:.2f} ms a frame drawing\n",
                               presenter.frames(),
                               presenter.drawSeconds() * 1000.0 / presenter.frames());
    // A fault of the run itself takes precedence; a picture that could not be written turns an
    // otherwise good run into 1.
    return status != 0 ? status : presenter.failed() ? 1 : 0;
  } catch (const std::exception& e) {
    std::cerr << "fireteam window: " << e.what() << "\n";
    return 1;
  }
}

namespace {

app::Subcommand addWindowCommand(CLI::App& cli, const app::CommonOptions& defaults) {
  // CLI11 keeps references to these fields and fills them during parsing, after this function has
  // returned. Shared ownership through the returned lambda keeps them alive until the command has
  // run.
  auto common = std::make_shared<app::CommonOptions>(defaults);
  auto options = std::make_shared<WindowOptions>();
  auto* cmd = cli.add_subcommand(
      "window",
      "Play the game in a window with mouse and keyboard (same preferences store as play), "
      "or watch a scenario or the bot play it");
  app::addContentOption(*cmd, common->contentDir);
  cmd->add_option("--prefs", options->prefsPath,
                  "Preferences store file (default: the user's data directory)");
  cmd->add_option("--screenshot", options->screenshot,
                  "Save the frame drawn after --frames frames as a PNG, then stop");
  cmd->add_option("--frames", options->frames, "Frames to draw before stopping (0: no limit)")
      ->check(CLI::Range(0, 10000000));
  cmd->add_option("--scenario", options->scenario,
                  "Drive the window from a scenario file (a playtest to watch)");
  cmd->add_flag("--bot", options->bot, "Let the bot play in the window");
  cmd->add_option("--skill", options->skill,
                  "The bot's skill with --bot: novice, regular (default), veteran");
  cmd->add_option("--size", options->size, "Window size, WIDTHxHEIGHT")->capture_default_str();
  cmd->add_option("--screenshots", options->screenshotsDir,
                  "Save a PNG (and the texts drawn, as JSON) of every screen the run shows "
                  "into this directory; runs at fixed frame time, unpaced");
  cmd->add_option("--seed", options->seed, "Random seed")->capture_default_str();
  // default_str() changes the help text only. fontFile stays empty, which is how windowCommand()
  // tells a broken system font (1) from a bad --font (2).
  cmd->add_option("--font", options->fontFile, "TrueType font for the texts")
      ->default_str(defaultFontFile());
  cmd->add_flag("--log", options->showLog, "Show the engine log on the console");
  return {cmd, [common, options] { return windowCommand(*common, *options); }};
}

// The initializer does the registering at program start; the value itself is not used here.
const bool registered = app::registerSubcommand(addWindowCommand);

}  // namespace

}  // namespace ft::window
