#include "services/referrer_helper.hpp"

#include <nlohmann/json.hpp>

#include "data/util/debug_mode.hpp"
#include "ui/ui_manager.hpp"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Text member(const nlohmann::json& doc, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::string ReferrerHelper::UrlUnescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

UtmInfo ReferrerHelper::Decode(const std::string& json) {
  nlohmann::json doc = nlohmann::json::parse(json);
  if (!doc.is_object()) throw std::runtime_error("the referrer is not a JSON object");
  return {member(doc, "utmSource"), member(doc, "utmMedium"), member(doc, "utmTerm"), member(doc, "utmContent"),
          member(doc, "utmCampaign")};
}

std::optional<UtmInfo> ReferrerHelper::GetJson() {
  if (!client_ || !instance_) return utmInfo;
  try {
    std::string answer = client_->GetJson();
    if (answer.empty()) {
      DebugMode::LogError("Referrer GetJson NULL");
    } else {
      std::string json = UrlUnescape(answer);
      DebugMode::Log("Referrer GetJson: \n" + json);
      utmInfo = Decode(json);
    }
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("Referrer GetJson ") + e.what());
  }
  return utmInfo;
}

void ReferrerHelper::SetListener() {
  if (!client_) return;
  client_->SetCallbackObject("Referrer");
  client_->SetCallbackMethodSuccess("OnReceive");
}

void ReferrerHelper::OnReceive(const std::string& data) {
  if (!OnReceived.empty()) OnReceived(data);
  DebugMode::Log("[RefererHelper] " + data);
}

void ReferrerHelper::Test() {
  if (!client_ || !instance_) return;
  client_->Test(
      "utm_source%3Dgoogle%26utm_medium%3Dvideo%26utm_term%3Drunning%252Bshoes%26utm_content%3DCampaign%2520Content%26"
      "utm_campaign%3DCampaign%2520Name%26anid%3Dadmob");
  GetJson();
}

void ReferrerHelper::ResetStatics() {
  utmInfo.reset();
  OnReceived.clear();
  client_ = nullptr;
  instance_ = nullptr;
}

std::string LocalReferrerClient::GetJson() {
  if (referrer_.empty()) return "";
  // The store's referrer is itself escaped once: its pairs, then each value.
  std::string pairs = ReferrerHelper::UrlUnescape(referrer_);
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  const std::pair<const char*, const char*> names[] = {{"utm_source", "utmSource"},   {"utm_medium", "utmMedium"},
                                                      {"utm_term", "utmTerm"},       {"utm_content", "utmContent"},
                                                      {"utm_campaign", "utmCampaign"}};
  size_t start = 0;
  while (start <= pairs.size()) {
    size_t end = pairs.find('&', start);
    if (end == std::string::npos) end = pairs.size();
    std::string pair = pairs.substr(start, end - start);
    size_t eq = pair.find('=');
    if (eq != std::string::npos) {
      std::string key = pair.substr(0, eq);
      for (auto& [from, to] : names)
        if (key == from) doc[to] = ReferrerHelper::UrlUnescape(pair.substr(eq + 1));
    }
    start = end + 1;
  }
  return UIManager::escapeURL(doc.dump());
}
