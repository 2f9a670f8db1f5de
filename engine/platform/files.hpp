#pragma once
// Whole-file reads and crash-safe writes, for the save file and preferences.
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

// Nothing when the file is missing or unreadable; `error` says which.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path,
                                             std::string* error = nullptr);
std::optional<std::string> readTextFile(const std::filesystem::path& path,
                                        std::string* error = nullptr);

}  // namespace eng
