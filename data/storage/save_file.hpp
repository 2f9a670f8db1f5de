#pragma once
// The save file: the save record in the .NET binary stream form, "GameData.gd" in the persistent
// data folder. Every operation runs on the caller's thread and finishes before it returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "data/storage/file_loaders.hpp"

struct FileExtend : FileExtendLoaders {
  // The extension SaveData and LoadData add to the name they are given.
  static inline const std::string kExtension = ".gd";

  // The persistent data folder joined with `fileName`.
  static std::string FileNameToPath(const std::string& fileName);

  // Writes `data` to the path of fileName + ".gd". The new file replaces the old one only once it
  // is whole on disk, so a failed save (logged) leaves the previous file as it was. Never throws.
  template <class T>
  static void SaveData(const std::string& fileName, const T& data) = delete;

  // How a read ended. A file that could not be opened or read (no permission, a folder or a
  // device in its place) may be intact; only one that was read and failed to decode is damaged.
  enum class LoadOutcome { Loaded, Missing, Unopened, Undecodable };

  // The record stored at the path of fileName + ".gd"; none, with a log line, when the file is
  // missing or unreadable, and `outcome` (when given) says which. Never throws.
  template <class T>
  static std::shared_ptr<T> LoadData(const std::string& fileName, LoadOutcome* outcome = nullptr) = delete;

  // These take the name as it is, without adding ".gd". Delete throws when a file that exists
  // cannot be removed.
  static void Delete(const std::string& fileName);
  static void DeleteData(const std::string& fileName);
  static bool IsExit(const std::string& fileName);

  // Writes raw bytes to a full path, creating its folder (a failure to create it throws), and
  // reports 1 or -1 through `status` when given.
  static void Save(const std::function<void(int)>& status, const std::string& path, std::span<const uint8_t> fileBytes);

  // The engine log at information, warning and error level.
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
};

template <>
void FileExtend::SaveData<GameData>(const std::string& fileName, const GameData& data);
template <>
std::shared_ptr<GameData> FileExtend::LoadData<GameData>(const std::string& fileName, LoadOutcome* outcome);
