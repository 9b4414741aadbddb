// SPDX-License-Identifier: MIT
#include "files/whole_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace platform {
namespace {

// As the system's own limit on links followed in one name.
constexpr int kMostLinksFollowed = 40;

// The temporary file being written, for the signal handler to remove.
char unfinished_file[PATH_MAX + 1];
volatile sig_atomic_t unfinished = 0;

void EndOnSignal(int signal_number) {
  if (unfinished != 0) ::unlink(unfinished_file);
  ::_exit(128 + signal_number);
}

// Holds SIGTERM and SIGINT back while the temporary file's name and the file
// itself change together, so that the handler finds the one that exists.
class EndSignalsHeld {
 public:
  EndSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~EndSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Writes every byte to fd: the errno of the first failure, or 0.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return EIO;  // no progress and no reason: do not spin on it
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Writes every byte to fd and closes it: the errno of the first failure, or 0.
int WriteAllAndClose(int fd, std::span<const std::uint8_t> bytes) {
  int error = WriteAll(fd, bytes);
  // Some file systems report a failed write only here.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string FolderOf(const std::string& name) {
  const std::string folder = std::filesystem::path(name).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The number of the program's own descriptor that name stands for
// (/dev/stdout leads to /proc/self/fd/1), or -1.
int OwnDescriptor(const std::string& name) {
  const std::string number = std::filesystem::path(name).filename().string();
  if (!AllDigits(number)) return -1;
  char* real = ::realpath(FolderOf(name).c_str(), nullptr);
  if (real == nullptr) return -1;
  const std::string folder = real;
  std::free(real);
  const std::string own = "/proc/" + std::to_string(::getpid());
  if (!folder.starts_with(own + "/")) return -1;
  const std::string_view rest = std::string_view(folder).substr(own.size());
  const bool threads = rest.starts_with("/task/") && rest.ends_with("/fd") &&
                       AllDigits(rest.substr(6, rest.size() - 9));
  if (rest != "/fd" && !threads) return -1;
  return std::atoi(number.c_str());
}

struct Target {
  enum class Kind { kDescriptor, kStream, kFile } kind = Kind::kFile;
  std::string name;  // the links followed
  int descriptor = -1;
  bool exists = false;
  struct stat status {};
};

// Follows the links of path to what it names: 0, or the errno of the failure.
int Resolve(const std::string& path, Target& target) {
  std::string name = path;
  for (int followed = 0;; ++followed) {
    if (const int fd = OwnDescriptor(name); fd >= 0) {
      target.kind = Target::Kind::kDescriptor;
      target.descriptor = fd;
      target.name = name;
      return 0;
    }
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
      // A missing file is made; a missing folder shows when the new file is.
      if (errno != ENOENT) return errno;
      target.name = name;
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      target.kind = S_ISREG(status.st_mode) ? Target::Kind::kFile : Target::Kind::kStream;
      target.name = name;
      target.exists = true;
      target.status = status;
      return 0;
    }
    if (followed == kMostLinksFollowed) return ELOOP;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(name.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(n));
    name = link.starts_with('/') ? link : (std::filesystem::path(FolderOf(name)) / link).string();
  }
}

std::optional<std::string> WriteStream(const std::string& name,
                                       std::span<const std::uint8_t> bytes) {
  // Not waiting at the open: a pipe without a reader refuses at once (ENXIO),
  // and a terminal or a line is not waited on for its carrier.
  const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO) {
      struct stat status {};
      if (::stat(name.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
        return "nothing reads from the pipe";
      }
    }
    return std::strerror(errno);
  }
  // Then written as a shell's redirection writes it, each write waiting its turn.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) static_cast<void>(::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK));
  if (const int error = WriteAllAndClose(fd, bytes)) return std::strerror(error);
  return std::nullopt;
}

std::optional<std::string> WriteInPlace(const std::string& name,
                                        std::span<const std::uint8_t> bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  if (const int error = WriteAllAndClose(fd, bytes)) return std::strerror(error);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes) {
  Target target;
  if (const int error = Resolve(path, target)) return std::strerror(error);
  if (target.kind == Target::Kind::kDescriptor) {
    // The program's own descriptor, as it stands: a log opened to append goes on.
    if (const int error = WriteAll(target.descriptor, bytes)) return std::strerror(error);
    return std::nullopt;
  }
  if (target.kind == Target::Kind::kStream) return WriteStream(target.name, bytes);

  const std::string& file = target.name;
  const struct stat& old = target.status;
  // Renaming over a file asks nothing of the file itself: ask what writing it would.
  if (target.exists && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    return std::strerror(errno);
  }
  // Hidden and short, so that it neither shows among pictures nor makes the name too long.
  std::string temp = (std::filesystem::path(FolderOf(file)) / ".fieldlab-XXXXXX").string();
  if (temp.size() > PATH_MAX) return std::strerror(ENAMETOOLONG);
  int fd = -1;
  {
    const EndSignalsHeld held;
    fd = ::mkstemp(temp.data());
    if (fd < 0) return std::strerror(errno);
    std::memcpy(unfinished_file, temp.c_str(), temp.size() + 1);
    unfinished = 1;
  }
  auto forget = [&] {
    const EndSignalsHeld held;
    ::unlink(temp.c_str());
    unfinished = 0;
  };
  if (target.exists) {
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // A new file would be the user's: the old one is written over instead.
      ::close(fd);
      forget();
      return WriteInPlace(file, bytes);
    }
    // After the owner, which clears the set-user and set-group bits.
    static_cast<void>(::fchmod(fd, old.st_mode & 07777));
  } else {
    // mkstemp makes it private; a new file gets a new file's mode. A file
    // system without modes refuses this harmlessly.
    static_cast<void>(::fchmod(fd, NewFileMode()));
  }
  int error = WriteAllAndClose(fd, bytes);
  {
    const EndSignalsHeld held;
    if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temp.c_str());
    unfinished = 0;
  }
  if (error != 0) return std::strerror(error);
  return std::nullopt;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                           std::string& text, bool& too_large) {
  text.clear();
  too_large = false;
  // Not waiting at the open for a pipe's writer; the kind is known before any read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  const char* refused = nullptr;
  if (::fstat(fd, &status) != 0) {
    refused = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    refused = std::strerror(EISDIR);
  } else if (S_ISFIFO(status.st_mode)) {
    refused = "a pipe, not a regular file";
  } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
    refused = "a device, not a regular file";
  } else if (!S_ISREG(status.st_mode)) {
    refused = "not a regular file";
  }
  if (refused != nullptr) {
    ::close(fd);
    return refused;
  }
  const std::size_t expected = static_cast<std::size_t>(status.st_size);
  text.resize(std::min(expected, max_bytes) + 1);
  std::size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      // A file that grew since it was measured is read on, to the bound.
      if (done == text.size() && done <= max_bytes) text.resize(std::min(done * 2, max_bytes + 1));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  ::close(fd);
  if (error != 0) {
    text.clear();
    return std::strerror(error);
  }
  too_large = done > max_bytes;
  text.resize(std::min(done, max_bytes));
  return std::nullopt;
}

void SetFileSignals() {
  struct sigaction end {};
  end.sa_handler = EndOnSignal;
  sigemptyset(&end.sa_mask);
  sigaddset(&end.sa_mask, SIGTERM);
  sigaddset(&end.sa_mask, SIGINT);
  ::sigaction(SIGTERM, &end, nullptr);
  ::sigaction(SIGINT, &end, nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
