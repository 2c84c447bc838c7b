// The memo drop-down with AutoDrop and the detail drop-down's open list on a
// real X display (Xvfb with openbox), driven with real X input at a
// person's pace: a click on the memo's edit while another control holds the
// focus opens the memo and it stays open; a typed line is kept when the
// memo closes by Alt+Up, F4 or a click outside. Letters typed into the
// detail drop-down's open list (opened by Alt+Down and by its button) move
// the list's selection as one type-ahead text until the half-second reset,
// never type into the edit; after a pause past the reset a letter starts a
// fresh search; Enter takes the item. A small form of its own
// (memodetailform/) reports where everything is. Screenshots of each step
// under <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <functional>

#include "tests/desktop/DesktopSupport.h"

using namespace desktoptest;

namespace {

// The gaps between two keys of a person (100 to 300 ms), taken in turn.
constexpr int kPersonGapsMs[] = {160, 240, 120, 290, 200, 140, 260};
// A pause past the type-ahead's half-second reset.
constexpr int kPastTheTypeAheadReset = 900;
// How long an opened pop-up must stay open to count as open (its final
// state rather than its first change: several state reports long).
constexpr int kMemoStaysOpenMs = 1200;

class MemoDetailDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = MemoDetailFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_MEMO_DETAIL_STATE");
    start.Title = QStringLiteral("Memo and detail test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) {
      return RectOf(Of(s, "memo").value(QStringLiteral("rect"))).isValid() &&
             RectOf(Of(s, "detail").value(QStringLiteral("rect"))).isValid();
    };
    StartForm(start);
  }
  std::string FailureDetails() override { return QJsonDocument(State()).toJson().toStdString(); }

  static QJsonObject Of(const QJsonObject& State, const QString& Name) { return State.value(Name).toObject(); }
  static QJsonObject Of(const QJsonObject& State, const char* Name) { return Of(State, QLatin1String(Name)); }
  static bool Flag(const QJsonObject& State, const QString& Name, const char* Key) {
    return Of(State, Name).value(QLatin1String(Key)).toBool();
  }
  static QString Text(const QJsonObject& State, const QString& Name) {
    return Of(State, Name).value(QStringLiteral("text")).toString();
  }
  static QStringList Lines(const QJsonObject& State, const QString& Name) {
    QStringList lines;
    for (const QJsonValue& v : Of(State, Name).value(QStringLiteral("lines")).toArray()) lines << v.toString();
    return lines;
  }
  std::string Report(const QString& Name) {
    return QJsonDocument(Of(State(), Name)).toJson(QJsonDocument::Compact).toStdString();
  }
  // The next gap of a person's pace.
  int Pace() { return kPersonGapsMs[FPace++ % std::size(kPersonGapsMs)]; }
  // Each key of Keys (xdotool names, blank-separated) on its own, a
  // person's gap after each.
  bool KeysAtPace(const QString& Keys) {
    for (const QString& key : Keys.split(u' ', Qt::SkipEmptyParts)) {
      if (!Display->Keys(key)) return false;
      QThread::msleep(Pace());
    }
    return true;
  }
  // Text typed a character at a time at a person's pace (one xdotool run:
  // the gaps are the display's own, not a process start's).
  bool TypeAtPace(const QString& Text) {
    return Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(Pace()), Text});
  }
  // A person's click: pressed, held a little, released.
  bool HeldClick(QPoint Screen, int HoldMs = 140) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(Screen.x()), QString::number(Screen.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                         QString::number(HoldMs / 1000.0, 'f', 3), QStringLiteral("mouseup"), QStringLiteral("1")});
  }
  // The state passes Check now and at every report for Ms after.
  bool Stays(const std::function<bool(const QJsonObject&)>& Check, int Ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
      if (Form.state() != QProcess::Running || !Check(State())) return false;
      QThread::msleep(40);
    }
    return Check(State());
  }
  // A click on the plain edit: it takes the focus (and a pop-up open
  // elsewhere closes).
  void FocusOther() {
    const QRect other = RectOf(Of(State(), "other").value(QStringLiteral("rect")));
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(Display->Click(other.center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Flag(s, QStringLiteral("other"), "focused"); }))
        << "the plain edit did not take the focus";
  }

 private:
  size_t FPace = 0;
};

// ---------------------------------------------------------------------------
// The memo drop-down with AutoDrop

// How a person's click reaches the memo's edit, and how the memo closes
// keeping its lines.
struct TMemoRound {
  const char* Name;
  bool Held;          // pressed, held, released (else xdotool's own click)
  const char* Keys;   // keys at the pace after the memo opened, before the typing
  const char* Typed;  // the line typed
  const char* Close;  // "alt+Up", "F4", or "" for a click on the plain edit
  QStringList Lines;  // the memo's lines after the close
};

class MemoAutoDropDesktop : public MemoDetailDesktop {
 protected:
  void Walk(const QString& Name, bool EditorEnabled) {
    ASSERT_EQ(Flag(State(), Name, "editorEnabled"), EditorEnabled);
    const TMemoRound rounds[] = {
        {"click", false, "", "Oslo fjord", "alt+Up", {u"Oslo fjord"_qs}},
        {"held-click", true, "ctrl+End Return", "Bergen", "", {u"Oslo fjord"_qs, u"Bergen"_qs}},
        {"click-again", false, "ctrl+End Return", "Tromso", "F4", {u"Oslo fjord"_qs, u"Bergen"_qs, u"Tromso"_qs}},
    };
    for (const TMemoRound& round : rounds) {
      SCOPED_TRACE(round.Name);
      ASSERT_NO_FATAL_FAILURE(FocusOther());
      ASSERT_FALSE(Flag(State(), Name, "droppedDown"));
      const int changes = Of(State(), Name).value(QStringLiteral("memoChanges")).toInt();
      const QRect edit = RectOf(Of(State(), Name).value(QStringLiteral("rect")));
      ASSERT_TRUE(edit.isValid());
      const QPoint at(edit.left() + 30, edit.center().y());
      ASSERT_TRUE(round.Held ? HeldClick(at) : Display->Click(at));
      // Open with the memo focused, and still so a while later.
      auto open = [&Name](const QJsonObject& s) {
        return Flag(s, Name, "droppedDown") && Flag(s, Name, "memoFocused") &&
               RectOf(Of(s, Name).value(QStringLiteral("popup"))).isValid();
      };
      ASSERT_TRUE(WaitFor(open)) << "the click did not open the memo: " << Report(Name);
      EXPECT_TRUE(Stays(open, kMemoStaysOpenMs)) << "the memo did not stay open: " << Report(Name);
      const QImage opened = Shot((QStringLiteral("opened-by-") + QLatin1String(round.Name)).toUtf8().constData());
      ASSERT_TRUE(Flag(State(), Name, "droppedDown")) << "closed after the click";
      // The pop-up shows below the edit.
      const QRect popup = RectOf(Of(State(), Name).value(QStringLiteral("popup")));
      EXPECT_GE(popup.top(), edit.bottom());
      EXPECT_TRUE(QRect(QPoint(0, 0), opened.size()).contains(popup));

      ASSERT_TRUE(KeysAtPace(QString::fromLatin1(round.Keys)));
      ASSERT_TRUE(TypeAtPace(QString::fromLatin1(round.Typed)));
      ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Lines(s, Name) == round.Lines; }))
          << "lines while typing: " << Report(Name);
      EXPECT_TRUE(Flag(State(), Name, "droppedDown")) << "the memo closed while typing";
      Shot((QStringLiteral("typed-") + QString::fromLatin1(round.Typed).toLower().replace(u' ', u'-'))
               .toUtf8()
               .constData());

      // The usual close, keeping the lines.
      const QString close = QString::fromLatin1(round.Close);
      if (close.isEmpty()) {
        const QRect other = RectOf(Of(State(), "other").value(QStringLiteral("rect")));
        ASSERT_TRUE(Display->Click(other.center()));
      } else {
        ASSERT_TRUE(Display->Keys(close));
      }
      ASSERT_TRUE(WaitFor([&Name](const QJsonObject& s) { return !Flag(s, Name, "droppedDown"); }))
          << "the memo did not close by " << (close.isEmpty() ? "a click outside" : round.Close);
      // The closed state stays (no opening again behind it).
      EXPECT_TRUE(Stays([&Name](const QJsonObject& s) { return !Flag(s, Name, "droppedDown"); }, 600))
          << "the memo opened again after its close: " << Report(Name);
      const QString summary = round.Lines.front() + (!EditorEnabled && round.Lines.size() > 1 ? u"..."_qs : QString());
      EXPECT_TRUE(WaitFor([&](const QJsonObject& s) { return Text(s, Name) == summary; }))
          << "the edit shows \"" << Text(State(), Name).toStdString() << "\", want \"" << summary.toStdString() << "\"";
      EXPECT_EQ(Lines(State(), Name), round.Lines);
      // One change told per character or line typed, none more at the close.
      const int told = Of(State(), Name).value(QStringLiteral("memoChanges")).toInt() - changes;
      const int written = int(qstrlen(round.Typed)) + (QString::fromLatin1(round.Keys).contains(u"Return"_qs) ? 1 : 0);
      EXPECT_EQ(told, written) << "OnMemoChange told " << told << " times for " << written << " writes";
      Shot(
          (QStringLiteral("closed-by-") + (close.isEmpty() ? u"click-outside"_qs : close.toLower().replace(u'+', u'-')))
              .toUtf8()
              .constData());
    }
  }
};

}  // namespace

TEST_F(MemoAutoDropDesktop, AClickOnTheMemoEditOpensItAndTheTypedLinesStay) { Walk(u"memo"_qs, true); }

TEST_F(MemoAutoDropDesktop, AClickOnTheLockedMemoEditOpensItAndTheTypedLinesStay) { Walk(u"memoLocked"_qs, false); }

// ---------------------------------------------------------------------------
// The detail drop-down's open list under typed letters

namespace {

const QStringList kDetailColours = {u"Black"_qs, u"Blue"_qs,   u"Brown"_qs, u"Green"_qs,  u"Grey"_qs,
                                    u"Olive"_qs, u"Orange"_qs, u"Red"_qs,   u"Silver"_qs, u"White"_qs};

// The list's lookup of a type-ahead text: from the selected item (the
// first when none is) to the last, the first caption beginning with Text
// that is not the selected item; else, when that search did not start at
// the first item, from the first, the selected one included; else the
// selection stays.
int DetailLookup(const QString& Text, int Selected) {
  const int n = int(kDetailColours.size());
  const int start = Selected >= 0 && Selected < n ? Selected : 0;
  for (int i = start; i < n; ++i)
    if (i != Selected && kDetailColours[i].toUpper().startsWith(Text.toUpper())) return i;
  if (start > 0)
    for (int i = 0; i < n; ++i)
      if (kDetailColours[i].toUpper().startsWith(Text.toUpper())) return i;
  return Selected;
}

// A run of letters typed within the half-second of its first, after a
// pause past the reset, and the item a person means by it.
struct TLetters {
  const char* Letters;
  const char* Means;
};

// How the list is opened.
struct TListOpening {
  const char* Name;
  bool ByButton;
};

class DetailListDesktop : public MemoDetailDesktop {
 protected:
  // The open list's item Index lies in the part of the list the pop-up
  // shows, drawn as the selected one (the selection's gold ground over
  // most of its row).
  void ExpectShownSelected(const QImage& Shot, const QString& Name, int Index) {
    const QJsonObject d = Of(State(), Name);
    const QRect view = RectOf(d.value(QStringLiteral("listView")));
    const QRect item = RectOf(d.value(QStringLiteral("items")).toObject().value(kDetailColours.value(Index)));
    ASSERT_TRUE(view.isValid() && item.isValid()) << QJsonDocument(d).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_TRUE(item.top() >= view.top() && item.bottom() <= view.bottom())
        << kDetailColours.value(Index).toStdString() << " at rows " << item.top() << ".." << item.bottom()
        << " lies outside the shown rows " << view.top() << ".." << view.bottom() << " of the list";
    const QRect shown = item.intersected(view);
    const int gold = shown.isEmpty()
                         ? 0
                         : probe::Count(
                               Shot, [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 140 && qBlue(c) < 130; }, shown);
    EXPECT_GT(gold, item.width() * item.height() / 3)
        << kDetailColours.value(Index).toStdString() << " is not drawn selected where the list shows it";
  }

  void Walk(const QString& Name, bool EditorEnabled) {
    ASSERT_EQ(Flag(State(), Name, "editorEnabled"), EditorEnabled);
    // Each opening with its runs of letters; the last run's item is taken
    // by Enter.
    struct TRound {
      TListOpening Opening;
      std::vector<TLetters> Runs;
    };
    const TRound rounds[] = {
        {{"alt-down", false}, {{"br", "Brown"}, {"or", "Orange"}}},
        {{"button", true}, {{"si", "Silver"}, {"g", "Green"}, {"wh", "White"}}},
    };
    // The focus to the drop-down by a click on its edit (a click of a
    // drop-down without editor may open its list: closed again by Escape).
    const QRect edit = RectOf(Of(State(), Name).value(QStringLiteral("rect")));
    ASSERT_TRUE(edit.isValid());
    ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
    ASSERT_TRUE(
        WaitFor([&Name](const QJsonObject& s) { return Flag(s, Name, "focused") || Flag(s, Name, "droppedDown"); }));
    if (Flag(State(), Name, "droppedDown")) {
      ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
      ASSERT_TRUE(WaitFor([&Name](const QJsonObject& s) { return !Flag(s, Name, "droppedDown"); }));
    }
    ASSERT_TRUE(WaitFor([&Name](const QJsonObject& s) { return Flag(s, Name, "focused"); }));
    for (const TRound& round : rounds) {
      SCOPED_TRACE(round.Opening.Name);
      const int startIndex = Of(State(), Name).value(QStringLiteral("itemIndex")).toInt();
      const QString startText = Text(State(), Name);
      const int selectsBefore = int(Of(State(), Name).value(QStringLiteral("selects")).toArray().size());
      if (round.Opening.ByButton) {
        const QRect button = RectOf(Of(State(), Name).value(QStringLiteral("button")));
        ASSERT_TRUE(button.isValid());
        ASSERT_TRUE(Display->Click(button.center()));
      } else {
        ASSERT_TRUE(Display->Keys(QStringLiteral("alt+Down")));
      }
      auto listOn = [&Name](int Index) {
        return [&Name, Index](const QJsonObject& s) {
          return Flag(s, Name, "droppedDown") && !Of(s, Name).value(QStringLiteral("items")).toObject().isEmpty() &&
                 Of(s, Name).value(QStringLiteral("listIndex")).toInt(-9) == Index;
        };
      };
      ASSERT_TRUE(WaitFor(listOn(startIndex)))
          << "the list did not open on item " << startIndex << ": " << Report(Name);
      EXPECT_TRUE(Stays(listOn(startIndex), 500)) << "the list did not stay open: " << Report(Name);
      const QImage opened =
          Shot((QStringLiteral("list-opened-by-") + QLatin1String(round.Opening.Name)).toUtf8().constData());
      if (startIndex >= 0) ExpectShownSelected(opened, Name, startIndex);

      int at = startIndex;
      QList<int> told;  // the items OnSelect should have told of, in order
      QString shownText = startText;
      for (const TLetters& run : round.Runs) {
        SCOPED_TRACE(run.Letters);
        // Past the reset of the run before: the run is a search of its own.
        QThread::msleep(kPastTheTypeAheadReset);
        const QString letters = QString::fromLatin1(run.Letters);
        QString lookup;
        for (QChar c : letters) {
          lookup += c;
          const int next = DetailLookup(lookup, at);
          if (next != at) {
            told << next;
            shownText = kDetailColours[next];
          }
          at = next;
        }
        ASSERT_EQ(kDetailColours.value(at), QLatin1String(run.Means)) << "the walk's own lookup of " << run.Letters;
        // The run in one xdotool call, its letters a person's gap apart
        // (well within the half-second).
        QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(Pace())};
        for (QChar c : letters) args << QString(c);
        ASSERT_TRUE(Display->XDo(args));
        const int want = at;
        const bool went = WaitFor(listOn(want));
        // The final state: still there once the reset has come.
        const bool stayed = went && Stays(listOn(want), 600);
        const QImage shot = Shot((QStringLiteral("typed-") + letters).toUtf8().constData());
        ExpectShownSelected(shot, Name, want);
        EXPECT_TRUE(went && stayed) << "after \"" << run.Letters << "\" the list selects "
                                    << Of(State(), Name).value(QStringLiteral("listIndex")).toInt(-9) << ", want "
                                    << want << " (" << run.Means << "): " << Report(Name);
        // The letters selected an item; they are not in the edit's text.
        EXPECT_EQ(Text(State(), Name), shownText) << "the edit's text after \"" << run.Letters << "\"";
      }
      ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
      const QString picked = kDetailColours.value(at);
      ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
        return !Flag(s, Name, "droppedDown") && Of(s, Name).value(QStringLiteral("itemIndex")).toInt() == at &&
               Text(s, Name) == picked;
      })) << "Enter did not take "
          << picked.toStdString() << ": " << Report(Name);
      EXPECT_TRUE(
          Stays([&](const QJsonObject& s) { return !Flag(s, Name, "droppedDown") && Text(s, Name) == picked; }, 600))
          << Report(Name);
      Shot((QStringLiteral("picked-") + picked.toLower()).toUtf8().constData());
      // OnSelect told once for each item the list went to, none more at
      // the pick.
      const QJsonArray selects = Of(State(), Name).value(QStringLiteral("selects")).toArray();
      QList<int> heard;
      for (int i = selectsBefore; i < selects.size(); ++i) heard << selects.at(i).toInt();
      EXPECT_EQ(heard, told) << "OnSelect told of the items " << Report(Name);
    }
  }
};

}  // namespace

TEST_F(DetailListDesktop, LettersInTheOpenDetailListSelectAndNeverTypeIntoTheEdit) { Walk(u"detail"_qs, true); }

TEST_F(DetailListDesktop, LettersInTheOpenLockedDetailListSelectAnItem) { Walk(u"detailLocked"_qs, false); }
