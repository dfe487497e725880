// A directory of baked navigation meshes, one file per geometry: a scene whose geometry was baked
// ahead (the content's navmesh/ folder) loads its mesh in well under a millisecond instead of
// building it. A file holds the exact geometry and settings it was baked from and is used for
// those alone; anything else, or a damaged file, falls back to a build.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/result.h"
#include "platform/engine/navigation/nav_mesh_builder.h"

namespace ft {

class NavMesh;

// Files larger than this are refused unread (a level-sized mesh takes tens of KiB).
inline constexpr std::uintmax_t kMaxNavCacheFileBytes = 64u << 20;
// A baked file's name ends so; while it is written it has the second suffix as well.
inline constexpr std::string_view kNavCacheExtension = ".navmesh";
inline constexpr std::string_view kNavCacheTemporarySuffix = ".tmp";

class NavMeshCache {
 public:
  explicit NavMeshCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

  const std::filesystem::path& directory() const { return dir_; }
  // Where the mesh of this geometry and these settings is kept (named by their hash).
  std::filesystem::path fileFor(const NavMeshBuilder& geometry,
                                const NavBuildSettings& settings = {}) const;

  // The mesh baked from exactly this geometry and these settings. Null when there is none (no
  // file, or one baked from other geometry); an error naming the file and what is wrong when
  // the file is damaged or cannot be read.
  Result<std::unique_ptr<NavMesh>> load(const NavMeshBuilder& geometry,
                                        const NavBuildSettings& settings = {}) const;

  // The whole file for this geometry: bakes it (failing as NavMeshBuilder::bake does).
  static Result<std::vector<unsigned char>> fileContents(const NavMeshBuilder& geometry,
                                                         const NavBuildSettings& settings = {});
  // The bytes of a file as they are on disk, at most kMaxNavCacheFileBytes; an error naming
  // the file and the system's reason when it cannot be read (a directory, no permission).
  static Result<std::vector<unsigned char>> read(const std::filesystem::path& file);
  // Bakes and writes the file through a temporary beside it, so a reader never sees half of
  // one; the temporary is removed when the file cannot be made. Returns the file's path.
  Result<std::filesystem::path> store(const NavMeshBuilder& geometry,
                                      const NavBuildSettings& settings = {}) const;
  // The temporary that store() writes a file through. One found in the folder is what a bake
  // that was stopped mid-write left: never read, safe to remove.
  static std::filesystem::path temporaryFor(const std::filesystem::path& file);
  static bool isTemporary(const std::filesystem::path& file);

 private:
  std::filesystem::path dir_;
};

}  // namespace ft
