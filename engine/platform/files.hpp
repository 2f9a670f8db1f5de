#pragma once
// Whole-file reads, crash-safe writes and whole-line appends, for the save file, preferences and
// every other file of the data folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Writes into a temporary file beside the target, flushes it to disk and renames it over the
// target, so a crash or a full disk mid-write leaves the old file whole. On failure the
// temporary is removed, the old file is untouched and `error` (if given) says what went wrong,
// `errorCode` (if given) with its errno (ENOSPC for a full disk).
bool writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error = nullptr, int* errorCode = nullptr);
bool writeTextFileAtomic(const std::filesystem::path& path, std::string_view text,
                         std::string* error = nullptr);

// Removes the temporaries "<name>.tmp-<pid>-<n>" that writeFileAtomic left behind in `folder`
// (and the folders below it) when its process died mid-write; those of a process that is still
// running are kept, as it may be writing them now. Answers how many went; each is logged.
int removeStaleTemporaries(const std::filesystem::path& folder);

// Nothing when the file is missing or unreadable, when it is not a regular file (a folder, a
// FIFO, a device) or when it holds more than `maxBytes` (0: no limit); `error` says which and
// `errorCode` gives its errno (ENOENT for a missing file). The file is opened without blocking and
// judged by the open descriptor, so a FIFO in its place cannot hold the caller and nothing can be
// swapped in between a check and the read.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path,
                                             std::string* error = nullptr, int* errorCode = nullptr,
                                             uint64_t maxBytes = 0);
std::optional<std::string> readTextFile(const std::filesystem::path& path,
                                        std::string* error = nullptr, int* errorCode = nullptr,
                                        uint64_t maxBytes = 0);

// Appends `bytes` with one write, so they land whole or not at all: what a short write (a full
// disk) left is cut off again. A symbolic link in the file's place is never followed: it is
// replaced by a new file and `replacedLink` (if given) is set. Anything else that is not a
// regular file is refused. On failure `error` says why.
bool appendWhole(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                 bool* replacedLink = nullptr);

}  // namespace eng
