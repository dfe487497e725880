// `fireteam navmesh`: bakes the navigation mesh of every geometry a level can start with into
// the content's navmesh/ folder, or with --check says which baked files are missing, out of
// date (a content or library change) or left over, without writing.

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "app/commands.h"
#include "app/exit_status.h"
#include "app/game_setup.h"
#include "app/navmesh_bake.h"
#include "platform/engine/content/content.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_cache.h"
#include "platform/engine/prefs/preferences.h"

namespace ft::app {

namespace {

struct NavmeshOptions {
  CommonOptions common;
  bool check = false;
};

// Why a baked file is not the one a bake would write now: it cannot be read, it is damaged
// (the loader's reason), or it is a sound file of other settings or another library version.
std::string whatIsWrong(const NavMeshCache& cache, const BakedGeometry& g,
                        const std::filesystem::path& file,
                        const std::vector<unsigned char>& wanted) {
  Result<std::vector<unsigned char>> onDisk = NavMeshCache::read(file);
  if (!onDisk) return onDisk.error();
  if (*onDisk == wanted) return "";
  if (Result<std::unique_ptr<NavMesh>> loaded = cache.load(g.geometry); !loaded) {
    return loaded.error();
  }
  return fmt::format("{} is out of date", file.string());
}

int navmeshCommand(const NavmeshOptions& options) {
  Result<GameSetup> setup = openGame(options.common.contentDir, "", false);
  if (!setup) return report(kExitUsage, "navmesh", setup.error());
  const std::filesystem::path dir = setup->content->directory() / "navmesh";
  const NavMeshCache cache(dir);

  int faults = 0;
  // A temporary left by a bake that was stopped mid-write: the game never reads one, a bake
  // removes it, and a check reports it (the folder is not what a bake leaves).
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!NavMeshCache::isTemporary(entry.path())) continue;
    if (options.check) {
      std::cerr << fmt::format("{} is left from an interrupted bake\n", entry.path().string());
      ++faults;
    } else if (std::error_code removed; std::filesystem::remove(entry.path(), removed)) {
      std::cout << fmt::format("removed {} (left from an interrupted bake)\n",
                               entry.path().string());
    } else {
      std::cerr << fmt::format("{}: cannot be removed ({})\n", entry.path().string(),
                               removed.message());
      ++faults;
    }
  }
  std::set<std::filesystem::path> wanted;
  for (const BakedGeometry& g : levelGeometries(setup->content)) {
    const std::filesystem::path file = cache.fileFor(g.geometry);
    wanted.insert(file.filename());
    const std::string what = fmt::format("{}{}{}", g.scene, g.choice.empty() ? "" : ", ", g.choice);
    if (options.check) {
      Result<std::vector<unsigned char>> contents = NavMeshCache::fileContents(g.geometry);
      if (!contents) {
        std::cerr << fmt::format("{}: {}\n", what, contents.error());
        ++faults;
      } else if (std::error_code missing; !std::filesystem::exists(file, missing) && !missing) {
        std::cerr << fmt::format("{}: {} is missing\n", what, file.string());
        ++faults;
      } else if (const std::string wrong = whatIsWrong(cache, g, file, *contents); !wrong.empty()) {
        std::cerr << fmt::format("{}: {}\n", what, wrong);
        ++faults;
      } else {
        std::cout << fmt::format("{}: {} ok\n", what, file.filename().string());
      }
      continue;
    }
    Result<std::filesystem::path> stored = cache.store(g.geometry);
    if (!stored) {
      std::cerr << fmt::format("{}: {}\n", what, stored.error());
      ++faults;
    } else {
      std::cout << fmt::format("{}: {}\n", what, stored->string());
    }
  }

  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::filesystem::path name = entry.path().filename();
    if (entry.path().extension() != kNavCacheExtension || wanted.count(name)) continue;
    if (options.check) {
      std::cerr << fmt::format("{} is left over: no level starts with its geometry\n",
                               entry.path().string());
      ++faults;
    } else if (std::filesystem::remove(entry.path(), ec)) {
      std::cout << fmt::format("removed {} (no level starts with its geometry)\n",
                               entry.path().string());
    }
  }
  if (faults > 0 && options.check) {
    std::cerr << "run `fireteam navmesh` to bake them again (it removes what is left over)\n";
  }
  return faults == 0 ? kExitOk : kExitFailed;
}

}  // namespace

Subcommand addNavmeshCommand(CLI::App& cli, const CommonOptions& defaults) {
  auto options = std::make_shared<NavmeshOptions>();
  options->common = defaults;
  auto* cmd = cli.add_subcommand(
      "navmesh",
      "Bake the navigation mesh of every walkable geometry a level can start with into the "
      "content's navmesh/ folder (a level then loads its mesh instead of building it); with "
      "--check, write nothing and exit 1 if any baked file is missing, unreadable, damaged, out of "
      "date or left over (a temporary of an interrupted bake included)");
  addContentOption(*cmd, options->common.contentDir);
  cmd->add_flag("--check", options->check, "Only check the baked files");
  return {cmd, [options] { return navmeshCommand(*options); }};
}

}  // namespace ft::app
