// The catalogue authoring tool: rewrites a catalogue asset with one of its authoring operations.
//   sliceblend-catalog weapons special-cost
//   sliceblend-catalog skins cost
//   sliceblend-catalog stages reset 0
#include <cstdio>
#include <string>

#include "data/catalog_assets.hpp"
#include "engine/core/log.hpp"

namespace {

// The exit code 2 marks a command line that was not understood, as against 1 for a failed load, a
// failed save or an exception. Callers return it straight on as the program's result.
int usage() {
  std::fputs(
      "Usage: sliceblend-catalog CATALOGUE COMMAND [ARG]\n"
      "  CATALOGUE: weapons | skins | cocktails | stages   (assets/data/CATALOGUE.json)\n"
      "  COMMAND:   ids-by-name | index | reorder | cost | unlock-all | reset N | show\n"
      "             special-cost (weapons only)\n",
      stderr);
  return 2;
}

// One template serves all four catalogues. A command changes the loaded object in memory and the
// last line writes it back, so a branch that must leave the file alone, such as show, has to
// return before it.
template <class C>
int run(std::shared_ptr<C> c, const std::string& file, const std::string& cmd, const std::string& arg) {
  if (!c) return 1;
  if (cmd == "ids-by-name") c->UpdateIdByName();
  else if (cmd == "index") c->UpdateIndex();
  else if (cmd == "reorder") c->ReOderByIndex();
  else if (cmd == "cost") c->UpdateCost();
  else if (cmd == "unlock-all") c->UnlockAll();
  else if (cmd == "reset") {
    if (arg.empty()) return usage();
    // Text that does not start with a number makes stoi throw. The handler in main then ends with
    // 1, before Save is reached.
    c->ResetData(std::stoi(arg));
  } else if (cmd == "special-cost") {
    // With if constexpr the call is compiled for WeaponDatas alone. A plain if would demand
    // UpdateSpecialCost of every catalogue type.
    if constexpr (std::is_same_v<C, WeaponDatas>) c->UpdateSpecialCost();
    else return usage();
  } else if (cmd == "show") {
    for (auto& i : *c->list)
      std::printf("%3d %-22s %-6s %6d %s\n", i->index, TextOr(i->id, "").c_str(), std::string(enumName(i->unlockType)).c_str(),
                  i->unlockPrice, i->isUnlocked ? "unlocked" : "");
    return 0;
  } else {
    return usage();
  }
  return catalog_assets::Save(*c, file) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string which = argv[1], cmd = argv[2], arg = argc > 3 ? argv[3] : "";
  std::string file = catalog_assets::DataFile(which).string();
  // run is called inside the try, so exceptions from the commands and from saving are logged here
  // as well as those from loading.
  try {
    if (which == "weapons") return run(catalog_assets::LoadWeapons(file), file, cmd, arg);
    if (which == "skins") return run(catalog_assets::LoadSkins(file), file, cmd, arg);
    if (which == "cocktails") return run(catalog_assets::LoadCocktails(file), file, cmd, arg);
    if (which == "stages") return run(catalog_assets::LoadStages(file), file, cmd, arg);
  } catch (const std::exception& e) {
    eng::log::error(std::string("sliceblend-catalog: ") + e.what());
    return 1;
  }
  return usage();
}
