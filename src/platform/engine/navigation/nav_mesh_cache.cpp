#include "platform/engine/navigation/nav_mesh_cache.h"

#include <fmt/format.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <system_error>

#include "platform/engine/navigation/nav_mesh.h"

namespace ft {

namespace {

// The file: magic, format, byte order, Detour's data version, the six settings, the counts of
// vertex floats, indices and tile bytes, then the vertices, indices and tile, and last a
// checksum of everything before it. Integers and floats are stored as this machine holds them;
// the byte-order word makes a file from another kind of machine a miss, not a misreading.
constexpr char kMagic[8] = {'F', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;
constexpr uint32_t kByteOrder = 0x01020304;
constexpr std::size_t kHeaderBytes = sizeof(kMagic) + 3 * 4 + 6 * 4 + 3 * 4;
constexpr std::size_t kChecksumBytes = 8;

uint64_t fnv1a(const unsigned char* p, std::size_t n, uint64_t h = 14695981039346656037ull) {
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

void append(std::vector<unsigned char>& out, const void* p, std::size_t n) {
  if (n == 0) return;
  const std::size_t at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, p, n);
}

template <typename T>
std::span<const unsigned char> bytesOf(const std::vector<T>& values) {
  return {reinterpret_cast<const unsigned char*>(values.data()), values.size() * sizeof(T)};
}

// The fixed part of what a file must match to be this geometry's: the words before the
// geometry. The geometry itself follows it in the file as NavMeshBuilder holds it.
std::array<unsigned char, kHeaderBytes> keyHeader(const NavMeshBuilder& g,
                                                  const NavBuildSettings& s, uint32_t tileBytes) {
  std::array<unsigned char, kHeaderBytes> out{};
  std::size_t at = 0;
  const auto put = [&](const auto& value) {
    std::memcpy(out.data() + at, &value, sizeof value);
    at += sizeof value;
  };
  put(kMagic);
  put(kFormat);
  put(kByteOrder);
  put(static_cast<uint32_t>(DT_NAVMESH_VERSION));
  for (float f :
       {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope}) {
    put(f);
  }
  put(static_cast<uint32_t>(g.vertexData().size()));
  put(static_cast<uint32_t>(g.indexData().size()));
  put(tileBytes);
  return out;
}

uint32_t readU32(const std::vector<unsigned char>& bytes, std::size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

std::string systemMessage(int error) { return std::generic_category().message(error); }

}  // namespace

std::filesystem::path NavMeshCache::fileFor(const NavMeshBuilder& geometry,
                                            const NavBuildSettings& settings) const {
  // The tile's size is not known before the bake: the name hashes the rest of the key, in the
  // order the file holds it.
  const auto header = keyHeader(geometry, settings, 0);
  uint64_t h = fnv1a(header.data(), header.size());
  for (std::span<const unsigned char> part :
       {bytesOf(geometry.vertexData()), bytesOf(geometry.indexData())}) {
    h = fnv1a(part.data(), part.size(), h);
  }
  return dir_ / fmt::format("{:016x}{}", h, kNavCacheExtension);
}

std::filesystem::path NavMeshCache::temporaryFor(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  temporary += kNavCacheTemporarySuffix;
  return temporary;
}

bool NavMeshCache::isTemporary(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const std::string suffix =
      std::string(kNavCacheExtension) + std::string(kNavCacheTemporarySuffix);
  return name.size() > suffix.size() && name.ends_with(suffix);
}

Result<std::vector<unsigned char>> NavMeshCache::fileContents(const NavMeshBuilder& geometry,
                                                              const NavBuildSettings& settings) {
  Result<std::vector<unsigned char>> tile = geometry.bake(settings);
  if (!tile) return fail(tile.error());
  // A file the loader would refuse is not written.
  if (auto usable = NavMeshBuilder::meshFromBake(*tile, settings); !usable) {
    return fail(usable.error());
  }
  const auto header = keyHeader(geometry, settings, static_cast<uint32_t>(tile->size()));
  const auto vertices = bytesOf(geometry.vertexData()), indices = bytesOf(geometry.indexData());
  std::vector<unsigned char> out;
  out.reserve(header.size() + vertices.size() + indices.size() + tile->size() + kChecksumBytes);
  for (std::span<const unsigned char> part : {std::span<const unsigned char>(header), vertices,
                                              indices, std::span<const unsigned char>(*tile)}) {
    append(out, part.data(), part.size());
  }
  const uint64_t checksum = fnv1a(out.data(), out.size());
  append(out, &checksum, sizeof checksum);
  return out;
}

Result<std::vector<unsigned char>> NavMeshCache::read(const std::filesystem::path& file) {
  const auto unreadable = [&](const std::string& why) {
    return fail(fmt::format("navigation mesh cache {}: cannot be read ({})", file.string(), why));
  };
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return unreadable(ec.message());
  if (size > kMaxNavCacheFileBytes) {
    return fail(
        fmt::format("navigation mesh cache {}: {} bytes, more than the {} a cache file may have",
                    file.string(), size, kMaxNavCacheFileBytes));
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return unreadable(systemMessage(errno));
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
  const int error = std::ferror(in) ? errno : 0;
  std::fclose(in);
  if (got != bytes.size()) {
    return unreadable(error != 0 ? systemMessage(error) : "it became shorter while read");
  }
  return bytes;
}

Result<std::unique_ptr<NavMesh>> NavMeshCache::load(const NavMeshBuilder& geometry,
                                                    const NavBuildSettings& settings) const {
  const std::filesystem::path file = fileFor(geometry, settings);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && !ec) return std::unique_ptr<NavMesh>();
  Result<std::vector<unsigned char>> read = NavMeshCache::read(file);
  if (!read) return fail(read.error());
  const std::vector<unsigned char>& bytes = *read;
  const auto damaged = [&](const std::string& what) {
    return fail(fmt::format("navigation mesh cache {}: {}", file.string(), what));
  };
  if (bytes.size() < kHeaderBytes + kChecksumBytes ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return damaged("not a navigation mesh cache file");
  }
  uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bytes.size() - kChecksumBytes, kChecksumBytes);
  if (fnv1a(bytes.data(), bytes.size() - kChecksumBytes) != stored) {
    return damaged("damaged (its checksum does not match its contents)");
  }
  // A file of another format, machine or Detour version, or of other geometry under the same
  // name (a hash collision), is not this geometry's mesh: a miss, and the caller builds it.
  // The key is compared where it lies in the file, and the tile is handed on from there.
  const uint32_t tileBytes = readU32(bytes, kHeaderBytes - 4);
  const auto header = keyHeader(geometry, settings, tileBytes);
  const auto vertices = bytesOf(geometry.vertexData()), indices = bytesOf(geometry.indexData());
  const std::size_t tileAt = header.size() + vertices.size() + indices.size();
  if (bytes.size() != tileAt + std::size_t{tileBytes} + kChecksumBytes ||
      std::memcmp(bytes.data(), header.data(), header.size()) != 0 ||
      !std::equal(vertices.begin(), vertices.end(), bytes.begin() + header.size()) ||
      !std::equal(indices.begin(), indices.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(header.size() + vertices.size()))) {
    return std::unique_ptr<NavMesh>();
  }
  Result<std::unique_ptr<NavMesh>> mesh = NavMeshBuilder::meshFromBake(
      std::span<const unsigned char>(bytes).subspan(tileAt, tileBytes), settings);
  if (!mesh) return damaged(mesh.error());
  return mesh;
}

Result<std::filesystem::path> NavMeshCache::store(const NavMeshBuilder& geometry,
                                                  const NavBuildSettings& settings) const {
  Result<std::vector<unsigned char>> contents = fileContents(geometry, settings);
  if (!contents) return fail(contents.error());
  const std::filesystem::path file = fileFor(geometry, settings);
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::filesystem::path temporary = temporaryFor(file);
  const auto unwritable = [](const std::filesystem::path& what, const std::string& why) {
    return fail(
        fmt::format("navigation mesh cache {}: cannot be written ({})", what.string(), why));
  };
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return unwritable(temporary, systemMessage(errno));
  const bool written = std::fwrite(contents->data(), 1, contents->size(), out) == contents->size();
  int error = written ? 0 : errno;
  if (std::fclose(out) != 0 && error == 0) error = errno;
  // Nothing half written is left behind: the temporary goes whenever the file is not made.
  if (!written || error != 0) {
    std::filesystem::remove(temporary, ec);
    return unwritable(temporary, error != 0 ? systemMessage(error) : "short write");
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    const std::string why = ec.message();
    std::filesystem::remove(temporary, ec);
    return unwritable(file, why);
  }
  return file;
}

}  // namespace ft
