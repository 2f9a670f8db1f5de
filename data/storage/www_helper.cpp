#include "data/storage/www_helper.hpp"

#include <filesystem>
#include <vector>

using eng::http::Reachability;

bool WWWHelper::IsConnected() {
  Reachability reach = eng::http::reachability();
  isConnected = reach == Reachability::ReachableViaCarrierDataNetwork ||
                reach == Reachability::ReachableViaLocalAreaNetwork;
  if (instance_) {
    instance_->network = reach;
    instance_->status = isConnected ? Status::Success : Status::NoInternet;
  }
  return isConnected;
}

std::string WWWHelper::GetNetworkType() {
  Reachability reach = instance_ ? instance_->network : Reachability::NotReachable;
  std::string type = reach == Reachability::ReachableViaCarrierDataNetwork ? "3G"
                     : reach == Reachability::ReachableViaLocalAreaNetwork ? "Wifi"
                                                                             : "Unknow";
  if (instance_) instance_->networkType = type;
  return type;
}

std::string WWWHelper::HideUrl(std::string_view url) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t slash = url.find('/', start);
    parts.push_back(url.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts.size() < 3) return "";
  size_t n = parts.size();
  return std::string(parts[n - 3]) + "/" + std::string(parts[n - 2]) + "/" + std::string(parts[n - 1]);
}

// A folder or a pipe is not a file we can read.
bool WWWHelper::fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void WWWHelper::deleteFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) eng::log::error(TAG + "Cannot delete " + path + ": " + ec.message());
}
