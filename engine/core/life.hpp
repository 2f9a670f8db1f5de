#pragma once
// The liveness cell that an engine object shares with every handle to it. Destroying the object
// clears the cell, so handles read none instead of dangling.
#include <memory>

namespace eng {

class Object;

struct LifeCell {
  Object* object = nullptr;
};

class LifeRef {
 public:
  LifeRef() = default;
  explicit LifeRef(std::shared_ptr<LifeCell> cell) : cell_(std::move(cell)) {}
  bool valid() const { return cell_ != nullptr; }
  bool alive() const { return cell_ && cell_->object; }
  Object* get() const { return cell_ ? cell_->object : nullptr; }
  bool operator==(const LifeRef& o) const { return cell_ == o.cell_; }

 private:
  std::shared_ptr<LifeCell> cell_;
};

}  // namespace eng
