// Plain string routines over mini-HTML text.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "foundation/KitMiniHTMLText.h"
#include "tests/support/TestSupport.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(KitMiniHTMLTextTest, PlainText) {
  struct C {
    const char* In;
    const char* ToText;
    const char* RemoveTags;
  } cases[] = {
      {"a<br>b", "a\r\nb", "ab"},
      {"x<b>y</b>", "xy", "xy"},
      {"1 < 2", "1 < 2", "1 < 2"},
      {"a > b <i>c</i>", "a > b c", "a > b <i>c</i>"},
      {"a<HR>b<Br>c", "a\r\nb\r\nc", "abc"},
      {"a<b>c<d", "ac<d", "ac<d"},
      {"", "", ""},
      {"<", "<", "<"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(MiniHtmlToText(U(c.In)), U(c.ToText));
    EXPECT_EQ(RemoveHtmlTags(U(c.In)), U(c.RemoveTags));
  }
}

TEST(KitMiniHTMLTextTest, EscapeAndUnescape) {
  struct C {
    const char* In;
    bool Names;
    const char* Out;
  } escapes[] = {
      {"a<b", false, "a&lt;b"},
      {"\"&\"<>", false, "&quot;&amp;&quot;&lt;&gt;"},
      {"é x", false, "é x"},
      {"é x", true, "&eacute;&nbsp;x"},
      {"\u0100\u0101", true, "\u0100&#257;"},
      {"€'$", true, "&euro;&#39;&dollar;"},
      // A literal "*amp;" is ordinary text and stays what it is.
      {"*amp;", true, "*amp;"},
  };
  for (const auto& c : escapes) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(EscapeHtmlText(U(c.In), c.Names), U(c.Out));
    // Numeric references are not read back.
    if (!QString::fromUtf8(c.Out).contains(u"&#2")) {
      EXPECT_EQ(UnescapeHtmlText(EscapeHtmlText(U(c.In), c.Names), c.Names), U(c.In));
    }
  }
  struct D {
    const char* In;
    bool Names;
    const char* Out;
  } unescapes[] = {
      {"&amp;lt;", false, "<"},
      {"&QUOT;", true, "&QUOT;"},
      {"&amp;amp;amp;", false, "&"},
      {"&quot;x&quot;", false, "\"x\""},
      {"&eacute;", false, "&eacute;"},
      {"&eacute;&nbsp;&ETH;", true, "é Ð"},
      {"&eacute", true, "&eacute"},
      {"&", true, "&"},
  };
  for (const auto& c : unescapes) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(UnescapeHtmlText(U(c.In), c.Names), U(c.Out));
  }
  EXPECT_EQ(SpacesToNbsp(U("a b  c")), U("a&nbsp;b&nbsp;&nbsp;c"));
  EXPECT_TRUE(HasHtmlControl(U("x<control type=\"EDIT\">")));
  EXPECT_FALSE(HasHtmlControl(U("control")));
}

TEST(KitMiniHTMLTextTest, MarkAndUnmark) {
  struct C {
    const char* Text;
    const char* Search;
    TMarkTextOptions Options;
    const char* Out;
  } cases[] = {
      {"abc abc", "b", {}, "a<HI>b</HI>c a<HI>b</HI>c"},
      {"<b>abc</b>", "bc", {}, "<b>a<HI>bc</HI></b>"},
      {"abc", "ABC", {mtoWholeText}, "<HI>abc</HI>"},
      {"abc", "ab", {mtoWholeText}, "abc"},
      {"abc", "B", {mtoCaseSensitive}, "abc"},
      {"aBc", "B", {mtoCaseSensitive}, "a<HI>B</HI>c"},
      {"a<b", "b", {}, "a&lt;<HI>b</HI>"},
      {"xyz", "q", {}, "xyz"},
      {"abc", "", {}, "abc"},
      // Existing marks are taken out first.
      {"a<hi>b</hi>c", "c", {}, "ab<HI>c</HI>"},
      // Entities count as one character, tags as none.
      {"<i>&amp;x</i>", "x", {}, "<i>&amp;<HI>x</HI></i>"},
      // The mark is reopened after a closing FONT tag inside the occurrence.
      {"<font color=\"red\">ab</font>cd", "bc", {}, "<font color=\"red\">a<HI>b</font></HI><HI>c</HI>d"},
      {"<b>ab</b> ab", "ab", {}, "<b><HI>ab</HI></b> <HI>ab</HI>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString tag = QStringLiteral("hi");
    EXPECT_EQ(MarkTextInHtml(U(c.Text), U(c.Search), tag, c.Options), U(c.Out));
  }
  EXPECT_EQ(UnmarkTextInHtml(U("a<HI>b</HI>"), U("hi")), U("ab"));
  EXPECT_EQ(UnmarkTextInHtml(U("a&lt;<hi>b</HI>"), U("HI")), U("a<b"));
  EXPECT_EQ(UnmarkTextInHtml(U("<b>a&lt;<hi>b</hi></b>"), U("hi")), U("<b>a&lt;b</b>"));
  // Round trip of a mark in plain text.
  EXPECT_EQ(UnmarkTextInHtml(MarkTextInHtml(U("1 < 2 and 2 > 1"), U("2"), U("e")), U("e")), U("1 < 2 and 2 > 1"));
}

// Every plain text (no "</" in it) built from the characters that make up
// entities, marked at each of its characters and unmarked again, is the text
// it was: the mark escapes the text once, the unmark takes exactly that back.
TEST(KitMiniHTMLTextTest, MarkThenUnmarkGivesPlainTextBack) {
  const QString alphabet = U("&;ltgampquo\"<> x");
  QRandomGenerator random(31);
  QStringList texts = {U("R&amp;D x"), U("x &lt;"), U("&amp;lt; x"), U("x &quot;&amp;quot;")};
  for (int n = 0; n < 400; ++n) {
    QString t;
    const int length = 1 + int(random.bounded(12));
    for (int i = 0; i < length; ++i) t += alphabet[int(random.bounded(alphabet.size()))];
    texts << t + U(" x");
  }
  for (const QString& text : texts)
    for (const QString& search : {U("x"), text.left(1), text.mid(text.size() / 2, 2)}) {
      const QString marked = MarkTextInHtml(text, search, U("hi"));
      if (marked == text) continue;
      EXPECT_EQ(UnmarkTextInHtml(marked, U("hi")), text) << qPrintable(text) << " / " << qPrintable(search) << " -> "
                                                          << qPrintable(marked);
    }
}

// Marked-up texts built from tags, entities the engines show as one
// character (names, references), a "&" that starts none, and the letter
// searched for: each "x" the text shows gets a mark of its own holding just
// that "x", and taking the marks out gives the text back.
TEST(KitMiniHTMLTextTest, MarksInMarkedUpTextSitOnTheCharactersShown) {
  const char* pieces[] = {"<b>", "</b>", "<i>", "</i>", "&amp;", "&#257;", "&#128512;", "&foo;", "&", ";",
                          "R&D", "&lt;", "&amp;lt;", "&eacute;", "a", "x", " ", "<font color=\"red\">", "</font>"};
  QRandomGenerator random(47);
  QStringList texts = {U("<b>R&D</b> x"), U("<b>&#257;x</b>"), U("<b>a &amp;lt; x</b>"), U("<i>a & b; x</i>")};
  for (int n = 0; n < 500; ++n) {
    QString t;
    const int count = 2 + int(random.bounded(10));
    for (int i = 0; i < count; ++i) t += U(pieces[random.bounded(int(std::size(pieces)))]);
    texts << t + U("</b>");
  }
  for (const QString& text : texts) {
    const QString marked = MarkTextInHtml(text, U("x"), U("hi"));
    SCOPED_TRACE(qPrintable(text + U(" -> ") + marked));
    // Marks reopened after a closing FONT tag are one mark.
    QString merged = marked;
    merged.replace(U("</HI></font><HI>"), U("</font>"), Qt::CaseInsensitive);
    merged.replace(U("</font></HI><HI>"), U("</font>"), Qt::CaseInsensitive);
    const qsizetype shown = text.count(u'x');
    EXPECT_EQ(merged.count(U("<HI>")), shown);
    EXPECT_EQ(merged.count(U("<HI>x</HI>")), shown);
    EXPECT_EQ(UnmarkTextInHtml(marked, U("hi")), text);
  }
}

TEST(KitMiniHTMLTextTest, FormControls) {
  const QString text = U(
      "<CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"40\">"
      "<control type=\"edit\" id=\"e1\" value=\"x&amp;y\" width=\"50\" height=\"30\" prop=\"p\" maxlen=\"12\" "
      "other=\"1\">"
      "<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"20\">"
      "<CONTROL TYPE=\"COMBO\" ID=\"c1\" VALUE=\"a\" WIDTH=\"60\"> tail");
  EXPECT_EQ(NextHtmlControlID(text, U("")), U("e1"));
  EXPECT_EQ(NextHtmlControlID(text, U("e1")), U("c1"));
  EXPECT_EQ(NextHtmlControlID(text, U("c1")), U(""));
  EXPECT_EQ(NextHtmlControlID(text, U("nope")), U(""));

  QString v;
  EXPECT_TRUE(GetHtmlControlValue(text, U("e1"), v));
  EXPECT_EQ(v, U("x&y"));
  EXPECT_FALSE(GetHtmlControlValue(text, U("zz"), v));
  EXPECT_EQ(GetHtmlControlProp(text, U("e1")), U("p"));
  EXPECT_EQ(GetHtmlControlProp(text, U("zz")), U(""));
  EXPECT_EQ(GetHtmlControlMaxLen(text, U("e1")), 12);
  EXPECT_EQ(GetHtmlControlMaxLen(text, U("b1")), 0);
  EXPECT_EQ(GetHtmlControlMaxLen(text, U("zz")), 0);

  QString t = text;
  // The value the control holds already: the text stays byte for byte.
  EXPECT_TRUE(SetHtmlControlValue(t, U("e1"), U("x&y")));
  EXPECT_EQ(t, text);
  // Another value takes the old one's place; the tag keeps its attributes,
  // their order and their spelling.
  EXPECT_TRUE(SetHtmlControlValue(t, U("e1"), U("x<y")));
  EXPECT_EQ(t, QString(text).replace(U("value=\"x&amp;y\""), U("value=\"x&lt;y\""))) << qPrintable(t);
  EXPECT_TRUE(GetHtmlControlValue(t, U("e1"), v));
  EXPECT_EQ(v, U("x<y"));
  QString unchanged = text;
  EXPECT_FALSE(SetHtmlControlValue(unchanged, U("zz"), U("1")));
  EXPECT_EQ(unchanged, text);

  const QString cleared = ClearHtmlRadioControls(text);
  EXPECT_TRUE(GetHtmlControlValue(cleared, U("r1"), v));
  EXPECT_EQ(v, U("FALSE"));
  EXPECT_TRUE(cleared.endsWith(U("> tail")));
}

// A tag whose VALUE cannot be replaced where it stands (none, or not between
// quotes) is written anew, ID, VALUE, WIDTH, TYPE first; the text around it
// stays.
TEST(KitMiniHTMLTextTest, AControlWithoutAQuotedValueIsWrittenAnew) {
  const struct {
    const char* Name;
    const char* Tag;
  } cases[] = {
      {"no VALUE", "<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"40\" MAXLEN=\"3\">"},
      {"VALUE not quoted", "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=old WIDTH=\"40\" MAXLEN=\"3\">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString t = U("a ") + U(c.Tag) + U(" b");
    ASSERT_TRUE(SetHtmlControlValue(t, U("e"), U("new")));
    EXPECT_EQ(t, U("a <CONTROL ID=\"e\" VALUE=\"new\" WIDTH=\"40\" TYPE=\"EDIT\" MAXLEN=\"3\"> b"));
  }
}

}  // namespace

// A value typed into a form control is written back into its tag: whatever
// it holds, it reads back exactly, adds no tag, and leaves the tag's other
// attributes and the other controls as they were.
TEST(KitMiniHTMLTextTest, ControlValuesRoundTripWhateverTheyHold) {
  const QString text =
      U("Name <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"old\" WIDTH=\"80\" PROP=\"99\" MAXLEN=\"40\">"
        " and <CONTROL TYPE=\"COMBO\" ID=\"c1\" VALUE=\"one\" WIDTH=\"60\"> end");
  const char* values[] = {
      "plain",
      "",
      "say \"hi\"",
      "a < b > c",
      "fish & chips",
      "\"><CONTROL ID=\"x\" TYPE=\"EDIT\" VALUE=\"y\">",
      "\"><b>bold</b><CONTROL ID=\"c1\" TYPE=\"COMBO\" VALUE=\"z\">",
      "&lt; is written &amp;lt;",
      "&quot;&amp;&nbsp;&eacute;",
      "TYPE=\"RADIO\" WIDTH=\"1\" PROP=\"p\" MAXLEN=\"2\" ID=\"c1\"",
      "type=radio",
      "caf\xc3\xa9 \xe2\x82\xac 5 \xe6\x97\xa5\xe6\x9c\xac",
      "tab\tand\r\nbreak",
  };
  for (const char* raw : values) {
    const QString value = U(raw);
    SCOPED_TRACE(raw);
    QString t = text;
    ASSERT_TRUE(SetHtmlControlValue(t, U("e1"), value));
    QString back;
    ASSERT_TRUE(GetHtmlControlValue(t, U("e1"), back));
    EXPECT_EQ(back, value);
    EXPECT_EQ(t.count(U("<CONTROL"), Qt::CaseInsensitive), 2) << qPrintable(t);
    EXPECT_EQ(t.count(u'<'), 2) << qPrintable(t);
    EXPECT_EQ(NextHtmlControlID(t, U("")), U("e1"));
    EXPECT_EQ(NextHtmlControlID(t, U("e1")), U("c1"));
    EXPECT_EQ(NextHtmlControlID(t, U("c1")), U(""));
    EXPECT_EQ(GetHtmlControlProp(t, U("e1")), U("99"));
    EXPECT_EQ(GetHtmlControlMaxLen(t, U("e1")), 40);
    EXPECT_TRUE(GetHtmlControlValue(t, U("c1"), back));
    EXPECT_EQ(back, U("one"));
    EXPECT_TRUE(t.startsWith(U("Name <CONTROL ")));
    EXPECT_TRUE(t.endsWith(U(" end")));
    // Written again with the value it holds, the text stays the same.
    QString again = t;
    ASSERT_TRUE(SetHtmlControlValue(again, U("e1"), value));
    EXPECT_EQ(again, t);
    // The second control takes the value too, and the first keeps its own.
    ASSERT_TRUE(SetHtmlControlValue(t, U("c1"), value));
    EXPECT_TRUE(GetHtmlControlValue(t, U("c1"), back));
    EXPECT_EQ(back, value);
    EXPECT_TRUE(GetHtmlControlValue(t, U("e1"), back));
    EXPECT_EQ(back, value);
    EXPECT_EQ(t.count(U("<CONTROL"), Qt::CaseInsensitive), 2);
  }
}
