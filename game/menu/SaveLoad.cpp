/*
 * Holds the preferences of the running game in memory and moves them to and from one file with
 * POSIX calls. The accessors go through Current, which loads the file when the data folder is new
 * to the record; setters change memory only, until SavePlayerPreferences writes it out. The record
 * and its folder generation are shared without a lock, so calls must not overlap between threads.
 */
#include "game/menu/SaveLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "game/menu/PreferencesFile.h"

namespace Korvex {

namespace {

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
// as a folder.
std::string FolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash == 0 ? 1 : slash);
}

// A write may take only part of the bytes, so the loop goes on from done. On false, errno holds
// the reason.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        // A zero write sets no errno; without this the caller could read 0 and rename an
        // incomplete file into place.
        errno = EIO;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the bytes to a file beside path, flushes it, renames it over path and flushes the
// folder: at every moment path holds the old file or the new one. 0 or the errno; renamed
// tells whether the new file is in place.
int ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, bool& renamed) {
  renamed = false;
  // In the same folder, because rename cannot cross filesystems.
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return errno;
  }
  int error = 0;
  // The data must be on disk before the rename, or a power cut could leave the new name on an
  // incomplete file.
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    error = errno;
  }
  // Closed even after a failure, and the first error is the one kept.
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  renamed = true;
  // The rename itself reaches the disk only with the folder.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return errno;
  }
  // Some filesystems cannot flush a folder (EINVAL); the rename is all there is to do there.
  if (::fsync(folder) != 0 && errno != EINVAL) {
    error = errno;
  }
  ::close(folder);
  return error;
}

// Reads a whole file of at most kMaxBytes into buffer; the size read, or -1 with errno.
ssize_t ReadSmallFile(int fd, std::array<uint8_t, PreferencesFile::kMaxBytes + 1>& buffer) {
  // The buffer has one byte more than the limit: a file of 4097 bytes or more fills it, and
  // PreferencesFile::Read then refuses it by size.
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return -1;
    }
    if (n == 0) {
      break;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

std::string SaveLoad::FilePath() { return kx::DataFolder::Path().string() + _playerPreferencesPath; }

bool SaveLoad::StartRun() {
  if (_folderGeneration == kx::DataFolder::Generation()) {
    return false;
  }
  // Noted before any load, so Current tries an unreadable file once, not on every access.
  _folderGeneration = kx::DataFolder::Generation();
  _playerPreferences = PlayerPreferences();
  return true;
}

PlayerPreferences& SaveLoad::Current() {
  if (StartRun()) {
    Load();
  }
  return _playerPreferences;
}

bool SaveLoad::SavePlayerPreferences() {
  // Current may load the file first, so a save before any other use writes back what was stored.
  const std::vector<uint8_t> bytes = PreferencesFile::Write(Current());
  const std::string path = FilePath();
  bool renamed = false;
  const int error = ReplaceFile(path, bytes, renamed);
  if (error == 0) {
    return true;
  }
  if (renamed) {
    kx::Log::Error("SaveLoad: the preferences were saved to " + path +
                   " but its folder could not be flushed (" + std::strerror(error) +
                   "); a power cut may still bring back the old file.");
    return true;
  }
  kx::Log::Error("SaveLoad: cannot save the preferences to " + path + " (" + std::strerror(error) +
                 "); the file there is kept as it was.");
  return false;
}

bool SaveLoad::LoadPlayerPreferences() {
  StartRun();
  return Load();
}

bool SaveLoad::Load() {
  const std::string path = FilePath();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // No file yet is no error: the record stays as it is, the defaults on a first run.
  if (fd < 0 && errno == ENOENT) {
    return true;
  }
  std::array<uint8_t, PreferencesFile::kMaxBytes + 1> buffer;
  const ssize_t size = fd < 0 ? -1 : ReadSmallFile(fd, buffer);
  // Copied before close, which may overwrite errno.
  const int error = errno;
  if (fd >= 0) {
    ::close(fd);
  }
  if (size < 0) {
    kx::Log::Error("SaveLoad: cannot read " + path + " (" + std::strerror(error) +
                   "); the preferences in use are kept.");
    return false;
  }
  const PreferencesFile::ReadResult read =
      PreferencesFile::Read(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(size)));
  if (!read.valid) {
    kx::Log::Error("SaveLoad: " + path + " is not a valid preferences file (" + read.error +
                   "); the preferences in use are kept.");
    return false;
  }
  _playerPreferences = read.record;
  return true;
}

bool SaveLoad::IsAutoShoot() { return Current().IsAutoShoot(); }
void SaveLoad::SetIsAutoShoot(bool value) { Current().SetIsAutoShoot(value); }
float SaveLoad::TouchpadSensitivity() { return Current().TouchpadSensitivity(); }
void SaveLoad::SetTouchpadSensitivity(float value) { Current().SetTouchpadSensitivity(value); }
float SaveLoad::TouchpadAimingSensitivity() { return Current().TouchpadAimingSensitivity(); }
void SaveLoad::SetTouchpadAimingSensitivity(float value) { Current().SetTouchpadAimingSensitivity(value); }

}  // namespace Korvex
