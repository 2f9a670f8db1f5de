#pragma once
// The record of a local notification, which is also the record of every gift the gift popup
// opens (the hourly gift, a notification's gift, a push message's gift).
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/records.hpp"
#include "data/util/date_time_converter.hpp"
#include "data/util/enum_extend.hpp"

enum class NotifiId : int {
  Timer = 0, HappyTimeEvening = 1, RemiderOne = 2, RemiderTwo = 3, RemiderThree = 4, LiveIsFull = 5, Cloud = 6,
};

template <>
struct EnumNames<NotifiId> {
  static constexpr std::array<std::pair<NotifiId, std::string_view>, 7> values{{
      {NotifiId::Timer, "Timer"}, {NotifiId::HappyTimeEvening, "HappyTimeEvening"},
      {NotifiId::RemiderOne, "RemiderOne"}, {NotifiId::RemiderTwo, "RemiderTwo"},
      {NotifiId::RemiderThree, "RemiderThree"}, {NotifiId::LiveIsFull, "LiveIsFull"}, {NotifiId::Cloud, "Cloud"},
  }};
};

struct NotiData {
  std::string name;
  NotifiId id = NotifiId::Timer;
  std::string title = "Let's play!";
  std::string message = "Free gift available! Check it!";
  int hour = 0;
  int minute = 30;
  std::string time = DateTimeConverter::ToText(DateTimeConverter::DefaultDate());
  RewardType rewardType = RewardType::Coin;
  std::optional<DateTime> timeClamp;  // not part of the stored form: `time` carries it
  int rewardValue = 30;

  NotiData() = default;
  NotiData(NotifiId id_, RewardType type, int value, DateTime claim, std::string_view title_, std::string_view message_)
      : id(id_),
        title(title_.empty() ? "Hourly Gift" : std::string(title_)),
        message(message_.empty() ? "Check it now!" : std::string(message_)),
        rewardType(type),
        timeClamp(claim),
        rewardValue(value) {}

  // The claim time: the one set, else the one its text holds.
  DateTime TimeClamp() const { return timeClamp ? *timeClamp : DateTimeConverter::ToDateTime(std::string_view(time)); }
  // Claimable from its claim time for one day: after now - 1 day, and not after now.
  bool IsCanClamp(DateTime now) const {
    DateTime t = TimeClamp();
    return t > now - std::chrono::hours(24) && t <= now;
  }
  bool IsCanClamp() const { return IsCanClamp(DateTimeConverter::Now()); }
};
