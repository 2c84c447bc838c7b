// The drag-and-drop framework: the source data object and its enumerator
// as tables, the effect choice, the drop source's answers, the drop
// target's sorting of drops by format, fed through synthesized Qt drag
// events on a widget, and damaged data from other programs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "foundation/ksgdd.h"
#include "platform/win32/Messages.h"

namespace {

// Builds the format request the data objects expect. The defaults ask for the content aspect on a
// global-memory block, the only pairing the table below shows being served, so passing another
// aspect or medium tests a refusal.
tagFORMATETC Fe(Word f, DWORD aspect = DVASPECT_CONTENT, DWORD tymed = TYMED_HGLOBAL) {
  tagFORMATETC fe;
  fe.cfFormat = f;
  fe.dwAspect = aspect;
  fe.tymed = tymed;
  return fe;
}

// Holds the global rich-text switch for one scope and always turns it off at the end, so a case or
// failed expectation never leaves rich text enabled for later cases or tests. Constructing it with
// false still calls EnableRTFDragDrop(false).
struct RtfSwitch {
  explicit RtfSwitch(bool On) { EnableRTFDragDrop(On); }
  ~RtfSwitch() { EnableRTFDragDrop(false); }
};

// Each test that uses ksgdd's format ids calls RegisterDropFormats first, since a test may run on
// its own.
TEST(DragDropSource, QueryGetDataTable) {
  ksgdd::RegisterDropFormats();
  TMemoryStream ms;
  ms.Write("abc", 3);
  // Three sources: text with rich text and no column or stream, a column drag (empty text, column
  // 3), and cells carrying a three-byte stream.
  TSourceDataObject text("hello", nullptr, -1, "{\\rtf1 x}");
  TSourceDataObject col("", nullptr, 3, "");
  TSourceDataObject cells("t", &ms, -1, "");
  struct Case {
    const char* Name;
    TSourceDataObject* Obj;
    tagFORMATETC Format;
    bool Rtf;
    HRESULT Expected;
  };
  // Each case says which object, which request and which switch state, and whether QueryGetData
  // accepts it. GetData must agree with QueryGetData on every row.
  const std::vector<Case> cases = {
      {"text as CF_TEXT", &text, Fe(CF_TEXT), false, S_OK},
      {"text as CF_UNICODETEXT", &text, Fe(CF_UNICODETEXT), false, S_OK},
      {"rich text with the switch off", &text, Fe(ksgdd::CF_RTF), false, DV_E_FORMATETC},
      {"rich text with the switch on", &text, Fe(ksgdd::CF_RTF), true, S_OK},
      {"another aspect", &text, Fe(CF_TEXT, 4), false, DV_E_FORMATETC},
      {"another medium", &text, Fe(CF_TEXT, DVASPECT_CONTENT, 1 | 4), false, DV_E_FORMATETC},
      {"column drag refuses text", &col, Fe(CF_UNICODETEXT), false, DV_E_FORMATETC},
      {"column drag gives its column", &col, Fe(ksgdd::CF_GRIDCOL), false, S_OK},
      {"no column without one", &text, Fe(ksgdd::CF_GRIDCOL), false, DV_E_FORMATETC},
      {"cells with a stream", &cells, Fe(ksgdd::CF_GRIDCELLS), false, S_OK},
      {"no cells without a stream", &text, Fe(ksgdd::CF_GRIDCELLS), false, DV_E_FORMATETC},
  };
  for (const Case& c : cases) {
    RtfSwitch sw(c.Rtf);
    EXPECT_EQ(c.Obj->QueryGetData(c.Format), c.Expected) << c.Name;
    tagSTGMEDIUM m;
    // 77 is a medium value no case uses, so after a refused GetData the check below proves GetData
    // reset the medium to TYMED_NULL rather than leaving it untouched.
    m.tymed = 77;
    EXPECT_EQ(c.Obj->GetData(c.Format, m) == S_OK, c.Expected == S_OK) << c.Name;
    if (c.Expected != S_OK) EXPECT_EQ(m.tymed, TYMED_NULL) << c.Name;
  }
  tagSTGMEDIUM here;
  // The parts the source does not serve: GetDataHere is refused, EnumDAdvise clears its out
  // pointer (primed non-null with &ms so the clearing shows), and enumerating formats for setting
  // is not implemented and leaves the pointer null.
  EXPECT_EQ(text.GetDataHere(Fe(CF_TEXT), here), DV_E_FORMATETC);
  void* adv = &ms;
  EXPECT_EQ(text.EnumDAdvise(&adv), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(adv, nullptr);
  std::shared_ptr<IEnumFORMATETC> e;
  EXPECT_EQ(text.EnumFormatEtc(DATADIR_SET, e), E_NOTIMPL);
  EXPECT_EQ(e, nullptr);
}

// Shows the exact bytes of each block. "Zoë" as CF_TEXT is one byte per character plus a
// terminator, giving Z, o, 0xEB, NUL; as CF_UNICODETEXT it is three UTF-16 units plus a two-byte
// terminator, giving 8 bytes.
TEST(DragDropSource, BlockLayouts) {
  ksgdd::RegisterDropFormats();
  TMemoryStream ms;
  ms.Write("STREAM", 6);
  TSourceDataObject obj("Zoë", &ms, 7, "");
  tagSTGMEDIUM m;
  ASSERT_EQ(obj.GetData(Fe(CF_TEXT), m), S_OK);
  EXPECT_EQ(m.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(m.hGlobal, QByteArray("Zo\xEB\0", 4));
  ASSERT_EQ(obj.GetData(Fe(CF_UNICODETEXT), m), S_OK);
  EXPECT_EQ(m.hGlobal.size(), 8);
  EXPECT_EQ(m.hGlobal.right(2), QByteArray(2, '\0'));
  ASSERT_EQ(obj.GetData(Fe(ksgdd::CF_GRIDCELLS), m), S_OK);
  // Cells are an eight-byte prefix whose low bytes hold the stream length (6, little-endian)
  // followed by the stream itself, so 8 + 6 = 14 bytes.
  EXPECT_EQ(m.hGlobal, QByteArray("\x06\0\0\0\0\0\0\0STREAM", 14));
  ASSERT_EQ(obj.GetData(Fe(ksgdd::CF_GRIDCOL), m), S_OK);
  // A column is a four-byte little-endian index, here 7.
  EXPECT_EQ(m.hGlobal, QByteArray("\x07\0\0\0", 4));
  RtfSwitch sw(true);
  TSourceDataObject empty("x", nullptr, -1, "");
  ASSERT_EQ(empty.GetData(Fe(ksgdd::CF_RTF), m), S_OK);
  // With the switch on, empty rich text still yields a block: just the terminator.
  EXPECT_EQ(m.hGlobal, QByteArray(1, '\0'));  // one byte for an empty rich text
}

TEST(DragDropSource, EnumeratorListsAndSteps) {
  ksgdd::RegisterDropFormats();
  // The two flags add the column and cells formats. plain lists text, Unicode text and rich text
  // (three entries); full lists five, the column before the cells.
  TSourceEnumFormatEtc plain(false, false), full(true, true);
  tagFORMATETC out[8];
  ULONG got = 0;
  // Asking for more than remain gives what there is and S_FALSE, with the count of 3 reported
  // through got.
  EXPECT_EQ(plain.Next(8, out, &got), S_FALSE);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(out[0].cfFormat, CF_TEXT);
  EXPECT_EQ(out[1].cfFormat, CF_UNICODETEXT);
  EXPECT_EQ(out[2].cfFormat, ksgdd::CF_RTF);
  EXPECT_EQ(out[2].lindex, -1);
  // Exactly five asked and five given gives S_OK; the next call at the end gives S_FALSE, and a
  // null count pointer is accepted.
  EXPECT_EQ(full.Next(5, out, &got), S_OK);
  EXPECT_EQ(out[3].cfFormat, ksgdd::CF_GRIDCOL);
  EXPECT_EQ(out[4].cfFormat, ksgdd::CF_GRIDCELLS);
  EXPECT_EQ(full.Next(1, out, nullptr), S_FALSE);
  full.Reset();
  // After Reset, Skip(4) leaves the position on the fifth entry. The clone starts at that
  // position, so its first Next returns CF_GRIDCELLS while full stays at 4.
  EXPECT_EQ(full.Skip(4), S_OK);
  std::shared_ptr<IEnumFORMATETC> clone;
  ASSERT_EQ(full.Clone(clone), S_OK);
  EXPECT_EQ(clone->Next(1, out, &got), S_OK);
  EXPECT_EQ(out[0].cfFormat, ksgdd::CF_GRIDCELLS);
  // From 4, skipping 3 would pass the end of five entries: the position stops at 5 and S_FALSE
  // reports the short skip.
  EXPECT_EQ(full.Skip(3), S_FALSE);  // clamps at the end
  EXPECT_EQ(full.FIndex, 5);
}

TEST(DragDropSource, EffectChoiceAndSourceAnswers) {
  struct E {
    DWORD Keys, Allowed, Expected;
  };
  // No keys with both effects allowed gives move, Ctrl gives copy, and with only one effect
  // allowed that effect is chosen whatever the keys.
  for (const E& e : std::vector<E>{{0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
                                   {MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
                                   {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
                                   {MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_MOVE}})
    EXPECT_EQ(ChooseDropEffect(e.Keys, e.Allowed), e.Expected) << e.Keys << " " << e.Allowed;

  // Counts the hooks the base class calls so the answers below can be checked against them.
  struct Src : TKSGDropSource {
    int Stops = 0, Queries = 0;
    std::vector<DWORD> Effects;
    void DragDropStop() override { ++Stops; }
    void QueryDrag() override { ++Queries; }
    void CurrentEffect(DWORD e) override { Effects.push_back(e); }
  } s;
  // Escape pressed cancels, no button held drops, and the left button still held continues. Both
  // cancel and drop call DragDropStop (2), while every call runs QueryDrag (3).
  EXPECT_EQ(s.QueryContinueDrag(true, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(s.QueryContinueDrag(false, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(s.QueryContinueDrag(false, MK_LBUTTON), S_OK);
  EXPECT_EQ(s.Stops, 2);
  EXPECT_EQ(s.Queries, 3);
  // A refused effect sets FNoAccept and a later accepted one clears it. Every effect, refused or
  // not, reaches CurrentEffect in order.
  EXPECT_EQ(s.GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_TRUE(s.FNoAccept);
  s.GiveFeedback(DROPEFFECT_MOVE);
  EXPECT_FALSE(s.FNoAccept);
  EXPECT_EQ(s.Effects, (std::vector<DWORD>{DROPEFFECT_NONE, DROPEFFECT_MOVE}));
}

TEST(DragDropSource, BeginTextDragCancelsWhenTheLastFeedbackRefused) {
  auto src = std::make_shared<TKSGDropSource>();
  QByteArray seen;
  // Stands in for the system drag loop. The handler reads the Unicode text, reports a refusal as
  // the last feedback, then claims a move drop. BeginTextDrag must turn that into
  // DRAGDROP_S_CANCEL because of FNoAccept.
  auto old = SetDoDragDropHandler(
      [&](std::shared_ptr<IDataObject> obj, std::shared_ptr<TKSGDropSource> s, DWORD, DWORD& effect) {
        tagSTGMEDIUM m;
        obj->GetData(Fe(CF_UNICODETEXT), m);
        seen = m.hGlobal;
        s->GiveFeedback(DROPEFFECT_NONE);
        effect = DROPEFFECT_MOVE;
        return DRAGDROP_S_DROP;
      });
  DWORD effect = 0;
  EXPECT_EQ(BeginTextDrag(src, "ab", "", effect, DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr), DRAGDROP_S_CANCEL);
  // "ab" in UTF-16 is a\0b\0, followed by the two-byte terminator.
  EXPECT_EQ(seen, QByteArray("a\0b\0\0\0", 6));
  SetDoDragDropHandler([](auto, auto, DWORD, DWORD& effect) {
    effect = DROPEFFECT_COPY;
    return DRAGDROP_S_DROP;
  });
  // The same source still carries the refusal from the previous drag, so it is cleared by hand
  // before the column drag.
  src->FNoAccept = false;
  EXPECT_EQ(BeginColumnDrag(src, 2, DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // Restores the previous handler so later tests do not run through this one.
  SetDoDragDropHandler(old);
}

// ---------------------------------------------------------------------------
// Drop target through synthesized Qt drag events

struct RecordingTarget : TKSGDropTarget {
  // Each handler appends one line, so the log shows which handlers ran and in what order.
  std::vector<QString> Log;
  // Makes DropText report that the text was not taken.
  bool RefuseText = false;
  bool DropText(TPoint, const QString& s) override {
    Log.push_back("text:" + s);
    return !RefuseText;
  }
  void DropStream(TPoint, TMemoryStream* st) override { Log.push_back("stream:" + QString::number(st->Size())); }
  void DropCol(TPoint, int c) override { Log.push_back("col:" + QString::number(c)); }
  void DropRTF(TPoint, const QString& s) override { Log.push_back("rtf:" + s); }
  void DropFiles(TPoint, TStrings* f) override {
    Log.push_back("files:" + f->Strings(0) + "|" + QString::number(f->Count()));
  }
  void DropFileContents(TPoint) override { Log.push_back("contents"); }
  void DropURL(TPoint, const QString& s) override { Log.push_back("url:" + s); }
  // Records each point and leaves Allow as the caller set it.
  void DragMouseMove(TPoint pt, bool& Allow, TDropFormats) override { Moves.push_back(pt); }
  void DragMouseEnter() override { Log.push_back("enter"); }
  void DragMouseLeave() override { Log.push_back("leave"); }
  std::vector<TPoint> Moves;
};

struct DragRun {
  Qt::DropAction EnterAction = Qt::IgnoreAction, MoveAction = Qt::IgnoreAction, DropAction = Qt::IgnoreAction;
  bool EnterAccepted = false, DropAccepted = false;
};

// Sends enter, move and drop at one local point, offering copy, move and link. A move that was not
// accepted is recorded as IgnoreAction, and the drop carries no button, as at a real release.
DragRun RunDrag(QWidget& W, QMimeData* Data, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
  DragRun run;
  const QPointF at(10, 12);
  const Qt::DropActions acts = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at.toPoint(), acts, Data, Qt::LeftButton, Mods);
  QApplication::sendEvent(&W, &enter);
  run.EnterAccepted = enter.isAccepted();
  run.EnterAction = enter.dropAction();
  QDragMoveEvent move(at.toPoint(), acts, Data, Qt::LeftButton, Mods);
  QApplication::sendEvent(&W, &move);
  run.MoveAction = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
  QDropEvent drop(at, acts, Data, Qt::NoButton, Mods);
  QApplication::sendEvent(&W, &drop);
  run.DropAccepted = drop.isAccepted();
  run.DropAction = drop.dropAction();
  return run;
}

TEST(DragDropTarget, DropsReachTheirHandlers) {
  QWidget w;
  w.resize(100, 100);
  auto target = std::make_shared<RecordingTarget>();
  // Registration switches the widget's acceptDrops on, and revoking at the end switches it off.
  ASSERT_TRUE(RegisterDragDrop(&w, target));
  EXPECT_TRUE(w.acceptDrops());

  {  // text: moved by default, copied with Ctrl
    QMimeData d;
    d.setText("a\tb");
    DragRun r = RunDrag(w, &d);
    EXPECT_TRUE(r.EnterAccepted);
    EXPECT_EQ(r.MoveAction, Qt::MoveAction);
    EXPECT_EQ(r.DropAction, Qt::MoveAction);
    // A drop logs no "leave". Enter then the one text handler is the whole sequence.
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter", "text:a\tb"}));
    // The point is in screen coordinates.
    ASSERT_EQ(target->Moves.size(), 1u);
    const QPoint g = w.mapToGlobal(QPoint(10, 12));
    // The target gets the move point mapped to screen coordinates, not the widget's (10, 12).
    EXPECT_EQ(target->Moves[0], TPoint(g.x(), g.y()));
    target->Log.clear();
    r = RunDrag(w, &d, Qt::ControlModifier);
    EXPECT_EQ(r.DropAction, Qt::CopyAction);
    target->Log.clear();
  }
  {  // grid cells with text beside them: only the stream
    QMimeData d;
    d.setText("t");
    d.setData(ksgdd::GridCellsMimeType(), "0123456789");
    RunDrag(w, &d);
    // When cells and text are both offered, only the cells handler runs, with the 10-byte payload.
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter", "stream:10"}));
    target->Log.clear();
  }
  {  // a file list, never taken for a URL nor for text
    QMimeData d;
    d.setText("/tmp/a b.csv\n/tmp/c.xlsx");
    d.setUrls({QUrl::fromLocalFile("/tmp/a b.csv"), QUrl::fromLocalFile("/tmp/c.xlsx")});
    const DragRun r = RunDrag(w, &d);
    EXPECT_NE(r.DropAction, Qt::LinkAction);
    // The files handler gets the first path and the count of 2. Neither the URL nor the text
    // handler runs, even though both kinds of data are present.
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter", "files:/tmp/a b.csv|2"}));
    target->Log.clear();
  }
  {  // a URL: linked, whatever keys are held
    QMimeData d;
    d.setUrls({QUrl("https://example.org/x")});
    // Ctrl would choose copy for text, but a URL is linked at enter and at drop.
    const DragRun r = RunDrag(w, &d, Qt::ControlModifier);
    EXPECT_EQ(r.EnterAction, Qt::LinkAction);
    EXPECT_EQ(r.DropAction, Qt::LinkAction);
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter", "url:https://example.org/x"}));
    target->Log.clear();
  }
  {  // rich text only while the switch is on
    QMimeData d;
    d.setData("text/rtf", "{\\rtf1 hi}");
    d.setText("hi");
    RunDrag(w, &d);
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter", "text:hi"}));
    target->Log.clear();
    RtfSwitch sw(true);
    RunDrag(w, &d);
    // With the switch on, the rich text wins over the plain text beside it. The switch goes off
    // again when the block ends.
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter", "rtf:{\\rtf1 hi}"}));
    target->Log.clear();
  }
  {  // a column, accepted only by a target that takes columns
    QMimeData d;
    d.setData(ksgdd::GridColumnMimeType(), QByteArray("\x05\0\0\0", 4));
    DragRun r = RunDrag(w, &d);
    // The enter handler runs before the format is judged, so "enter" is logged even though the
    // drag is refused.
    EXPECT_FALSE(r.EnterAccepted);
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter"}));
    target->Log.clear();
    target->FAcceptCols = true;
    r = RunDrag(w, &d);
    EXPECT_EQ(target->Log, (std::vector<QString>{"enter", "col:5"}));
    target->Log.clear();
  }
  {  // a refused text drop reports no effect
    target->RefuseText = true;
    QMimeData d;
    d.setText("no");
    const DragRun r = RunDrag(w, &d);
    // Refused text means the drop event is not accepted.
    EXPECT_FALSE(r.DropAccepted);
    target->RefuseText = false;
    target->Log.clear();
  }
  RevokeDragDrop(&w);
  EXPECT_FALSE(w.acceptDrops());
}

TEST(DragDropTarget, TextOnlyIntoATargetThatTakesNoTextRunsNoHandler) {
  QWidget w;
  auto target = std::make_shared<RecordingTarget>();
  target->FAcceptText = false;
  RegisterDragDrop(&w, target);
  QMimeData d;
  d.setText("x");
  DWORD effect = DROPEFFECT_COPY;
  // Drives the target's own entry points directly, without Qt events. The effect must be cleared
  // at enter, over and drop, and only the enter hook runs.
  target->DragEnter(QtDataObject(&d), 0, TPoint(), effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  target->DragOver(0, TPoint(), effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  target->Drop(QtDataObject(&d), 0, TPoint(), effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(target->Log, (std::vector<QString>{"enter"}));
}

// A data object from another program that gives no enumerator, or damaged
// blocks: the target answers with no effect and nothing escapes.
struct BrokenObject : IDataObject {
  // Serves one format, handing Block over as it is whatever its contents, so the target's own
  // checks are all that stand between bad data and a handler.
  QByteArray Block;
  Word Format = 0;
  bool NoEnum = false;
  HRESULT GetData(const tagFORMATETC& fe, tagSTGMEDIUM& m) override {
    if (fe.cfFormat != Format) return DV_E_FORMATETC;
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = Block;
    return S_OK;
  }
  HRESULT GetDataHere(const tagFORMATETC&, tagSTGMEDIUM&) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(const tagFORMATETC& fe) override { return fe.cfFormat == Format ? S_OK : DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(const tagFORMATETC&, tagFORMATETC&) override { return E_NOTIMPL; }
  HRESULT SetData(const tagFORMATETC&, const tagSTGMEDIUM&, bool) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, std::shared_ptr<IEnumFORMATETC>& e) override {
    // NoEnum models a source that gives no format enumerator.
    if (NoEnum) return E_NOTIMPL;
    // Offers exactly Format.
    struct One : IEnumFORMATETC {
      Word F;
      int I = 0;
      explicit One(Word f) : F(f) {}
      // Gives its single format once, then S_FALSE for anything more or fewer than asked, until
      // Reset.
      HRESULT Next(ULONG c, tagFORMATETC* r, ULONG* n) override {
        ULONG k = 0;
        if (c > 0 && I == 0) {
          r[0] = Fe(F);
          I = 1;
          k = 1;
        }
        if (n) *n = k;
        return k < c ? S_FALSE : S_OK;
      }
      HRESULT Skip(ULONG) override { return S_FALSE; }
      HRESULT Reset() override {
        I = 0;
        return S_OK;
      }
      HRESULT Clone(std::shared_ptr<IEnumFORMATETC>&) override { return E_NOTIMPL; }
    };
    e = std::make_shared<One>(Format);
    return S_OK;
  }
  HRESULT DAdvise() override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(void**) override { return E_NOTIMPL; }
};

TEST(DragDropTarget, DamagedDataObjectsAreRefusedQuietly) {
  ksgdd::RegisterDropFormats();
  auto target = std::make_shared<RecordingTarget>();
  DWORD effect = DROPEFFECT_COPY;

  auto none = std::make_shared<BrokenObject>();
  none->NoEnum = true;
  // Building the format list throws on an object with no enumerator. DragEnter must catch that and
  // still return S_OK with no effect.
  EXPECT_THROW(TEnumFormats{none}, Exception);
  EXPECT_EQ(target->DragEnter(none, 0, TPoint(), effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);

  struct Damage {
    const char* Name;
    Word Format;
    QByteArray Block;
  };
  // The first four bytes of a cell block are read as its length: 0xFFFF is more than the three
  // bytes present, and all-0xFF reads as negative. A file list's first four bytes give the offset
  // of its names: 0xFF points past the 20-byte block, and 0x14 = 20 points to names that end
  // without their terminator.
  const std::vector<Damage> damages = {
      {"cells longer than the block", ksgdd::CF_GRIDCELLS, QByteArray("\xFF\xFF\x00\x00\0\0\0\0abc", 11)},
      {"cells with a negative size", ksgdd::CF_GRIDCELLS, QByteArray("\xFF\xFF\xFF\xFF\0\0\0\0abc", 11)},
      {"cells shorter than the prefix", ksgdd::CF_GRIDCELLS, QByteArray("\x01\0", 2)},
      {"file list offset past the block", Word(CF_HDROP), QByteArray("\xFF\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0", 20)},
      {"file list without a terminator", Word(CF_HDROP),
       QByteArray("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0a\0b\0", 24)},
      {"file list too short", Word(CF_HDROP), QByteArray("\x14\0", 2)},
  };
  for (const Damage& d : damages) {
    auto obj = std::make_shared<BrokenObject>();
    obj->Format = d.Format;
    obj->Block = d.Block;
    target->Log.clear();
    effect = DROPEFFECT_COPY;
    target->DragEnter(obj, 0, TPoint(), effect);
    target->Drop(obj, 0, TPoint(), effect);
    // Nothing beyond the enter hook may run for any damage. The effect is checked only for the
    // cell cases.
    for (const QString& line : target->Log) EXPECT_TRUE(line == "enter") << d.Name << ": " << line.toStdString();
    if (d.Format == ksgdd::CF_GRIDCELLS) EXPECT_EQ(effect, DROPEFFECT_NONE) << d.Name;
  }
}

// A program's drop handler may free the control the drop went to. The
// target is held through the control's registration; it stays whole until
// its own call is over (which goes on reading its state), then goes with the
// control. Every call that reaches a handler, freeing at each.
struct WidgetFreeingTarget : RecordingTarget {
  // Frees Widget once, inside the handler named by FreeIn, then records through
  // gDropTargetAliveInItsCall whether this target was still alive just after the widget went.
  QWidget* Widget = nullptr;
  QString FreeIn;  // the handler that frees the widget
  std::weak_ptr<TKSGDropTarget> Self;
  bool AliveInItsCall = false;
  void Free(const char* Where) {
    if (FreeIn != QLatin1String(Where) || Widget == nullptr) return;
    QWidget* w = Widget;
    Widget = nullptr;
    // The weak pointer and the flag's address are copied to locals before the delete, because
    // deleting the widget drops the registration that may be this object's last owner.
    const std::weak_ptr<TKSGDropTarget> self = Self;
    bool* alive = &gDropTargetAliveInItsCall;
    delete w;
    // Read through locals only: this object may be gone already.
    *alive = !self.expired();
  }
  bool DropText(TPoint pt, const QString& s) override {
    Free("DropText");
    return true;
  }
  void DropURL(TPoint, const QString&) override { Free("DropURL"); }
  void DropFiles(TPoint, TStrings*) override { Free("DropFiles"); }
  void DragMouseMove(TPoint, bool&, TDropFormats) override { Free("DragMouseMove"); }
  void DragMouseEnter() override { Free("DragMouseEnter"); }
  void DragMouseLeave() override { Free("DragMouseLeave"); }
  // Static, so the result survives this object's destruction.
  static inline bool gDropTargetAliveInItsCall = false;
};

TEST(DragDropTarget, AHandlerThatFreesTheControlLeavesTheTargetWholeUntilItsCallIsOver) {
  struct TWay {
    const char* FreeIn;
    std::function<void(QMimeData&)> Fill;
    bool Leave;  // the drag leaves instead of dropping
  };
  const TWay ways[] = {
      {"DragMouseEnter", [](QMimeData& d) { d.setText("a"); }, false},
      {"DragMouseMove", [](QMimeData& d) { d.setText("a"); }, false},
      {"DragMouseLeave", [](QMimeData& d) { d.setText("a"); }, true},
      {"DropText", [](QMimeData& d) { d.setText("a\tb"); }, false},
      {"DropURL", [](QMimeData& d) { d.setUrls({QUrl("https://example.org/x")}); }, false},
      {"DropFiles", [](QMimeData& d) { d.setUrls({QUrl::fromLocalFile("/tmp/x.csv")}); }, false},
  };
  // Each way gets a fresh widget and target. The handler named in FreeIn frees the widget.
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.FreeIn);
    auto* w = new QWidget;
    w->resize(100, 100);
    std::weak_ptr<TKSGDropTarget> weak;
    {
      auto target = std::make_shared<WidgetFreeingTarget>();
      target->Widget = w;
      target->FreeIn = QString::fromLatin1(way.FreeIn);
      target->Self = target;
      weak = target;
      ASSERT_TRUE(RegisterDragDrop(w, target));
    }  // the registration holds it now
    WidgetFreeingTarget::gDropTargetAliveInItsCall = false;
    QMimeData data;
    way.Fill(data);
    const Qt::DropActions acts = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Later events are sent only while the widget still exists, since a handler may already have
    // freed it.
    QPointer<QWidget> widget(w);
    QDragEnterEvent enter(QPoint(10, 10), acts, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (widget) {
      QDragMoveEvent move(QPoint(12, 10), acts, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
    if (widget && way.Leave) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(w, &leave);
    } else if (widget) {
      QDropEvent drop(QPointF(12, 10), acts, &data, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &drop);
    }
    EXPECT_TRUE(widget.isNull()) << "the handler ran";
    EXPECT_TRUE(WidgetFreeingTarget::gDropTargetAliveInItsCall) << "freed inside its own call";
    EXPECT_TRUE(weak.expired()) << "the target goes with its control";
    // Deleting a null pointer does nothing, so this frees the widget only if no handler did.
    delete widget.data();
  }
}

// The data a drag offers is the data at the drag's start: a drop into
// another program may ask for it after the drag's caller has returned and
// freed its stream (Qt keeps the drag's data for such late requests).
TEST(DragDropSource, TheCellsOfADragOutliveTheCallersStream) {
  ksgdd::RegisterDropFormats();
  std::shared_ptr<IDataObject> kept;
  // Keeps the data object past the end of the drag, as a late request from another program would.
  auto old = SetDoDragDropHandler(
      [&](std::shared_ptr<IDataObject> obj, std::shared_ptr<TKSGDropSource>, DWORD, DWORD& effect) {
        kept = obj;
        effect = DROPEFFECT_COPY;
        return DRAGDROP_S_DROP;
      });
  QByteArray cells;
  // 300 bytes, A to Z repeated, so the length needs two bytes of the prefix.
  for (int i = 0; i < 300; ++i) cells.append(char('A' + i % 26));
  {
    auto ms = std::make_unique<TMemoryStream>();
    ms->Write(cells.constData(), cells.size());
    DWORD effect = 0;
    BeginTextDrag(std::make_shared<TKSGDropSource>(), "t", "", effect, DROPEFFECT_COPY, ms.get());
    // Clearing the stream after the call returns shows that the object took its own copy at the
    // drag's start.
    ms->Clear();  // the caller goes on with its stream, then frees it
  }
  SetDoDragDropHandler(old);
  ASSERT_NE(kept, nullptr);
  tagSTGMEDIUM m;
  ASSERT_EQ(kept->QueryGetData(Fe(ksgdd::CF_GRIDCELLS)), S_OK);
  ASSERT_EQ(kept->GetData(Fe(ksgdd::CF_GRIDCELLS), m), S_OK);
  // 300 is 0x012C, stored little-endian in the prefix with the remaining bytes zero.
  EXPECT_EQ(m.hGlobal.left(8), QByteArray("\x2C\x01\0\0\0\0\0\0", 8));
  EXPECT_EQ(m.hGlobal.mid(8), cells);
  // And as the MIME data the drag hands to Qt.
  std::unique_ptr<QMimeData> mime(SourceMimeData(kept));
  EXPECT_EQ(mime->data(ksgdd::GridCellsMimeType()), cells);
}

}  // namespace
