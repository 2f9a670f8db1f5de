#pragma once
// The record of a local notification, which is also the hourly gift of the gift popup and the
// gift of a push message. It lives with the save data because the screens read it as well as the
// notification service. Its claim time is kept in the preferences under the id's name.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "data/util/date_time_converter.hpp"
#include "data/util/enum_extend.hpp"

enum class NotifiId : int32_t { Timer = 0, HappyTimeEvening = 1, RemiderOne = 2, RemiderTwo = 3, RemiderThree = 4, LiveIsFull = 5, Cloud = 6 };
enum class NotiImportance : int32_t { NONE = 0, MIN = 1, LOW = 2, DEFAULT = 3, HIGH = 4, UNSPECIFIED = -1000 };

template <>
struct EnumNames<NotifiId> {
  static constexpr std::array<std::pair<NotifiId, std::string_view>, 7> values{{
      {NotifiId::Timer, "Timer"}, {NotifiId::HappyTimeEvening, "HappyTimeEvening"}, {NotifiId::RemiderOne, "RemiderOne"},
      {NotifiId::RemiderTwo, "RemiderTwo"}, {NotifiId::RemiderThree, "RemiderThree"}, {NotifiId::LiveIsFull, "LiveIsFull"},
      {NotifiId::Cloud, "Cloud"}}};
};

class NotiData {
 public:
  std::string name;
  NotifiId id = NotifiId::Timer;
  std::string title = "Let's play!";
  std::string message = "Free gift available! Check it!";
  int hour = 0;
  int minute = 30;
  std::string time = DateTimeConverter::ToText(DateTimeConverter::DefaultDate());
  RewardType rewardType = RewardType::Coin;
  int rewardValue = 30;

  NotiData() = default;
  // Title and message fall back to "Hourly Gift" and "Check it now!" when empty.
  NotiData(NotifiId id, RewardType rewardType, int rewardValue, DateTime timeClamp, std::string_view title = {},
           std::string_view message = {});

  // The hourly gift without a claim time takes it from the preferences (see the .cpp); every
  // read sets `time` to the claim time's text.
  DateTime TimeClamp();
  // Stores the claim time, its text and the preference entry (saved at once).
  void SetTimeClamp(DateTime t);
  bool HasTimeClamp() const { return timeClamp_.has_value(); }
  // Claimable: strictly after now − 1 day and not after now.
  bool IsCanClamp();
  bool IsCanClamp(DateTime now);

  // Public fields in order; the claim time only as `time`.
  std::string ToJson() const;
  // None for an empty text or one that is not a record (logged). A `time` that is not a date
  // keeps the record, without a claim time, and logs why.
  static std::shared_ptr<NotiData> FromJson(std::string_view text, std::string_view logTag = "");

 private:
  std::optional<DateTime> timeClamp_;
};
