// SPDX-License-Identifier: MIT
// Writing a file whole or not at all, for pictures and anything else the
// program saves; reading the files it is given, bounded; and the signals that
// must not leave a half-written file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Writes bytes to path. Gives nothing on success, or why it failed in the
// system's words (such as "No space left on device").
//
// The name is resolved first: a symbolic link is followed to the file it
// names, which is created when it is missing. A regular file (or a missing
// one) is written to a new file beside it, which replaces it once every byte
// and the close have succeeded, so the file is replaced whole or kept as it
// was; the new file keeps the old one's owner, group and mode. A file the user
// could not write is refused ("Permission denied"). A file whose owner or
// group the user cannot give a new file (another's, writable by the group) is
// written in place, as a shell's redirection writes it. A file with other hard
// links is replaced like any other: the other names keep the old contents.
//
// Anything else (a device, a pipe, a terminal, the program's own standard
// output as /dev/stdout) is written as a stream, never replaced; a pipe that
// nothing reads is refused rather than waited on.
std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes);

// Reads the regular file at path into text, at most max_bytes of it; too_large
// tells that it holds more. Gives nothing on success, or why it could not be
// read: anything but a regular file (a pipe, a device) is refused before a
// byte is read, so that neither a pipe without a writer nor an endless device
// can hold the program.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                           std::string& text, bool& too_large);

// Sets how the program meets the signals that concern its files, in every
// host: SIGTERM and SIGINT end it with status 128 + the signal's number,
// removing a file that WriteWholeFile has not finished; SIGXFSZ (a file-size
// limit) and SIGPIPE are ignored, so that the write fails with its reason
// ("File too large", "Broken pipe") instead of ending the program.
void SetFileSignals();

}  // namespace platform
