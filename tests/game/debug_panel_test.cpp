// The debug panel's two buttons: the hidden control pressed past its threshold, the send button
// sharing the collected log, and the warnings when the scene leaves either out.
#include <gtest/gtest.h>

#include "data/hooks.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/widgets.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Fills the toast and share hooks with recorders, so a test can compare what would be shown or
// sent as plain text, with the arguments joined by bars.
struct Panel : ::testing::Test {
  test::Harness h;
  std::vector<std::string> toasts, shares;
  void SetUp() override {
    DebugMode::ResetStatics();
    DataHooks::ShowLoadingToast.fill(
        [this](const std::string& m, float s) { toasts.push_back(m + "|" + std::to_string(static_cast<int>(s))); });
    DataHooks::Share.fill([this](const std::string& title, const std::string& subject, const std::string& msg,
                                 const std::string& path, const std::string& type, const std::string& link) {
      shares.push_back(title + "|" + subject + "|" + msg + "|" + path + "|" + type + "|" + link);
    });
  }
  // The recorders hold a pointer to this fixture, so they must be out of the hooks before it is
  // destroyed.
  void TearDown() override {
    DataHooks::ShowLoadingToast.clear();
    DataHooks::Share.clear();
    DebugMode::ResetStatics();
  }
};

TEST_F(Panel, TheHiddenControlAndTheSendButtonWorkThroughTheirClicks) {
  Button& hidden = h.scene().create("Level").addComponent<Button>();
  Button& send = h.scene().create("Send").addComponent<Button>();
  h.scene().create("DebugMode").addComponentWith<DebugMode>([&](DebugMode& d) {
    d.buttonDebugModeButton = &hidden;
    d.sendDebugButton = &send;
  });
  // Exactly the threshold number of presses is not enough; the next one switches the mode on and
  // shows the single toast.
  for (int i = 0; i < DebugMode::kTapsToShowDebug; ++i) hidden.press();
  EXPECT_FALSE(DebugMode::IsDebugMode());
  EXPECT_TRUE(toasts.empty());
  hidden.press();
  EXPECT_TRUE(DebugMode::IsDebugMode());
  EXPECT_EQ(toasts, std::vector<std::string>{"Debug mode is show!|3"});
  send.press();
  ASSERT_EQ(shares.size(), 1u);
  // The first 16 characters are the title and subject, the last 12 an empty path, the type and an
  // empty link. The collected log sits between them and can vary, so only the two ends are
  // compared.
  EXPECT_EQ(shares[0].substr(0, 16), "LogData|LogData|");
  EXPECT_EQ(shares[0].substr(shares[0].size() - 12), "||image/png|");
}

TEST_F(Panel, MissingButtonsAreReportedAndTheRestWorks) {
  // Has to be in place before the component is added, because both warnings come during
  // addComponent, with no frame run.
  LogCapture logs;
  auto& d = h.scene().create("DebugMode").addComponent<DebugMode>();
  EXPECT_TRUE(logs.contains("[UILog] sendDebugButton is NULL"));
  EXPECT_TRUE(logs.contains("[UILog] buttonDebugModeButton is NULL"));
  d.SetLog(true);
  // Called directly, as there is no button to press: sharing does not depend on the button being
  // there.
  d.SendDebugMode();
  EXPECT_EQ(shares, std::vector<std::string>{"LogData|LogData|||image/png|"}) << "an empty log shares an empty message";
}

}  // namespace
