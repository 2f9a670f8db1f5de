#pragma once
// The catalogues and the configuration as authored data files (assets/data/*.json):
//   { "unlockCoinBase": 100, …, "useRandom": false, "list": [ { item fields… } ] }
// Items use the stored field names; weapons, skins and cocktails add their catalogue-only keys
// (sprite and template names, colours, recipe). Unknown keys are errors, so a typo in an asset
// fails loudly instead of silently keeping a default.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/item_datas.hpp"
#include "data/records.hpp"

namespace catalog_assets {

// Each answers none and sets `error` (also logged) when the file is missing or wrong.
std::shared_ptr<StageDatas> LoadStages(const std::filesystem::path& file, std::string* error = nullptr);
std::shared_ptr<SkinDatas> LoadSkins(const std::filesystem::path& file, std::string* error = nullptr);
std::shared_ptr<WeaponDatas> LoadWeapons(const std::filesystem::path& file, std::string* error = nullptr);
std::shared_ptr<CocktailDatas> LoadCocktails(const std::filesystem::path& file, std::string* error = nullptr);
std::shared_ptr<ConfigData> LoadConfig(const std::filesystem::path& file, std::string* error = nullptr);

// Written back by the authoring tool, atomically, in the same layout.
bool Save(const StageDatas& c, const std::filesystem::path& file);
bool Save(const SkinDatas& c, const std::filesystem::path& file);
bool Save(const WeaponDatas& c, const std::filesystem::path& file);
bool Save(const CocktailDatas& c, const std::filesystem::path& file);

// assets/data/<name>.json
std::filesystem::path DataFile(const std::string& name);

}  // namespace catalog_assets
