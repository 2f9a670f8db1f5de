// Colour helpers, colour texts and tags, and the authored playfield themes.
#include <gtest/gtest.h>

#include "data/util/color_extend.hpp"
#include "data/util/colors.hpp"
#include "engine/gui/widgets.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

// Covers both ways to give an alpha. Whole numbers are divided by 255, so 51 becomes 0.2, and
// fractions are used as they are. A negative value means opaque in both, while 0 really is
// transparent.
TEST(ColorHelpers, AlphaOfAColour) {
  const Color red(1, 0, 0, 0.3f);
  struct Case {
    double alpha;
    bool whole;  // a 0..255 number rather than a fraction
    float expected;
  };
  for (Case c : {Case{-1, true, 1}, Case{0, true, 0}, Case{255, true, 1}, Case{51, true, 0.2f}, Case{-0.5, false, 1},
                 Case{0.25, false, 0.25f}}) {
    // The cast chooses the overload, since the table keeps both kinds of number in one double.
    Color out = c.whole ? ColorExtend::SetAlpha(red, static_cast<int>(c.alpha)) : ColorExtend::SetAlpha(red, static_cast<float>(c.alpha));
    EXPECT_FLOAT_EQ(out.a, c.expected) << c.alpha;
    // Putting the old alpha back lets a single comparison cover the three colour channels.
    EXPECT_EQ(out.withAlpha(0.3f), red) << "colour channels kept";
  }
}

TEST(ColorHelpers, HexTextAndRichTextTags) {
  // The second argument supplies the alpha digits: 128 is 80 in hex, and the colour's own alpha of
  // 1 is not used.
  EXPECT_EQ(ColorExtend::ConverterColor(Color(1, 0, 0, 1), 128), "FF000080");
  // 0.5 * 255 is 127.5, which rounds to 128 or 80. 1.2 is held at FF, -0.1 at 00 and the alpha of
  // 300 at FF.
  EXPECT_EQ(ColorExtend::ConverterColor(Color(0.5f, 1.2f, -0.1f, 0), 300), "80FF00FF") << "rounded and kept in range";
  // The tag is written as opaque although the colour's alpha is 0.2.
  EXPECT_EQ(ColorExtend::ConvertStringColor("abc", Color(1, 0, 0, 0.2f)), "<color=#FF0000FF>abc</color>");
}

TEST(ColorHelpers, ElementsAndTheTwoStepFade) {
  test::Harness h;
  auto& go = h.scene().create("Things");
  auto& sprite = go.addComponent<SpriteRenderer>();
  auto& text = go.addComponent<TextMesh>();
  auto& shape = go.addComponent<ShapeRenderer>();
  auto& image = h.scene().create("Image").addComponent<UIImage>();
  const Color teal(0, 0.5f, 0.5f, 1);
  EXPECT_EQ(ColorExtend::SetColor(sprite, teal), teal);
  EXPECT_EQ(ColorExtend::SetAlpha(sprite, 0.4f), teal.withAlpha(0.4f));
  ColorExtend::SetColor(text, teal);
  // The shape and the image were never given a colour, so the reads below also show that they
  // start out white and that only the alpha changes.
  ColorExtend::SetAlpha(shape, 0.1f);
  ColorExtend::SetAlpha(image, 0.7f);
  EXPECT_EQ(ColorExtend::GetColor(sprite), teal.withAlpha(0.4f));
  EXPECT_EQ(ColorExtend::GetColor(text), teal);
  EXPECT_EQ(ColorExtend::GetColor(shape), Color::white().withAlpha(0.1f));
  EXPECT_EQ(ColorExtend::GetColor(image), Color::white().withAlpha(0.7f));

  std::vector<std::string> calls;
  // Black is neither end of the fade, so a colour applied before the delay is over would be
  // noticed.
  image.color = Color::black();
  ColorExtend::DoColor(&image, Color(1, 0, 0, 1), Color(0, 0, 1, 1), 0.5f, 0.25f, [&] { calls.push_back("start"); },
                       [&] { calls.push_back("done"); });
  h.runFor(0.2f);
  EXPECT_EQ(image.color, Color::black()) << "waits for its delay";
  EXPECT_TRUE(calls.empty());
  h.runFor(0.6f);
  // At 0.8 s the 0.25 s delay and one duration of 0.5 s have passed and the fade is still not
  // done: it goes to the first colour and then on to the second. By 1.3 s it has finished.
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  EXPECT_GT(image.color.b, 0) << "on its way to the end colour";
  h.runFor(0.5f);
  EXPECT_EQ(image.color, Color(0, 0, 1, 1));
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "done"}));
}

TEST(ColorThemes, DefaultListAuthoredFileAndBadInput) {
  Colors empty;
  // Kept to show that a read of an empty list gives back the same stored object and does not build
  // a new default each time.
  auto* first = &empty.List();
  ASSERT_EQ(empty.List().size(), 1u);
  EXPECT_EQ(&empty.List(), first) << "the same list on every read";
  EXPECT_EQ(empty.List()[0].accentColor, Color::rgba8(0, 255, 255, 255));
  EXPECT_EQ(empty.List()[0].foregroundColor, Color::rgba8(255, 255, 255, 200));
  EXPECT_EQ(empty.List()[0].backgroundColor, Color::rgba8(25, 75, 128, 255));
  ColorGradient g;
  EXPECT_EQ(g.mainColor, Color(0, 0, 1, 1));
  EXPECT_EQ(g.accentColor, Color(1, 0, 0, 1));

  // Starts before the authored file is loaded, so any complaint about one of its entries would
  // fail the test.
  LogCapture log;
  Colors themes = Colors::LoadDefault();
  EXPECT_TRUE(log.lines().empty());
  ASSERT_GE(themes.List().size(), 5u);
  EXPECT_EQ(themes.List()[0].backgroundColor, themes.defaultColor.backgroundColor);

  Colors partly = Colors::FromJson(R"({"list": [{"accentColor": "#102030"}, {"accentColor": "red"}, 7]})", "test");
  ASSERT_EQ(partly.List().size(), 1u) << "entries that cannot be read are left out";
  EXPECT_EQ(partly.List()[0].accentColor, Color::rgba8(0x10, 0x20, 0x30, 255));
  // A field the entry leaves out is filled from the default colour.
  EXPECT_EQ(partly.List()[0].backgroundColor, partly.defaultColor.backgroundColor);
  // The messages use the position in the source text, not in the list that was kept: entry 1 fails
  // on one field, entry 2 as a whole.
  EXPECT_TRUE(log.contains("[Colors] test.list[1].accentColor"));
  EXPECT_TRUE(log.contains("[Colors] test.list[2]"));
  // Text that cannot be parsed and a file that cannot be read both end up with the single default
  // theme.
  Colors broken = Colors::FromJson("{oops", "broken");
  EXPECT_EQ(broken.List().size(), 1u);
  Colors missing = Colors::Load("/nonexistent/colors.json");
  EXPECT_EQ(missing.List().size(), 1u);
  EXPECT_TRUE(log.contains("cannot read /nonexistent/colors.json"));
}
