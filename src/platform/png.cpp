// A picture is encoded in memory first, so that writing it can fail only in the
// file system, and then written to a new file beside the target, which is
// renamed over the target once every byte and the close have succeeded. A
// failed write thus never leaves half a picture where a good one was.
#include "platform/png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

namespace platform {
namespace {

struct Encoded {
  std::vector<png_byte> bytes;
  char error[128] = "";  // libpng's message when encoding failed
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto& out = *static_cast<Encoded*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    out.bytes.insert(out.bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // No exception may cross libpng's frames.
  if (!grown) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

[[noreturn]] void KeepPngError(png_structp png, png_const_charp message) {
  auto& out = *static_cast<Encoded*>(png_get_error_ptr(png));
  std::snprintf(out.error, sizeof out.error, "%s", message);
  png_longjmp(png, 1);
}

bool Encode(Encoded& out, int width, int height, const std::vector<std::uint32_t>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, KeepPngError, nullptr);
  if (png == nullptr) {
    std::snprintf(out.error, sizeof out.error, "%s", "libpng cannot start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (out.error[0] == '\0') std::snprintf(out.error, sizeof out.error, "%s", "out of memory");
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = rgb[static_cast<std::size_t>(y) * width + x];
      row[x * 3] = static_cast<png_byte>(c >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes every byte to fd and closes it: the errno of the first failure, or 0.
int WriteAllAndClose(int fd, const std::vector<png_byte>& bytes) {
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

std::optional<std::string> WriteBytes(const std::string& path, const std::vector<png_byte>& bytes) {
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
  // mkstemp makes it private; the picture gets the old file's mode or a new file's.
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

}  // namespace

std::optional<std::string> WriteRgbPng(const std::string& path, int width, int height,
                                       const std::vector<std::uint32_t>& rgb) {
  Encoded encoded;
  if (!Encode(encoded, width, height, rgb)) return std::string(encoded.error);
  return WriteBytes(path, encoded.bytes);
}

std::optional<std::string> WriteFileWhole(const std::string& path, std::string_view bytes) {
  return WriteBytes(path, std::vector<png_byte>(bytes.begin(), bytes.end()));
}

std::optional<std::string> WritePng(const std::string& path, const Framebuffer& screen) {
  std::vector<std::uint32_t> rgb(screen.pixels.size());
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = PaletteRgb(screen.pixels[i], screen.colour);
  return WriteRgbPng(path, screen.width, screen.height, rgb);
}

}  // namespace platform
