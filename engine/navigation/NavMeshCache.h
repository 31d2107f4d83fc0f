#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kx {

class NavMesh;

/// The navmesh bake cache: one file per cache key in the data folder.
class NavMeshCache {
 public:
  /// The cache file of a key.
  static std::filesystem::path FileFor(uint64_t key);
  /// Reads the mesh saved under key. Null when there is no file; null with one error line
  /// when the file is corrupt, was written for another key, or is not a regular file.
  static std::unique_ptr<NavMesh> Load(uint64_t key);
  /// Writes a mesh under key; false (and one error line) when the file cannot be written.
  /// False with no line when something that is not a regular file is in the way: Load
  /// reported it, and it is left as it is.
  static bool Save(uint64_t key, const NavMesh& mesh);
};

}  // namespace kx
