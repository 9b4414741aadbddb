#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

// Writes every byte to fd and closes it: the errno of the first failure, or 0.
int WriteAllAndClose(int fd, std::span<const std::uint8_t> bytes) {
  int error = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      error = EIO;  // no progress and no reason: do not spin on it
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  // Some file systems report a failed write only here.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes) {
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    // A device or a pipe cannot be replaced, only written to; a folder refuses.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    if (const int error = WriteAllAndClose(fd, bytes)) return std::strerror(error);
    return std::nullopt;
  }
  // Through a symbolic link, the file it names is the one replaced.
  std::string file = path;
  if (exists) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      file = real;
      std::free(real);
    }
  }
  // Hidden and short, so that it neither shows among pictures nor makes the name too long.
  std::string temp = (std::filesystem::path(file).parent_path() / ".fieldlab-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  // mkstemp makes it private; the file gets the old file's mode or a new file's.
  // A file system without modes refuses this harmlessly.
  static_cast<void>(::fchmod(fd, exists ? (target.st_mode & 07777) : NewFileMode()));
  int error = WriteAllAndClose(fd, bytes);
  if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return std::strerror(error);
  }
  return std::nullopt;
}

}  // namespace platform
