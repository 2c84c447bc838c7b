/*
 * Tests the listing parser TFrancePJEntry and the text routines beside it. Most tests build an
 * entry from text, run the directory parse through Parse, and compare single fields or the whole
 * result line. The fixture tests rebuild an entry's text from a fixture pair the same way the
 * capture loop does. Other tests run one step on its own (GetCategory, GetAddress,
 * FormatEntryResult), the published-property lookup, and the global site addresses, which
 * HostsGuard puts back when the test ends.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "app/SiteHosts.h"
#include "app/uFrancePJ20MAY2022.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Twelve quoted empty fields joined by commas: the result line of an entry in which the parse
// found nothing. IsEmptyResultLine accepts exactly this text.
const QString kEmptyLine = QStringLiteral(R"("","","","","","","","","","","","")");

// Builds the entry and runs the directory parse, so every field and the result line are filled. An
// entry that is only constructed keeps empty fields and an empty ResultLine, as
// ExecuteVariantsChangeNothing shows.
std::unique_ptr<TFrancePJEntry> Parse(const QString& entry) {
  auto e = std::make_unique<TFrancePJEntry>(entry);
  e->ExecutePagesJaunes();
  return e;
}

// A missing file is a non-fatal failure that returns an empty string, so the test goes on and
// fails its own comparisons instead of stopping. The bytes are read as UTF-8, which keeps the
// accented fixture text intact.
QString ReadFixture(const QString& name) {
  QFile file(AppFixturesFolder() + u'/' + name);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read fixture " << name.toStdString();
    return QString();
  }
  return QString::fromUtf8(file.readAll());
}

// The entry text the capture loop builds for one listing: the list item's
// plain text immediately followed by its inner HTML. A fixture keeps the
// whole list item (<name>.html) and the text the browser shows for it
// (<name>.txt).
QString ListingEntry(const QString& name) {
  // Removes the single final newline an editor leaves at the end of the .txt file. Without this,
  // the newline would sit between the plain text and the markup.
  QString text = ReadFixture(name + ".txt");
  if (text.endsWith(u'\n')) text.chop(1);
  const QString item = ReadFixture(name + ".html");
  // Non-fatal checks that the fixture is a whole generic list item. A malformed fixture is still
  // parsed, so its other errors show up too.
  EXPECT_TRUE(item.startsWith(QLatin1String("<li "))) << name.toStdString();
  // left(indexOf('>')) limits the class check to the opening <li> tag.
  EXPECT_TRUE(item.left(item.indexOf(u'>')).contains(QLatin1String("class=\"bi bi-generic")));
  // The cut runs from just after the first '>' to just before the last "</li>". For "<li
  // a>X</li>", open is 6 and close is 7, so mid(7, 0)... with X present close is 8 and mid(7, 1)
  // gives exactly "X".
  const qsizetype open = item.indexOf(u'>');
  const qsizetype close = item.lastIndexOf(QLatin1String("</li>"));
  return text + item.mid(open + 1, close - open - 1);
}

// Puts the site addresses back after a test changed them.
class HostsGuard {
 public:
  // Takes a copy of the three global addresses when the guard is built. The destructor writes them
  // back when the scope ends, even if an assertion returned early, so later tests see the
  // defaults.
  HostsGuard() : root_(DirectoryRoot()), staticHost_(DirectoryStaticHost()), maker_(MakerRoot()) {}
  ~HostsGuard() {
    SetDirectoryRoot(root_);
    SetDirectoryStaticHost(staticHost_);
    SetMakerRoot(maker_);
  }

 private:
  // The saved directory root, static image host and maker root, in that order.
  QString root_, staticHost_, maker_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Whole listings as the directory serves them today.

TEST(ListingParserTest, RealisticListingsGiveTheirResultLines) {
  // Pairs a fixture name with the complete result line expected from it.
  struct Case {
    const char* fixture;
    QString line;
  };
  // The field order these lines show is: name, phone, mobile, street, postcode, city, activity,
  // listing link, then fax as the tenth field and the image as the twelfth. Blanks next to a value
  // are kept exactly as they were matched.
  const Case cases[] = {
      // Name heading on its own line, activity in its own span, "Voir le plan"
      // directly after the city, number after "Tél : ".
      {"plombier",
       QString::fromUtf8(R"("Plomberie Caron"," 04 94 35 12 80","","16 avenue Edith Cavell ","83400",)"
                         R"(" Hyères ","Plombier","https://www.pagesjaunes.fr/pros/50803883","","","","")")},
      // Heading on the same line as the link (the name keeps the <h3> tag and
      // its quotes, doubled), "&amp;" in the name, a comma before the
      // postcode, the marketing notice between "Tél :" and the number.
      {"restaurant",
       QString::fromUtf8(R"("<h3 class=""truncate-2-lines"">Pasta & Basta","01 42 96 00 11","",)"
                         R"("12 rue de la Paix, ","75002"," Paris ","Restaurant italien",)"
                         R"("https://www.pagesjaunes.fr/pros/08401421","","","","")")},
      // Every field: the second activity span ("class == text" pair) replaces
      // the first, mobile, fax and the logo from the static host.
      {"chauffagiste",
       QString::fromUtf8(R"("Climat'Est Génie Climatique"," 03 88 10 20 30","06 12 34 56 78",)"
                         R"("Zone Artisanale, 8 rue de l'Industrie ","67400"," Illkirch-Graffenstaden ",)"
                         R"("Climatisation","https://www.pagesjaunes.fr/pros/53127788","","03 88 22 33 44","",)"
                         R"("http://static.pagesjaunes.fr/media/logos/climat_est_67.gif")")},
  };
  // SCOPED_TRACE names the fixture in any failure, because every case shares one assertion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    auto entry = Parse(ListingEntry(c.fixture));
    // The whole line is compared at once, so quoting, doubled quotes and kept blanks all count.
    EXPECT_EQ(entry->ResultLine(), c.line);
  }
}

// Whole listings as the directory writes its result pages now: a no-break
// space before the city, the activity on a line of its own in its span, a
// badge and an opening-hours link whose classes mention "activity", coded
// name links, the phone block hidden on some listings.
TEST(ListingParserTest, PresentLayoutListingsGiveTheirResultLines) {
  struct Case {
    const char* fixture;
    QString line;
  };
  const Case cases[] = {
      // Plain name link, a one-line badge, comma before the postcode.
      {"present-bistrot",
       QString::fromUtf8(R"("Le Bistrot d'Hélène & Cie"," 01 48 78 12 90","","12 rue Lafayette, ","75009",)"
                         R"(" Paris ","restaurants","https://www.pagesjaunes.fr/pros/05827391","","","","")")},
      // Coded name link, a badge on lines of its own, the marketing notice,
      // mobile and fax.
      {"present-plombier",
       QString::fromUtf8(R"("Dépann'Eau Lefèvre","04 78 61 20 35","06 71 14 02 88","48 bis avenue Jean Jaurès ",)"
                         R"("69007"," Lyon ","plombiers","https://www.pagesjaunes.fr/pros/12036547","",)"
                         R"("04 78 61 20 36","","")")},
      // Hidden phone block, an activity over two lines, a mobile.
      {"present-serrurier",
       QString::fromUtf8(R"("Serrurerie Noël"," 02 38 53 07 71","07 82 40 19 63","3 place de l'Église, ","45000",)"
                         R"(" Orléans ","serruriers, dépannage de portes","https://www.pagesjaunes.fr/pros/69172004",)"
                         R"("","","","")")},
      // Hidden phone block with the notice, coded name link, a fax.
      {"present-coiffeur",
       QString::fromUtf8(R"("L'Atelier de Zoé","04 42 26 93 10","","7 allée des Écoles ","13100",)"
                         R"(" Aix-en-Provence ","coiffeurs","https://www.pagesjaunes.fr/pros/40418853","",)"
                         R"("04 42 26 93 11","","")")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Each present-layout fixture must keep the page's no-break space in its plain text. If it did
    // not, the case would not test how the parser handles that space.
    const QString text = ListingEntry(c.fixture);
    // The fixtures hold what the page gives: the no-break space in the
    // plain text, the entity in the markup.
    EXPECT_TRUE(text.left(text.indexOf(u'<')).contains(QChar(0xA0)));
    // The parse has to turn that U+00A0 into an ordinary blank, as the expected lines show ("
    // Paris", " Lyon").
    auto entry = Parse(text);
    EXPECT_EQ(entry->ResultLine(), c.line);
  }
}

// After the parse, fFullEntry holds a tag-free copy of the entry followed by the original text. In
// it, each value the parser took is replaced by a marker such as <Phone_2> or <addr>.
TEST(ListingParserTest, ParsingMarksTheValuesItTookInTheEntry) {
  auto entry = Parse(ListingEntry("chauffagiste"));
  // The name and activity lines stay as text, while the address, phone, mobile and fax become
  // markers in the order they appear.
  const QString full = entry->fFullEntry();
  // The tag-free copy comes first, then the entry as it was given.
  EXPECT_TRUE(full.startsWith(QString::fromUtf8("Climat'Est Génie Climatique\nChauffagiste Climatisation\n<addr>\n"
                                                "<Phone_2>\n<MOBILE>\n<fax>")));
  for (const char* marker : {"<Phone_2>", "<ACTIVITIES>", "<MOBILE>", "<fax>", "<img>", "<addr>"})
    EXPECT_TRUE(full.contains(QLatin1String(marker))) << marker;
  // The activity span's text is replaced in the markup copy, although the tag-free copy at the
  // start still shows it.
  EXPECT_FALSE(full.contains(QLatin1String("Chauffagiste</span>")));
}

// ---------------------------------------------------------------------------
// The parser's steps one by one.

TEST(ListingParserTest, MissingListingGivesTwelveEmptyFields) {
  // Both the literal "nullnull" and a null QString give the empty line and an empty name. Neither
  // input stops the parse.
  for (const QString& text : {QStringLiteral("nullnull"), QString()}) {
    auto entry = Parse(text);
    EXPECT_EQ(entry->ResultLine(), kEmptyLine);
    EXPECT_EQ(entry->fNameOnly(), "");
  }
}

TEST(ListingParserTest, PhoneForms) {
  struct Case {
    const char* name;
    QString entry;
    QString phone;
  };
  // The number starts right after "Tél :" and keeps a leading blank if one is there. It stops at
  // the first character that is not a number character, so "+33 (0)…" ends before the parenthesis.
  // The label must match exactly, accent included.
  const Case cases[] = {
      {"blanks after the colon belong to the number", QString::fromUtf8("Tél : 01 23 45 67 89"),
       " 01 23 45 67 89"},
      {"international form", QString::fromUtf8("Tél :+33 (0)1 23 45 67 89"), "+33 "},
      {"notice taken out by the first form",
       QString::fromUtf8("Tél :Opposé aux opérations de marketing 01 23 45 67 89"), "01 23 45 67 89"},
      // The second form wins whenever "Tél :" is directly followed by a blank,
      // even when only that blank is a number character.
      {"second form overrides with the blank",
       QString::fromUtf8("Tél : Opposé aux opérations de marketing 01 23 45 67 89"), " "},
      {"second form takes a later plain number",
       QString::fromUtf8("Tél :Opposé aux opérations de marketing 01 23 45 67 89\nTél : 04 11 22 33 44"),
       " 04 11 22 33 44"},
      {"no number after the label", QString::fromUtf8("Tél :sur demande"), ""},
      {"label written differently", "Tel : 01 23 45 67 89", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = Parse(c.entry);
    EXPECT_EQ(entry->fPhone(), c.phone);
  }
  // The text the first form matched is marked in both copies of the entry.
  auto entry = Parse(QString::fromUtf8("Tél : 01 23 45 67 89"));
  // The whole input was the matched phone, so both copies shrink to the marker: the tag-free copy
  // gives "<Phone_2>" and the original gives "<Phone_2>" again.
  EXPECT_EQ(entry->fFullEntry(), "<Phone_2><Phone_2>");
}

TEST(ListingParserTest, AddressForms) {
  struct Case {
    const char* name;
    QString entry;
    QString street, zip, city;
  };
  // A five-digit postcode has to sit between the street and the city on one line. The street keeps
  // its trailing comma and blank, and the city keeps its leading blank. The city ends at '<' or at
  // an exactly cased "Voir le plan". &nbsp; counts as a separator, so no blanks are kept next to
  // it.
  const Case cases[] = {
      {"comma and blanks stay with street and city", "12 rue de la Paix, 75001 Paris", "12 rue de la Paix, ",
       "75001", " Paris"},
      {"Voir le plan cut from the city", "12 rue de la Paix 75001 Paris Voir le plan", "12 rue de la Paix ",
       "75001", " Paris "},
      {"Voir le plan glued to the city", "12 rue de la Paix 75001 ParisVoir le plan", "12 rue de la Paix ",
       "75001", " Paris"},
      {"the cut compares the exact case", "1 place Bellecour 69002 Lyon voir le plan", "1 place Bellecour ",
       "69002", " Lyon voir le plan"},
      {"&nbsp; around the postcode", "<p>5 quai Rambaud,&nbsp;69002&nbsp;Lyon</p>", "5 quai Rambaud", "69002",
       "Lyon"},
      {"city ends at a tag", "<a>7 rue Sainte-Catherine 33000 Bordeaux</a>", "7 rue Sainte-Catherine ", "33000",
       " Bordeaux"},
      {"accents, apostrophe and hyphen in the city",
       QString::fromUtf8("3 chemin des Prés 73700 Bourg-Saint-Maurice d'en Haut"), QString::fromUtf8("3 chemin des Prés "),
       "73700", " Bourg-Saint-Maurice d'en Haut"},
      {"caseless city letters", QString::fromUtf8("2 RUE HAUTE 67000 STRASBOURG ÉCOLE"), "2 RUE HAUTE ", "67000",
       QString::fromUtf8(" STRASBOURG ÉCOLE")},
      {"street and postcode on different lines", "12 rue de la Paix\n75001 Paris", "", "", ""},
      {"four digits are no postcode", "12 rue de la Paix 7500 Paris", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = Parse(c.entry);
    EXPECT_EQ(entry->fStreet(), c.street);
    EXPECT_EQ(entry->fZIP(), c.zip);
    EXPECT_EQ(entry->fCity(), c.city);
  }
}

TEST(ListingParserTest, NameForms) {
  struct Case {
    const char* name;
    QString entry;
    QString nameOnly;
    QString firstField;
  };
  // fNameOnly is the raw <h3> text, with entities left as they are. The first field of the result
  // line decodes &quot;, &amp; and numeric references, leaves &nbsp; alone and doubles each double
  // quote. When a tag comes before the heading on the same line, the <h3 …> tag stays in the name.
  const Case cases[] = {
      {"heading alone on its line", "<div>\n<h3 class=\"x\">Le Fournil</h3>\n</div>", "Le Fournil",
       "\"Le Fournil\""},
      {"tags before the heading on the same line", "<a href=\"/pros/1\"><h3>Le Fournil</h3></a>",
       "<h3>Le Fournil", "\"<h3>Le Fournil\""},
      {"double quote in the value is doubled", "<a href=\"/pros/1\">\n<h3>Le \"Petit\" Zinc</h3>",
       "Le \"Petit\" Zinc", "\"Le \"\"Petit\"\" Zinc\""},
      {"&quot; decoded, then doubled", "<h3 id=\"n\">Le &quot;Petit&quot; Zinc</h3>",
       "Le &quot;Petit&quot; Zinc", "\"Le \"\"Petit\"\" Zinc\""},
      {"&amp; decoded, &nbsp; kept", "<h3 id=\"n\">Chez&nbsp;Paul &amp; Fils</h3>", "Chez&nbsp;Paul &amp; Fils",
       "\"Chez&nbsp;Paul & Fils\""},
      {"numeric references decoded", "<h3 id=\"n\">Caf&#233; &#128512;</h3>", "Caf&#233; &#128512;",
       QString::fromUtf16(u"\"Caf\u00e9 \U0001F600\"")},
      {"a decoded line break does not break the line", "<h3 id=\"n\">A&#13;&#10;B</h3>", "A&#13;&#10;B",
       "\"AB\""},
      {"no closing heading", "<h3>Le Fournil", "", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = Parse(c.entry);
    EXPECT_EQ(entry->fNameOnly(), c.nameOnly);
    // Compares the first field together with the comma that follows it, so the first field has to
    // end exactly where the expected one does.
    EXPECT_EQ(entry->ResultLine().left(c.firstField.size() + 1), c.firstField + ",");
    // The result line must hold no CR and no LF, whatever the name decoded to.
    EXPECT_EQ(entry->ResultLine().count(u'\n') + entry->ResultLine().count(u'\r'), 0);
  }
}

// A numeric reference to any character that ends a line (the line breaks
// of the patterns: CR, LF, VT, FF, NEL, the line and the paragraph
// separators) decodes to nothing in the result line, which stays one line
// of the results memo; the other characters of the value stay.
TEST(ListingParserTest, DecodedLineBreaksOfEveryKindDoNotBreakTheLine) {
  // CR, LF, VT, FF, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR, as UTF-16 code units.
  const char16_t breaks[] = {0x0D, 0x0A, 0x0B, 0x0C, 0x85, 0x2028, 0x2029};
  for (const char16_t lineBreak : breaks) {
    // Decimal numeric reference; for example, 0x2028 gives "&#8232;".
    const QString reference = QStringLiteral("&#%1;").arg(int(lineBreak));
    SCOPED_TRACE(reference.toStdString());
    auto entry = Parse(QStringLiteral("<h3 id=\"n\">A") + reference + QStringLiteral("B</h3>"));
    const QString line = entry->ResultLine();
    // The reference between A and B vanishes, so the first field is "AB" followed by its comma.
    EXPECT_EQ(line.left(5), QStringLiteral("\"AB\","));
    for (const char16_t c : breaks) EXPECT_FALSE(line.contains(QChar(c))) << int(c);
    // The memo is used to check that the line stays a single line. Clear() makes the count that
    // follows cover only the added line.
    TMemo memo(nullptr);
    memo.Lines()->Clear();
    memo.Lines()->Add(line);
    // One line in the memo means no character in the result line made TStrings split it.
    EXPECT_EQ(memo.Lines()->Count(), 1);
    EXPECT_EQ(memo.Lines()->Strings(0), line);
  }
}

TEST(ListingParserTest, ActivityForms) {
  struct Case {
    const char* name;
    QString entry;
    QString activity;
  };
  // The bi-activity span gives the activity. A later class/text pair whose class holds "activity"
  // replaces it, and the pair's text may sit on its own line between the tags. A pair without
  // "activity" in its class gives nothing.
  const Case cases[] = {
      {"activity span", "<span class=\"bi-activity\">Boulanger</span>", "Boulanger"},
      {"class == text pair wins over the span",
       "<span class=\"bi-activity\">Boulanger</span>\n<span class=\"activity-more\">Traiteur</span>", "Traiteur"},
      {"pair over three lines", "<div class=\"activity-label\">\nPrimeur\n</span>", "Primeur"},
      {"pair without activity in its class", "<span class=\"tag\">Fromager</span>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(c.entry)->fActividad(), c.activity);
  }
}

TEST(ListingParserTest, GetCategoryReadsClassTextPairs) {
  struct Case {
    QString entry;
    QString category;
  };
  // GetCategory matches case-insensitively. "activity" must be followed by more class text, so
  // "main-activity" fails. Only one line-break character is allowed on each side of the text, so
  // CRLF fails while LF passes. In the sixth case the match runs from the loose word "activity" to
  // the later pair, which gives "y".
  const Case cases[] = {
      {"<span class=\"activity-main\">Boulangerie</span>", "Boulangerie"},
      {"<SPAN CLASS=\"ACTIVITY-MAIN\">Pain</SPAN>", "Pain"},
      // "activity" must be followed by something before " == ".
      {"<span class=\"main-activity\">Pain</span>", ""},
      {"<div class=\"activity-x\">\r\nPain\r\n</span>", ""},  // one break character each side at most
      {"<div class=\"activity-x\">\nPain\n</span>", "Pain"},
      {"<span class=\"note\">4,5</span> activity <span class=\"x\">y</span>", "y"},
      {"<span class=\"note\">4,5</span>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    TFrancePJEntry entry(c.entry);
    EXPECT_EQ(entry.GetCategory(), c.category);
    // GetCategory alone leaves fFullEntry untouched; only the full parse writes markers into it.
    EXPECT_EQ(entry.fFullEntry(), c.entry);
  }
}

TEST(ListingParserTest, MobileFaxImageAndLink) {
  struct Case {
    const char* name;
    QString entry;
    QString mobile, fax, image, http;
  };
  // Mobile and fax follow their label, either inside a span or after the marketing notice. Images
  // are taken only when they are GIFs from the static host. A /pros/ link is prefixed with the
  // site root, keeps its case, and ends at the closing double quote or at '#'. A single-quoted
  // href is not read.
  const Case cases[] = {
      {"mobile with span", "Mobile : <span class=\"num\">06 11 22 33 44</span>", "06 11 22 33 44", "", "", ""},
      {"fax with span", "Fax : <span>04 11 22 33 44</span>", "", "04 11 22 33 44", "", ""},
      {"fax after the notice", QString::fromUtf8("Fax : Opposé aux opérations de marketing 04 11 22 33 44"), "",
       "04 11 22 33 44", "", ""},
      {"gif from the static host", "<img src=\"http://static.pagesjaunes.fr/logo/a.gif\">", "", "",
       "http://static.pagesjaunes.fr/logo/a.gif", ""},
      {"other image hosts are ignored", "<img src=\"http://example.fr/logo/a.gif\">", "", "", "", ""},
      {"listing link before quote", "<a href=\"/pros/12345678\">", "", "", "", "https://www.pagesjaunes.fr/pros/12345678"},
      {"listing link before anchor", "<a href=\"/PROS/12345678#avis\">", "", "", "",
       "https://www.pagesjaunes.fr/PROS/12345678"},
      {"link needs the double quote", "<a href='/pros/12345678'>", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = Parse(c.entry);
    EXPECT_EQ(entry->fMobile(), c.mobile);
    EXPECT_EQ(entry->fFax(), c.fax);
    EXPECT_EQ(entry->fImage(), c.image);
    EXPECT_EQ(entry->fHTTP(), c.http);
  }
}

TEST(ListingParserTest, NoBreakSpacesAreBlanks) {
  const QString nbsp(QChar(0xA0));
  struct Case {
    const char* name;
    QString entry;
    QString phone, street, zip, city;
  };
  // Each no-break space counts as a blank, and a blank followed by one becomes a single blank:
  // "75009 " plus U+00A0 plus "Paris" gives " Paris", not "  Paris". Inside the city it turns into
  // a blank, and the &nbsp; entity is read as before.
  const Case cases[] = {
      {"blank and no-break space before the city are one blank", "12 rue Lafayette, 75009 " + nbsp + "Paris", "",
       "12 rue Lafayette, ", "75009", " Paris"},
      {"no-break space alone before the city", "12 rue Lafayette 75009" + nbsp + "Paris", "", "12 rue Lafayette ",
       "75009", " Paris"},
      {"no-break space before the postcode", "12 rue Lafayette," + nbsp + "75009 Paris", "", "12 rue Lafayette, ",
       "75009", " Paris"},
      {"inside the city", "5 quai Rambaud 69002 Lyon" + nbsp + "Confluence", "", "5 quai Rambaud ", "69002",
       " Lyon Confluence"},
      {"after the phone label", QString::fromUtf8("Tél :") + nbsp + "01 23 45 67 89", " 01 23 45 67 89", "", "", ""},
      // The entity is markup: the address pattern has always read it.
      {"the entity stays as it is", "<p>5 quai Rambaud,&nbsp;69002&nbsp;Lyon</p>", "", "5 quai Rambaud", "69002",
       "Lyon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = Parse(c.entry);
    EXPECT_EQ(entry->fPhone(), c.phone);
    EXPECT_EQ(entry->fStreet(), c.street);
    EXPECT_EQ(entry->fZIP(), c.zip);
    EXPECT_EQ(entry->fCity(), c.city);
    // Whatever the case, no U+00A0 reaches the result line.
    EXPECT_FALSE(entry->ResultLine().contains(QChar(0xA0)));
  }
}

TEST(ListingParserTest, ActivityOfThePresentLayout) {
  // The present layout's activity span, with its text indented on a line of its own. The
  // opening-hours link that follows it also has "activity" in its class.
  const QString unit = "<span class=\"bi-activity-unit small\">\n            restaurants\n        \n</span>";
  const QString hours =
      "<a class=\"bi-activity-hours pj-lb pj-link\" href=\"#\" title=\"Voir les horaires\">\n"
      "        <span class=\"icon icon-horloge\"></span>\n        <span class=\"value\">Ouvert</span>\n</a>";
  struct Case {
    const char* name;
    QString entry;
    QString activity;
  };
  // The bi-activity-unit span's text is trimmed, and each run of line breaks and indentation
  // inside it becomes one blank. An empty span keeps what the earlier steps found. A class that
  // does not start with bi-activity-unit leaves the earlier pair result, untrimmed "  fleuristes".
  // A div of that class gives its inner bi-activity span.
  const Case cases[] = {
      {"text on a line of its own", unit, "restaurants"},
      {"not the opening-hours link after it", unit + "\n" + hours, "restaurants"},
      {"not a one-line badge before it",
       "<span class=\"bi-activity-badge\">MEILLEURES NOTES</span>\n" + unit + "\n" + hours, "restaurants"},
      {"not a badge on lines of its own before it",
       "<span class=\"bi-activity-badge\">\n      MEILLEURES NOTES\n    </span>\n" + unit, "restaurants"},
      {"lines and indentation inside become single blanks",
       "<span class=\"bi-activity-unit small\">\n   plomberie,\n\t  chauffage \r\n</span>", "plomberie, chauffage"},
      {"other attributes around the class",
       "<span id=\"a1\" class=\"bi-activity-unit\" data-x=\"1\">\n  fleuristes\n</span>", "fleuristes"},
      {"on one line", "<span class=\"bi-activity-unit\">fleuristes</span>", "fleuristes"},
      // What the steps before found stays when the span has no text, or
      // when the class does not start with bi-activity-unit.
      {"empty span", "<span class=\"bi-activity\">Boulanger</span>\n<span class=\"bi-activity-unit\"></span>",
       "Boulanger"},
      {"class that only holds the name", "<span class=\"x bi-activity-unit\">\n  fleuristes\n</span>",
       "  fleuristes"},
      {"a div of that class (the 2022 layout)",
       "<div class=\"bi-activity-unit small\">\n  <span class=\"bi-activity\">Plombier</span>\n</div>", "Plombier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(c.entry)->fActividad(), c.activity);
  }
  // Before the span was read the opening-hours link gave a piece of markup.
  TFrancePJEntry entry(unit + "\n" + hours);
  // GetCategory on its own still returns a piece of the hours link's markup. The unit-span step of
  // the full parse is what replaces that value with "restaurants".
  EXPECT_TRUE(entry.GetCategory().contains(QLatin1String("<span class=\"icon icon-horloge\">")));
}

TEST(ListingParserTest, PhoneOfAHiddenPhoneBlock) {
  struct Case {
    const char* name;
    QString entry;
    QString phone;
  };
  // In the hidden phone block, the label and the number are in separate spans. The number is read
  // from the next span's text, keeping a leading blank unless the notice comes between them.
  const QString label = QString::fromUtf8("<span class=\"num-label\">Tél :</span>");
  const QString number = "\n        <span class=\"coord-numero noTrad\">\n          01 42 96 00 11\n        </span>";
  const QString notice = QString::fromUtf8("<span class=\"bi-opposition\">Opposé aux opérations de marketing </span>");
  const Case cases[] = {
      // The plain text has no "Tél :"; the number takes the form the plain
      // text gives it when the block shows.
      {"label and number on lines of their own", "Afficher le N\u00b0\n" + label + number, " 01 42 96 00 11"},
      {"with the marketing notice", label + notice + number, "01 42 96 00 11"},
      {"international number", label + "\n  <span>\n    +33 1 42 96 00 11\n  </span>", " +33 1 42 96 00 11"},
      {"dotted number", label + "\n  <span>\n    01.42.96.00.11\n  </span>", " 01.42.96.00.11"},
      {"no number after the label", label + "\n  <span>\n    sur demande\n  </span>", ""},
      // A number in the plain text wins; markup is not read then.
      {"plain text first", QString::fromUtf8("Tél : 04 11 22 33 44\n") + label + number, " 04 11 22 33 44"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = Parse(c.entry);
    EXPECT_EQ(entry->fPhone(), c.phone);
  }
  // The number read is marked, so the address does not read it again.
  auto entry = Parse(label + "\n  <span>\n    0175001 23\n  </span>");
  EXPECT_EQ(entry->fPhone(), " 0175001 23");
  EXPECT_EQ(entry->fZIP(), "");
  EXPECT_TRUE(entry->fFullEntry().contains(QLatin1String("<Phone_2>")));
}

TEST(ListingParserTest, ListingLinkFromTheAnchorWhenTheNameLinkIsCoded) {
  // In this layout the name link's href is "#" and its real address is Base64 in data-pjlb. The
  // listing link is built instead from the digits after "epj-" in the anchor span's id.
  const QString coded =
      "<span id=\"epj-12036547\" class=\"ancre\"></span>\n"
      "<a class=\"bi-denomination pj-lb pj-link\" href=\"#\" data-pjlb=\"{&quot;url&quot;:&quot;"
      "L3Byb3MvZGV0YWlsP2NvZGVfZXRhYmxpc3NlbWVudD0xMjAzNjU0NyZvcmlnaW5lPXJlc3VsdGF0cw==&quot;,&quot;ucod&quot;:"
      "&quot;b64u8&quot;}\">\n<h3 class=\"truncate-2-lines\">Dupré</h3>\n</a>";
  struct Case {
    const char* name;
    QString entry;
    QString http;
  };
  // A plain /pros/ href wins over the anchor. Without an anchor, or with an anchor that has no
  // digits, the link stays empty.
  const Case cases[] = {
      {"coded name link", coded, "https://www.pagesjaunes.fr/pros/12036547"},
      {"a plain link wins over the anchor",
       "<span id=\"epj-11111111\" class=\"ancre\"></span>\n<a href=\"/pros/22222222\">", "https://www.pagesjaunes.fr/pros/22222222"},
      {"no anchor, no link", "<a href=\"#\" data-pjlb=\"x\"><h3>Dupré</h3></a>", ""},
      {"anchor without digits", "<span id=\"epj-\"></span>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(c.entry)->fHTTP(), c.http);
  }
}

TEST(ListingParserTest, EmptyResultLine) {
  // IsEmptyResultLine needs an exact match with kEmptyLine. An extra quote, a missing field or an
  // empty string all give false.
  EXPECT_TRUE(IsEmptyResultLine(kEmptyLine));
  EXPECT_TRUE(IsEmptyResultLine(Parse("nullnull")->ResultLine()));
  EXPECT_FALSE(IsEmptyResultLine(Parse("<h3 id=\"n\">Le Fournil</h3>")->ResultLine()));
  EXPECT_FALSE(IsEmptyResultLine(R"("","","","","","","","","","","",""")"));
  EXPECT_FALSE(IsEmptyResultLine(R"("","","","","","","","","","","")"));
  EXPECT_FALSE(IsEmptyResultLine(QString()));
}

TEST(ListingParserTest, MarkedValuesAreNotReadAgainAsAddress) {
  // Without the marker the phone's "75001 " run would look like a postcode.
  auto entry = Parse(QString::fromUtf8("Tél : 0175001 23 \n"));
  EXPECT_EQ(entry->fPhone(), " 0175001 23 ");
  EXPECT_EQ(entry->fZIP(), "");
}

TEST(ListingParserTest, ListingLinkFieldIsYPlistingFollowedByHttp) {
  TFrancePJEntry entry("<a href=\"/pros/4242\">");
  // fYPlisting has to be set before the parse. The eighth field of the result line is fYPlisting
  // followed directly by fHTTP.
  entry.SetfYPlisting("yp:");
  entry.ExecutePagesJaunes();
  EXPECT_EQ(entry.ResultLine(), R"("","","","","","","","yp:https://www.pagesjaunes.fr/pros/4242","","","","")");
}

TEST(ListingParserTest, SiteAddressesComeFromSiteHosts) {
  HostsGuard guard;
  // The trailing slash of the root is dropped, and DirectoryHost is the root without its scheme.
  // Listing links, logo matching and decoded next-page links all follow these globals, which the
  // guard restores.
  SetDirectoryRoot("http://127.0.0.1:8080/");
  SetDirectoryStaticHost("127.0.0.1:8081");
  EXPECT_EQ(DirectoryRoot(), "http://127.0.0.1:8080");
  EXPECT_EQ(DirectoryHost(), "127.0.0.1:8080");
  auto entry = Parse("<a href=\"/pros/7\"><img src=\"http://127.0.0.1:8081/i/logo.gif\">");
  EXPECT_EQ(entry->fHTTP(), "http://127.0.0.1:8080/pros/7");
  EXPECT_EQ(entry->fImage(), "http://127.0.0.1:8081/i/logo.gif");
  EXPECT_EQ(DecodeNextPageLink("L3Byb3MvZGV0YWlsP2NvZGU9MTIzNDU2Nzg="), "http://127.0.0.1:8080/pros/detail?code=12345678");
}

// ---------------------------------------------------------------------------
// Text routines of the unit.

TEST(ListingParserTest, StripHtmlTags) {
  struct Case {
    QString text;
    QString expected;
  };
  // StripHtmlTags drops script and style elements with everything inside them, case-insensitively.
  // A style block ends only at </style>. It also drops comments and tags that span lines. A '<'
  // followed by a blank or a digit is left alone, and parser markers such as <Phone_2> are removed
  // like tags.
  const Case cases[] = {
      {"<b>bold</b> text", "bold text"},
      {"a<script type=\"text/javascript\">if (a < b) x = '<b>';</script>b", "ab"},
      {"<STYLE>p { color: red }</STYLE>x", "x"},
      {"<style>a</script>b</style>c", "c"},
      {"a<!-- <b>c</b> -->d", "ad"},
      {"a<!--\nline\n-->b", "ab"},
      {"<p\nclass=\"x\">t</p>", "t"},
      {"<br/>x<img src=\"a.png\" />", "x"},
      {"1 < 2 > 0 <3", "1 < 2 > 0 <3"},
      {"<Phone_2> goes too", " goes too"},
      {"no tags", "no tags"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripHtmlTags(c.text), c.expected) << c.text.toStdString();
}

TEST(ListingParserTest, DecodeNextPageLink) {
  struct Case {
    QString text;
    QString expected;
  };
  // The Base64 run is taken from the url value, with or without quotes and padding. It is decoded
  // as UTF-8 and appended to the site root. "null", an empty string and too short a run give an
  // empty string.
  const QString root = "https://www.pagesjaunes.fr";
  const Case cases[] = {
      // As the capture loop passes it: the attribute text without its quotes.
      {"{url:L2FubnVhaXJlL2NoZXJjaGVybGVzcHJvcz9xdW9pcXVpPXBsb21iaWVyJm91PXBhcmlzLTc1JnBhZ2U9Mg==,ucod:b64u8}",
       root + "/annuaire/chercherlespros?quoiqui=plombier&ou=paris-75&page=2"},
      // With quotes, UTF-8 text and a "/" inside the Base64 run.
      {R"({"url":"L2FubnVhaXJlL2NoZXJjaGVybGVzcHJvcz9xdW9pcXVpPWdhcmFnZSZvdT1wbG/Dq3JtZWwtNTYmcGFnZT0y","ucod":"b64u8"})",
       root + QString::fromUtf8("/annuaire/chercherlespros?quoiqui=garage&ou=ploërmel-56&page=2")},
      // Padding left out.
      {"L3Byb3MvZGV0YWlsP2NvZGVfZXRhYmxpc3NlbWVudD0wODQwMTQyMSZwYWdlPTI",
       root + "/pros/detail?code_etablissement=08401421&page=2"},
      {"null", ""},
      {"", ""},
      {"{url:c2hvcnQ=,ucod:b64u8}", ""},  // shorter than 20 characters
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeNextPageLink(c.text), c.expected) << c.text.toStdString();
}

TEST(ListingParserTest, RemoveLineBreaks) {
  // Only CR and LF are removed. U+2028 and tab stay, unlike in the result line, which drops all
  // seven line-ending characters.
  EXPECT_EQ(RemoveLineBreaks("a\r\nb\nc\rd"), "abcd");
  EXPECT_EQ(RemoveLineBreaks(QString::fromUtf16(u"a\u2028b\tc")), QString::fromUtf16(u"a\u2028b\tc"));
  EXPECT_EQ(RemoveLineBreaks(""), "");
}

TEST(ListingParserTest, StripHouseNumber) {
  struct Case {
    QString text;
    QString expected;
  };
  // Drops everything up to and including the first run of a whitespace character followed by a
  // blank, then stops at the end of the line. "12 rue" has only one blank, so it comes back
  // unchanged.
  const Case cases[] = {
      {"12  rue de la Paix", "rue de la Paix"},
      {"12\t rue de la Paix", "rue de la Paix"},
      {"12 rue de la Paix", "12 rue de la Paix"},  // needs a second blank
      {QString::fromUtf8("rue sans numéro"), QString::fromUtf8("rue sans numéro")},
      {"Bat 3  rue X\nsuite", "rue X"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripHouseNumber(c.text), c.expected) << c.text.toStdString();
}

// ---------------------------------------------------------------------------
// The other entry operations.

TEST(ListingParserTest, GetAddress) {
  // Each of the three labels, "T&eacute;l.", "Fax" and "Mobile", is followed by a tag that holds
  // its number. The listing URL is cut at '#'. Everything after "siteweb:" to the end, trailing
  // blank included, becomes fHTTP.
  const QString text =
      "T&eacute;l.<span class=\"n\">01 02 03 04 05</span>\nFax<b>01 99 88 77 66</b>\n"
      "Mobile<i>06 10 20 30 40</i>\nhttp://www.pagesjaunes.fr/pros/123456#avis\nsiteweb:http://www.example.fr ";
  {
    TFrancePJEntry entry(text);
    entry.GetAddress();
    EXPECT_EQ(entry.fPhone(), "01 02 03 04 05");
    EXPECT_EQ(entry.fFax(), "01 99 88 77 66");
    EXPECT_EQ(entry.fMobile(), "06 10 20 30 40");
    EXPECT_EQ(entry.fYPlisting(), "http://www.pagesjaunes.fr/pros/123456");
    EXPECT_EQ(entry.fHTTP(), "http://www.example.fr ");
  }
  {
    // A known phone leaves phone, fax and mobile alone.
    TFrancePJEntry entry(text);
    // When a phone is already set, GetAddress skips phone, fax and mobile, but it still reads the
    // listing URL.
    entry.SetfPhone("given");
    entry.GetAddress();
    EXPECT_EQ(entry.fPhone(), "given");
    EXPECT_EQ(entry.fFax(), "");
    EXPECT_EQ(entry.fMobile(), "");
    EXPECT_EQ(entry.fYPlisting(), "http://www.pagesjaunes.fr/pros/123456");
  }
  {
    TFrancePJEntry entry("nothing here");
    entry.GetAddress();
    // The concatenation is empty only if all five fields are empty.
    EXPECT_EQ(entry.fPhone() + entry.fFax() + entry.fMobile() + entry.fYPlisting() + entry.fHTTP(), "");
  }
}

TEST(ListingParserTest, FormatEntryResult) {
  // FormatEntryResult writes eight CRLF-ended lines: name, street, "postcode - city", province,
  // then T:, F:, H: and E: with their values. Activity and mobile are left out.
  TFrancePJEntry entry("");
  entry.SetfNameOnly("Le Fournil");
  entry.SetfStreet("3 rue Haute");
  entry.SetfZIP("67000");
  entry.SetfCity("Strasbourg");
  entry.SetfProvincia("Bas-Rhin");
  entry.SetfPhone("03 88 00 00 01");
  entry.SetfFax("03 88 00 00 02");
  entry.SetfHTTP("https://www.pagesjaunes.fr/pros/1");
  entry.SetfEmail("contact@fournil.example");
  entry.FormatEntryResult();
  EXPECT_EQ(entry.fFormatEntryResult(),
            "Le Fournil\r\n3 rue Haute\r\n67000 - Strasbourg\r\nBas-Rhin\r\nT: 03 88 00 00 01\r\n"
            "F: 03 88 00 00 02\r\nH: https://www.pagesjaunes.fr/pros/1\r\nE: contact@fournil.example\r\n");

  TKestrelEntry empty("x");
  empty.FormatEntryResult();
  // With no values set, only the fixed labels and separators remain, and fFullEntry is untouched.
  EXPECT_EQ(empty.fFormatEntryResult(), "\r\n\r\n - \r\n\r\nT: \r\nF: \r\nH: \r\nE: \r\n");
  EXPECT_EQ(empty.fFullEntry(), "x");
}

TEST(ListingParserTest, ExecuteVariantsChangeNothing) {
  // Execute, ExecutePagesBlanches and the base Execute called through a TKestrelEntry reference
  // fill nothing, so ResultLine stays empty; only ExecutePagesJaunes builds it. ClassName still
  // reports the dynamic class.
  TFrancePJEntry entry("<h3 id=\"n\">Le Fournil</h3>");
  entry.Execute();
  entry.ExecutePagesBlanches();
  static_cast<TKestrelEntry&>(entry).Execute();
  EXPECT_EQ(entry.fFullEntry(), "<h3 id=\"n\">Le Fournil</h3>");
  EXPECT_EQ(entry.fNameOnly(), "");
  EXPECT_EQ(entry.ResultLine(), "");
  EXPECT_EQ(entry.ClassName(), "TFrancePJEntry");
}

TEST(ListingParserTest, FieldsArePublishedProperties) {
  auto entry = Parse(ListingEntry("chauffagiste"));
  QStringList names;
  // GetPropList lists the 27 published string properties in declaration order, each of kind
  // tkUString.
  for (const TPropInfo* prop : GetPropList(entry.get())) {
    EXPECT_EQ(prop->Kind(), tkUString) << prop->Name().toStdString();
    names << prop->Name();
  }
  EXPECT_EQ(names, (QStringList{"fFullEntry", "fNameOnly", "fFullNameANDAddress", "fStreet", "fZIP", "fCity",
                                "fPhone", "fActividad", "fActiv2", "fFax", "fHTTP", "fEmail", "fProvincia",
                                "fProvince", "fLongitude", "fdescription", "fLatitude", "fYPlisting",
                                "fFormatEntryResult", "fMobile", "fPhone2", "fImage", "fSlogan", "fRegion",
                                "ResultLine", "fInnerText", "fInnerHTML"}));
  EXPECT_EQ(GetStrProp(entry.get(), "fMobile"), "06 12 34 56 78");
  // The property name lookup ignores case, since "fcity" finds fCity.
  EXPECT_EQ(GetStrProp(entry.get(), "fcity"), " Illkirch-Graffenstaden ");
  // SetStrProp writes through to the same field that the getter reads.
  SetStrProp(entry.get(), "fNameOnly", "Climat Est");
  EXPECT_EQ(entry->fNameOnly(), "Climat Est");
  EXPECT_FALSE(IsPublishedProp(entry.get(), "fAddress"));
  // The class found by name is the same registered ClassInfo as the one for the type.
  EXPECT_EQ(GetClass("TFrancePJEntry"), ClassInfo<TFrancePJEntry>());
}
