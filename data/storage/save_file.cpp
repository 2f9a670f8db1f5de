/*
 * Moves a game record between memory and disk, and offers general file helpers beside it. Saving
 * encodes the whole record to bytes before the file is touched, then replaces the file in one
 * step; loading reads all bytes, then decodes them. Both turn exceptions into log lines, so a
 * caller learns how a load ended from the outcome and the returned pointer.
 */
#include "data/storage/save_file.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "data/storage/game_data_nrbf.hpp"
#include "data/util/date_time_converter.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace {
// The error_code overload does not throw: a path that cannot be checked counts as absent.
bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}
}  // namespace

std::string FileExtend::FileNameToPath(const std::string& fileName) {
  return (eng::Paths::dataFolder() / fileName).string();
}

template <>
void FileExtend::SaveData<GameData>(const std::string& fileName, const GameData& data) {
  try {
    std::string path = FileNameToPath(fileName + kExtension);
    // Asked before the write, since afterwards the file is there either way; it only picks the log
    // text.
    bool existed = exists(path);
    std::vector<uint8_t> bytes = GameDataToNrbf(data);
    // A temporary beside the file, flushed and renamed over it: a crash, a kill or a full disk
    // during the save leaves the previous file whole.
    std::string error;
    if (!eng::writeFileAtomic(path, bytes, &error)) throw std::runtime_error(error);
    if (existed)
      Log("[SaveData] Done: " + fileName + " " + DateTimeConverter::ToText(DateTimeConverter::Now()) + "\n" + path);
    else
      Log("[SaveData] Done: " + fileName + "\n" + path);
  } catch (const std::exception& e) {
    LogError("[SaveData] Exception: " + fileName + " " + e.what());
  }
}

template <>
std::shared_ptr<GameData> FileExtend::LoadData<GameData>(const std::string& fileName, LoadOutcome* outcome) {
  // Holds the result that would be true if the next step threw. A read error other than a missing
  // file leaves Unopened; a throw while decoding leaves Undecodable, because that is set just
  // before the call.
  LoadOutcome ended = LoadOutcome::Unopened;
  std::shared_ptr<GameData> data;
  try {
    std::string path = FileNameToPath(fileName + kExtension);
    std::string error;
    int code = 0;
    auto bytes = eng::readFile(path, &error, &code);
    if (!bytes && (code == ENOENT || code == ENOTDIR)) {
      ended = LoadOutcome::Missing;
      LogWarning("[LoadData] Error " + fileName + " NOT found");
    } else {
      // Any other failure to open or read leaves a file that may well be intact.
      if (!bytes) throw std::runtime_error(error);
      ended = LoadOutcome::Undecodable;
      data = GameDataFromNrbf(*bytes);
      ended = LoadOutcome::Loaded;
      Log("[LoadData] Done: " + fileName);
    }
  } catch (const std::exception& e) {
    LogError("[LoadData]: Exception: " + fileName + " " + e.what());
    data = nullptr;
  }
  if (outcome) *outcome = ended;
  return data;
}

// Takes the name as given, while SaveData and LoadData append kExtension: a record's file is
// reached here only by its name with the extension.
void FileExtend::Delete(const std::string& fileName) {
  std::string path = FileNameToPath(fileName);
  if (exists(path)) std::filesystem::remove(path);
}

void FileExtend::DeleteData(const std::string& fileName) { Delete(fileName); }

bool FileExtend::IsExit(const std::string& fileName) { return exists(FileNameToPath(fileName)); }

// Uses the path as passed, not placed under the data folder. The callback may be empty; it gets 1
// on success, -1 on a failed write.
void FileExtend::Save(const std::function<void(int)>& status, const std::string& path, std::span<const uint8_t> fileBytes) {
  std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  std::string shown = path;
  // Backslashes go into the log text only; the write uses target.
  std::replace(shown.begin(), shown.end(), '/', '\\');
  std::string error;
  if (eng::writeFileAtomic(target, fileBytes, &error)) {
    Log("Saved Data to: " + shown);
    if (status) status(1);
  } else {
    LogWarning("Failed To Save Data to: " + shown);
    LogWarning("Error: " + error);
    if (status) status(-1);
  }
}

void FileExtend::Log(std::string_view message) { eng::log::info(message); }
void FileExtend::LogWarning(std::string_view message) { eng::log::warning(message); }
void FileExtend::LogError(std::string_view message) { eng::log::error(message); }
