#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace kx::test {

/// How a piece of a test went on a tiny disk of its own.
struct TinyDiskRun {
  /// False when no tiny disk can be made on this machine; skipReason says why.
  bool ran = false;
  std::string skipReason;
  /// True when every check inside the piece held (failures are printed by the child).
  bool passed = false;
};

/// Runs body in a child process that mounts a tmpfs of `bytes` at mountPoint (an existing
/// empty folder), seen by that child only: first in a user and mount namespace of its own,
/// else (as root) in a mount namespace. GoogleTest checks inside body count in `passed`.
TinyDiskRun OnTinyDisk(const std::filesystem::path& mountPoint, size_t bytes,
                       const std::function<void(const std::filesystem::path&)>& body);

/// Fills the filesystem holding folder with one file until a write fails; returns the file.
std::filesystem::path FillDisk(const std::filesystem::path& folder);

}  // namespace kx::test
