/*
 * Runs a test body in a forked child that sees a small tmpfs at the given folder, so code can meet
 * a full disk without filling the real one. The child enters its own mount namespace before
 * mounting, and the mount disappears with it. A setup error comes back as text through a pipe, the
 * body's result as the exit status.
 */
#include "tests/support/TinyDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kx::test {

namespace {

// Exit status for a failed setup, distinct from the 0 and 1 that report the body's result.
constexpr int kNoDisk = 77;

bool WriteFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  // The kernel takes an id map in a single write, so a short write counts as failure and is not
  // continued.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// In the child: a mount namespace where the tmpfs can be mounted. "" or why not.
std::string MakeTinyDisk(const std::filesystem::path& mountPoint, size_t bytes) {
  // Read before unshare, because inside a new user namespace the ids are unmapped until the maps
  // are written.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  std::string userNs;
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    // Root inside, the caller outside: files made on the disk stay the caller's.
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return std::string("cannot map the user namespace: ") + std::strerror(errno);
    }
  } else {
    userNs = std::strerror(errno);
    if (::unshare(CLONE_NEWNS) != 0) {
      return "no user namespace (" + userNs + ") and no mount namespace (" + std::strerror(errno) + ")";
    }
  }
  // Otherwise the tmpfs could propagate to the parent's mounts in the plain mount namespace case.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("cannot make the mounts private: ") + std::strerror(errno);
  }
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  return {};
}

}  // namespace

TinyDiskRun OnTinyDisk(const std::filesystem::path& mountPoint, size_t bytes,
                       const std::function<void(const std::filesystem::path&)>& body) {
  TinyDiskRun run;
  int why[2];
  if (::pipe2(why, O_CLOEXEC) != 0) {
    run.skipReason = "no pipe";
    return run;
  }
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child < 0) {
    run.skipReason = "no fork";
    return run;
  }
  if (child == 0) {
    ::close(why[0]);
    const std::string error = MakeTinyDisk(mountPoint, bytes);
    if (!error.empty()) {
      (void)!::write(why[1], error.data(), error.size());
      ::_exit(kNoDisk);
    }
    body(mountPoint);
    // _exit does not flush stdio, so the body's output would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  ::close(why[1]);
  char buf[512];
  ssize_t n = 0;
  // Ends once the child has exited, which works only because the parent closed its own write end
  // first.
  while ((n = ::read(why[0], buf, sizeof buf)) > 0) {
    run.skipReason.append(buf, static_cast<size_t>(n));
  }
  ::close(why[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoDisk) {
    return run;
  }
  run.ran = true;
  // A child killed by a signal counts as run but not passed.
  run.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::filesystem::path FillDisk(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "filler";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::vector<char> block(4096, 'x');
  // A partly written block still counts as progress; the loop ends at the first write that stores
  // nothing.
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  if (fd >= 0) {
    ::close(fd);
  }
  return file;
}

}  // namespace kx::test
