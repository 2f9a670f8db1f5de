// The player record's own rules: money setters with their bookkeeping and events, the star total
// summed from the stages when none is stored, and the A/B group.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "engine/platform/random.hpp"

namespace {

using Events = std::vector<std::pair<int, int>>;

// One of the three money kinds, reached the way the game reaches it.
struct Money {
  const char* name;
  int (*get)(UserData&);
  void (*set)(UserData&, int);
  int32_t UserData::*earned;
  int32_t UserData::*spent;
  UserData::MoneyChangedDelegate* event;
};
void PrintTo(const Money& m, std::ostream* os) { *os << m.name; }

// Lambdas without captures turn into the plain function pointers Money holds; the pointers to
// members let one test body read the earned and spent totals of a UserData it makes itself.
const Money kMoney[] = {
    {"coin", [](UserData& u) { return u.totalCoin(); }, [](UserData& u, int v) { u.setTotalCoin(v); },
     &UserData::totalCoinEarn, &UserData::totalCoinSpend, &UserData::OnCoinChanged},
    {"diamond", [](UserData& u) { return u.totalDiamond(); }, [](UserData& u, int v) { u.setTotalDiamond(v); },
     &UserData::totalDiamondEarn, &UserData::totalDiamondSpend, &UserData::OnDiamondChanged},
    {"star", [](UserData& u) { return u.totalStar(); }, [](UserData& u, int v) { u.setTotalStar(v); },
     &UserData::totalStarEarn, &UserData::totalStarSpend, &UserData::OnStarChanged},
};

// Runs each test once per money kind. The events and StageStarSum are static members of UserData,
// so what a test leaves in them would reach the next one.
class MoneySetters : public ::testing::TestWithParam<Money> {
 protected:
  void SetUp() override {
    // No stage sum may step in while a star total is 0, or the star kind would not follow the same
    // numbers as the others.
    UserData::StageStarSum = nullptr;
    GetParam().event->add([this](int d, int v) { events.emplace_back(d, v); });
  }
  // The handler holds this fixture, which is gone after the test, so it must not stay in the
  // event.
  void TearDown() override { GetParam().event->clear(); }
  Events events;
};

}  // namespace

// Follows one value: 100, 100, 40, 90, -10. The drops of 60 and 100 add up to 160 spent, and the
// rise books 50. An event carries the size of the change, positive both ways, and the new value.
TEST_P(MoneySetters, BookEachChangeAsEarnedOrSpentAndTellItsSize) {
  const Money& m = GetParam();
  UserData u;
  m.set(u, 100);
  events.clear();
  int earned = u.*m.earned;
  m.set(u, 100);
  EXPECT_TRUE(events.empty()) << "an equal value raises nothing";
  EXPECT_EQ(u.*m.earned, earned) << "and books nothing";

  m.set(u, 40);
  m.set(u, 90);
  EXPECT_EQ(u.*m.spent, 60);
  EXPECT_EQ(u.*m.earned - earned, 50);
  EXPECT_EQ(events, (Events{{60, 40}, {50, 90}}));
  EXPECT_EQ(m.get(u), 90);

  m.set(u, -10);
  EXPECT_EQ(m.get(u), -10) << "not clamped";
  EXPECT_EQ(u.*m.spent, 160) << "the drop below zero is spending";
  EXPECT_EQ(events.back(), (std::pair{100, -10}));
}

// Fills both totals to the int maximum, then goes on: 0 to 1 cannot raise earned, and the drop of
// 101 to -100 leaves spent where it was.
TEST_P(MoneySetters, TotalsStopAtTheEndsOfTheirRangeInsteadOfWrapping) {
  const Money& m = GetParam();
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  UserData u;
  m.set(u, kMax);
  EXPECT_EQ(u.*m.earned, kMax);
  m.set(u, 5);
  EXPECT_EQ(u.*m.spent, kMax - 5);
  m.set(u, 0);
  m.set(u, 1);  // the earned total is full: it stays there
  EXPECT_EQ(u.*m.earned, kMax);
  m.set(u, -100);  // a drop of more than the spent total can still count
  EXPECT_EQ(u.*m.spent, kMax);
  m.set(u, kMax);
  events.clear();
  // 2147483647 down to -2147483648 is a change of 4294967295; in 32 bits it would wrap to -1.
  m.set(u, std::numeric_limits<int32_t>::min());  // a change larger than an int
  EXPECT_EQ(u.*m.spent, kMax);
  EXPECT_EQ(events, (Events{{kMax, std::numeric_limits<int32_t>::min()}})) << "its size is told as the most an int holds";
}

INSTANTIATE_TEST_SUITE_P(Kinds, MoneySetters, ::testing::ValuesIn(kMoney),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StarTotal, AnUnsummedTotalStoresTheStageSumWithoutBookingIt) {
  int sum = 0;
  // The hook and the handler below refer to locals of this test, so both are removed at its end.
  // The checks are EXPECTs, which go on after a failure, so the removal is still reached.
  UserData::StageStarSum = [&] { return sum; };
  Events events;
  UserData::OnStarChanged.add([&](int d, int v) { events.emplace_back(d, v); });
  UserData u;
  EXPECT_EQ(u.totalStar(), 0);
  sum = 5;
  EXPECT_EQ(u.totalStar(), 5) << "a total of 0 is summed again at every read";
  EXPECT_TRUE(events.empty()) << "storing the sum raises nothing";
  EXPECT_EQ(u.totalStarEarn, 0) << "and books nothing";

  sum = 7;
  EXPECT_EQ(u.totalStar(), 5) << "once stored, the total is no longer summed";
  u.setTotalStar(sum);  // what the session statistics do after a level
  EXPECT_EQ(u.totalStarEarn, 2) << "only the stars won since the sum count as earned";
  EXPECT_EQ(events, (Events{{2, 7}}));
  UserData::OnStarChanged.clear();
  UserData::StageStarSum = nullptr;
}

TEST(ABGroup, DrawnOnceAmongThreeAndNeverReplaced) {
  // The fixed seed makes the 60 draws the same in each run, so finding all three groups doesn't
  // hang on luck.
  eng::Random::seed(11);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    UserData u;
    std::string group = u.ABTesting();
    EXPECT_TRUE(group == "A" || group == "B" || group == "C") << group;
    EXPECT_EQ(u.ABTesting(), group) << "the same one ever after";
    u.setABTesting(std::string(group == "A" ? "B" : "A"));
    EXPECT_EQ(u.ABTesting(), group) << "an offer never replaces a group";
    seen.insert(group);
  }
  EXPECT_EQ(seen.size(), 3u) << "each group is drawn";

  UserData offered;
  offered.setABTesting(std::string("B"));
  EXPECT_EQ(offered.ABTesting(), "B") << "a record without a group takes the offer";

  for (Text empty : {Text{}, Text{std::string()}}) {
    UserData u;
    u.setABTesting(empty);
    u.setABTesting(std::string("C"));
    EXPECT_EQ(u.ABTesting(), "C") << "an empty offer left the record without a group";
  }
}
