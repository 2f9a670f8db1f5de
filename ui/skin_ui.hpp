#pragma once
// The fruit gallery's cell, and the placeholder cell nothing creates.
#include <memory>

#include "data/item_extend.hpp"

class SkinUI : public ItemObj<SkinUI> {
 public:
  std::shared_ptr<SkinData> data;  // shared with the catalogue

  static std::shared_ptr<::UserData> userData();
  // An unlocked fruit shows its picture, a locked one the lock picture when there is one; without
  // a fruit the cell is left as it is, with an error in the log.
  void FillData(bool showButtons) override;
};

class ItemUI : public ItemObj<ItemUI> {
 public:
  void FillData(bool showButtons) override;
};
