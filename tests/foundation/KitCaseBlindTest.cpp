// Generated check of the foundation's case-blind comparisons over the texts
// of tests/support/CaseBlindModel.h, each typed whole and cut at every
// length, compared with the model there (each character folded on its own):
// the filter-expression matcher's conditions (a start, a part, the whole
// and one "?" per character) against every text, and the search marks put
// into a text around every occurrence of the typed text.

#include <gtest/gtest.h>

#include <functional>

#include "foundation/KitMiniHTMLText.h"
#include "foundation/KitUtils.h"
#include "tests/support/CaseBlindModel.h"
#include "tests/support/TestSupport.h"

using caseblindtest::Cuts;
using caseblindtest::Fold;
using caseblindtest::Texts;

TEST(CaseBlindFoundation, TheMatcherAndTheSearchMarksFollowTheCharactersOfTheText) {
  int checks = 0, failures = 0;
  const auto report = [&](bool Right, const std::string& What) {
    ++checks;
    if (!Right && ++failures <= 16) ADD_FAILURE() << What;
  };
  for (const QString& text : Texts()) {
    for (const QString& typed : Cuts(text)) {
      const QString f = Fold(typed);
      const struct {
        QString Condition;
        std::function<bool(const QString&)> Pass;
      } conditions[] = {
          {typed + u'*', [&](const QString& c) { return c.startsWith(f); }},
          {u'*' + typed + u'*', [&](const QString& c) { return c.contains(f); }},
          {typed, [&](const QString& c) { return c == f; }},
          {QString(typed.size(), u'?'), [&](const QString& c) { return c.size() == f.size(); }},
      };
      for (const auto& c : conditions)
        for (const QString& value : Texts()) {
          const bool got = TKitUtils::MatchStrEx(c.Condition, value, false);
          const bool want = c.Pass(Fold(value));
          report(got == want, QStringLiteral("MatchStrEx(%1, %2) answers %3")
                                  .arg(c.Condition, value, got ? u"true"_qs : u"false"_qs)
                                  .toStdString());
          const bool term = TKitUtils::MatchStr(c.Condition, value, false);
          report(term == want, QStringLiteral("MatchStr(%1, %2) answers %3")
                                   .arg(c.Condition, value, term ? u"true"_qs : u"false"_qs)
                                   .toStdString());
        }
      // The marks around every occurrence, at the text's own characters.
      for (const QString& value : Texts()) {
        const QString folded = Fold(value);
        QString want;
        qsizetype from = 0;
        for (qsizetype at = folded.indexOf(f); at >= 0; at = folded.indexOf(f, from)) {
          want += value.mid(from, at - from) + u"<HI>"_qs + value.mid(at, f.size()) + u"</HI>"_qs;
          from = at + f.size();
        }
        want += value.mid(from);
        const QString got = MarkTextInHtml(value, typed, u"hi"_qs, {});
        report(
            got == want,
            QStringLiteral("MarkTextInHtml(%1, %2) gives %3, the model %4").arg(value, typed, got, want).toStdString());
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << checks << " checks";
}
