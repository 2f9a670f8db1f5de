/*
 * Checks how MidiUtils turns timed note-ons into classified notes and combos. Tracks from
 * timedTrack go through MidiToNoteData, which filters the onsets and types each note by its
 * spacing relative to the smallest one, and GetComboData then collects the finished runs. The
 * fixture supplies the MidiHelper whose limits the filter reads; one test leaves it out.
 */
#include <gtest/gtest.h>

#include "chart_support.hpp"
#include "charts/midi_utils.hpp"
#include "tests/support/harness.hpp"

using namespace chart_test;

namespace {

class Chart : public ::testing::Test {
 protected:
  void SetUp() override { helper = &h.scene().create("midi").addComponent<MidiHelper>(); }
  // Clears the static helper state, so that ChartWithoutHelper does not depend on which test ran
  // before it.
  void TearDown() override { MidiHelper::ResetStatics(); }
  std::vector<NoteType> types(const NoteList& notes) {
    std::vector<NoteType> out;
    for (auto& n : notes) out.push_back(n->noteType);
    return out;
  }
  std::vector<float> times(const NoteList& notes) {
    std::vector<float> out;
    for (auto& n : notes) out.push_back(n->atTime);
    return out;
  }
  test::Harness h;
  MidiHelper* helper = nullptr;
};

}  // namespace

TEST_F(Chart, WorkedExample) {
  auto notes = MidiUtils::MidiToNoteData(timedTrack(kExample), {});
  // 17 onsets become 14: 0.5 s lies before the 3 s start, the second 3.0 s has no spacing, and 3.1
  // s is only 0.1 s after a kept note.
  ASSERT_EQ(notes.size(), 14u);
  using enum NoteType;
  // With 0.25 s as the unit, spacings of 0.25, 0.5 and 1 s are X1, X2 and X4; S and E mark the
  // first and last note of a run.
  EXPECT_EQ(types(notes), (std::vector<NoteType>{START, X1, X1, X1, X1E, X2S, X2, X2E, X4S, X4E, X1S, X1, X1E, X4S}));
  EXPECT_EQ(times(notes), (std::vector<float>{3.0f, 3.25f, 3.5f, 3.75f, 4.0f, 4.5f, 5.0f, 5.5f, 6.5f, 7.5f, 7.75f, 8.0f, 8.25f, 9.25f}));
  EXPECT_EQ(notes[0]->deltaTime, 3.0f) << "the first note is measured from 0";
  EXPECT_EQ(notes[1]->deltaTime, 0.25f) << "3.1 s was dropped: spacing counts from the last kept note";
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i]->index, static_cast<int>(i));
    EXPECT_EQ(notes[i]->noteKey, 0);
  }
  EXPECT_EQ(MidiUtils::MinDeltaTime(notes), 0.25f);

  auto combos = MidiUtils::GetComboData(notes);
  ASSERT_TRUE(combos);
  ASSERT_EQ(combos->size(), 3u);
  EXPECT_EQ((*combos)[0]->name, "X1");
  EXPECT_EQ((*combos)[0]->noteType, X1);
  // Notes 1 to 4 are X1 as well, but they follow START and so have no X1S; only the later run
  // counts.
  EXPECT_EQ((*combos)[0]->comboDataStrings, std::vector<std::string>{"10-11-12"});
  EXPECT_EQ((*combos)[1]->name, "X2");
  EXPECT_EQ((*combos)[1]->combos, (std::vector<std::vector<int32_t>>{{5, 6, 7}}));
  EXPECT_EQ((*combos)[2]->name, "X4");
  EXPECT_EQ((*combos)[2]->noteType, X4);
  EXPECT_EQ((*combos)[2]->comboDataStrings, std::vector<std::string>{"8-9"});
}

TEST_F(Chart, VelocityZeroNoteOnsAreNoOnsets) {
  auto track = timedTrack({3.0f, 3.5f});
  MidiCS::Events::NoteOnEvent ending(0, 0, 60, 0);
  ending.atTime = 3.25f;
  // At 3.25 s it would pass both filters, so only its zero velocity keeps it out.
  track.Messages.insert(track.Messages.begin() + 1, ending);
  EXPECT_EQ(times(MidiUtils::MidiToNoteData(track, {})), (std::vector<float>{3.0f, 3.5f}));
  EXPECT_TRUE(MidiUtils::MidiToNoteData(timedTrack({3.0f, 4.0f}, 0), {}).empty());
}

TEST_F(Chart, Filters) {
  EXPECT_EQ(times(MidiUtils::MidiToNoteData(timedTrack({3.0f, 3.1f, 3.2f}), {})), (std::vector<float>{3.0f, 3.2f}));
  EXPECT_EQ(times(MidiUtils::MidiToNoteData(timedTrack({2.99f, 3.0f, 3.125f, 3.2f}), {})), (std::vector<float>{3.0f, 3.125f}))
      << "3 s and a spacing of exactly 0.125 s pass";
  EXPECT_TRUE(MidiUtils::MidiToNoteData(timedTrack({0, 0, 0}), {}).empty()) << "untimed notes";
  EXPECT_TRUE(MidiUtils::MidiToNoteData(timedTrack({}), {}).empty());
  // With the start at 1 s and the spacing at 0.5 s, 0.5 is too early, 1.25 is too close to 1.0,
  // and 1.5 passes at exactly the limit.
  helper->gameBeginTime = 1;
  helper->deltaTimeSkip = 0.5f;
  EXPECT_EQ(times(MidiUtils::MidiToNoteData(timedTrack({0.5f, 1.0f, 1.25f, 1.5f}), {})), (std::vector<float>{1.0f, 1.5f}));
}

TEST_F(Chart, SpacingClassesRoundHalfToEven) {
  struct Case {
    float ratio;
    NoteType type;
  };
  using enum NoteType;
  // 2.5 rounds to 2, 4.5 to 4 and 8.5 to 8; rounding halves up would move each into the next
  // class.
  const Case cases[] = {{0.5f, X1}, {1.0f, X1}, {1.5f, X2S}, {2.0f, X2S}, {2.5f, X2S}, {3.0f, X4S}, {3.5f, X4S},
                        {4.5f, X4S}, {5.0f, X8S}, {8.5f, X8S}, {9.0f, X16S}, {20.0f, X16S}};
  for (const auto& c : cases) {
    NoteData pre, curr;
    // These products are exact in binary, so a ratio such as 2.5 reaches the rounding as a true
    // tie.
    curr.deltaTime = c.ratio * 0.25f;
    MidiUtils::UpdateNoteType(curr, &pre, 0.25f);
    EXPECT_EQ(curr.noteType, c.type) << c.ratio;
    EXPECT_EQ(pre.noteType, START) << "a START before it is never raised";
  }
  NoteData pre, curr;
  pre.noteType = X2;
  curr.deltaTime = 0.25f;
  MidiUtils::UpdateNoteType(curr, &pre, 0.25f);
  EXPECT_EQ(pre.noteType, X2E) << "a class change ends the run before it";
  EXPECT_EQ(curr.noteType, X1S);
}

TEST_F(Chart, RunsAndCombos) {
  using enum NoteType;
  // Spacing classes X1, X2, X2, X2, X1 after the first note.
  auto notes = MidiUtils::MidiToNoteData(timedTrack({3.0f, 3.25f, 3.75f, 4.25f, 4.75f, 5.0f}), {});
  // The lone X1 note became X1E when the X2 run began, yet without an X1S it forms no combo.
  EXPECT_EQ(types(notes), (std::vector<NoteType>{START, X1E, X2S, X2, X2E, X1S}));
  auto combos = MidiUtils::GetComboData(notes);
  ASSERT_EQ(combos->size(), 1u);
  EXPECT_EQ((*combos)[0]->comboDataStrings, std::vector<std::string>{"2-3-4"});

  auto even = MidiUtils::MidiToNoteData(timedTrack({3.0f, 3.25f, 3.5f, 3.75f}), {});
  EXPECT_EQ(types(even), (std::vector<NoteType>{START, X1, X1, X1}));
  EXPECT_TRUE(MidiUtils::GetComboData(even)->empty()) << "a stretch that reaches the end is not counted";

  auto one = MidiUtils::MidiToNoteData(timedTrack({4.0f}), {});
  EXPECT_EQ(types(one), std::vector<NoteType>{START});
  EXPECT_TRUE(MidiUtils::GetComboData(one)->empty());
  // No notes give a null list, unlike a single note, which gives an empty one.
  EXPECT_EQ(MidiUtils::GetComboData(NoteList{}), nullptr);
  EXPECT_EQ(MidiUtils::GetComboData(nullptr), nullptr);
  EXPECT_EQ(MidiUtils::MinDeltaTime(NoteList{}), 0);
}

// A plain TEST, since the fixture would create the helper whose absence is checked.
TEST(ChartWithoutHelper, LogsAndBuildsNothing) {
  eng::log::setEcho(false);
  eng::LogCapture log;
  EXPECT_TRUE(MidiUtils::MidiToNoteData(timedTrack({3.0f}), {}).empty());
  EXPECT_TRUE(log.contains("MidiToNoteData: "));
}
