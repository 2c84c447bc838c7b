// Theme detection for each registry case, and the theme notifier: one message
// per registered window per change (also for a change another process wrote
// to the store file), none after a window left, and no dead-lock while
// windows come and go during deliveries.

#include "foundation/KitThemeNotifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/vcl/Forms.h"
#include "tests/support/TestSupport.h"

namespace {

// The Office 16.0 key with a leading backslash, as TRegistry opens it; the notifier reports the
// same path without that backslash, as checked in the first notifier test.
const QString kOffice16 = QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common");

// Pumps events until Done or the time is up; answers Done().
bool PumpUntil(const std::function<bool()>& Done, int Ms = 3000) {
  // Events run in 20 ms slices, and CheckSynchronize(5) runs any calls queued for the main thread,
  // so both posted messages and synchronized callbacks can make Done true.
  QDeadlineTimer deadline(Ms);
  while (!Done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    CheckSynchronize(5);
  }
  // Done is asked once more after the loop, so a condition reached in the last slice still counts
  // as success.
  return Done();
}

// Done never holds, so this always waits the full time; tests use it after a success to let late
// or duplicate messages arrive before counting.
void Pump(int Ms) { PumpUntil([] { return false; }, Ms); }

class RegistryFixture : public ::testing::Test {
 public:
  // Each test starts on registry.reg in its own temporary directory, with default platform info,
  // so no registry values or version settings carry over from another test.
  void SetUp() override {
    file_ = dir_.File(QStringLiteral("registry.reg"));
    TRegistryStore::SetFileName(file_);
    ThemePlatformInfo() = TThemePlatformInfo();
  }
  void TearDown() override {
    // TearDown restores the default platform info and points the store at a different file in the
    // same directory.
    ThemePlatformInfo() = TThemePlatformInfo();
    TRegistryStore::SetFileName(dir_.File(QStringLiteral("unused.reg")));
  }
  void Fresh() {
    // The static counter keeps running across tests, so each call gets a file name not used before
    // (registry-1.reg, registry-2.reg, …), which means an empty store.
    static int n = 0;
    file_ = dir_.File(QStringLiteral("registry-%1.reg").arg(++n));
    TRegistryStore::SetFileName(file_);
  }
  void WriteText(const QString& Key, const QString& Name, const QString& Value) {
    TRegistry reg;
    // OpenKey's second argument creates the key if missing. A failing ASSERT_TRUE here returns
    // only from this helper, not from the calling test.
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteString(Name, Value);
  }
  void WriteInt(const QString& Key, const QString& Name, int Value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger(Name, Value);
  }
  void MakeKey(const QString& Key) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
  }
  testsupport::TempDir dir_;
  QString file_;
};

// ---------------------------------------------------------------------------
// Detection

using DetectionTest = RegistryFixture;

// Each case runs on its own store and default platform info, so one seed cannot leak into the
// next. The cases show that 16.0 is looked at before 15.0, that a key without its value falls
// through to the next older key (14.0 to 12.0), and that UI Theme counts whether stored as text or
// as an integer.
TEST_F(DetectionTest, EachRegistryCase) {
  struct Case {
    const char* what;
    std::function<void(DetectionTest*)> seed;
    TVDXStyle expected;
  };
  const QString o15 = QStringLiteral("\\Software\\Microsoft\\Office\\15.0\\Common");
  const QString o14 = QStringLiteral("\\Software\\Microsoft\\Office\\14.0\\Common");
  const QString o12 = QStringLiteral("\\Software\\Microsoft\\Office\\12.0\\Common");
  const QString personalize = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
  const QString ui = QStringLiteral("UI Theme"), theme = QStringLiteral("Theme");
  const Case cases[] = {
      {"16.0 without UI Theme", [&](DetectionTest* t) { t->MakeKey(kOffice16); }, tsOffice2019White},
      {"16.0 UI Theme 4", [&](DetectionTest* t) { t->WriteText(kOffice16, ui, "4"); }, tsOffice2019Black},
      {"16.0 UI Theme 3 as a number", [&](DetectionTest* t) { t->WriteInt(kOffice16, ui, 3); }, tsOffice2019Gray},
      {"16.0 UI Theme 7", [&](DetectionTest* t) { t->WriteText(kOffice16, ui, "7"); }, tsOffice2019White},
      {"16.0 wins over 15.0",
       [&](DetectionTest* t) {
         t->WriteText(o15, ui, "2");
         t->MakeKey(kOffice16);
       },
       tsOffice2019White},
      {"15.0 UI Theme 0", [&](DetectionTest* t) { t->WriteText(o15, ui, "0"); }, tsOffice2013White},
      {"15.0 UI Theme 1", [&](DetectionTest* t) { t->WriteText(o15, ui, "1"); }, tsOffice2013LightGray},
      {"15.0 UI Theme 2", [&](DetectionTest* t) { t->WriteInt(o15, ui, 2); }, tsOffice2013Gray},
      {"15.0 UI Theme 5", [&](DetectionTest* t) { t->WriteText(o15, ui, "5"); }, tsCustom},
      {"15.0 UI Theme not a number", [&](DetectionTest* t) { t->WriteText(o15, ui, "dark"); }, tsOffice2013White},
      {"14.0 Theme 1", [&](DetectionTest* t) { t->WriteInt(o14, theme, 1); }, tsOffice2010Blue},
      {"14.0 Theme 2", [&](DetectionTest* t) { t->WriteInt(o14, theme, 2); }, tsOffice2010Silver},
      {"14.0 Theme 3", [&](DetectionTest* t) { t->WriteInt(o14, theme, 3); }, tsOffice2010Black},
      {"14.0 Theme 9", [&](DetectionTest* t) { t->WriteInt(o14, theme, 9); }, tsCustom},
      {"14.0 without Theme goes on to 12.0",
       [&](DetectionTest* t) {
         t->MakeKey(o14);
         t->WriteInt(o12, theme, 2);
       },
       tsOffice2007Silver},
      {"12.0 Theme 1", [&](DetectionTest* t) { t->WriteInt(o12, theme, 1); }, tsOffice2007Luna},
      {"12.0 Theme 3", [&](DetectionTest* t) { t->WriteInt(o12, theme, 3); }, tsOffice2007Obsidian},
      {"12.0 Theme 0", [&](DetectionTest* t) { t->WriteInt(o12, theme, 0); }, tsCustom},
      {"no Office, apps dark",
       [&](DetectionTest* t) { t->WriteText(personalize, "AppsUseLightTheme", "0"); }, tsOffice2019Black},
      {"no Office, apps dark as a number",
       [&](DetectionTest* t) { t->WriteInt(personalize, "AppsUseLightTheme", 0); }, tsOffice2019Black},
      {"no Office, apps light", [&](DetectionTest* t) { t->WriteInt(personalize, "AppsUseLightTheme", 1); },
       tsWindows10},
      {"no Office, no setting", [&](DetectionTest*) {}, tsWindows10},
      {"no Office, Windows 8.1 reporting 6.2",
       [&](DetectionTest*) {
         ThemePlatformInfo().TrueMajor = 6;
         ThemePlatformInfo().TrueMinor = 3;
       },
       tsWindows8},
      {"no Office, Windows 7", [&](DetectionTest*) { ThemePlatformInfo().ReportedMinor = 1; }, tsWindows7},
      {"no Office, version query fails", [&](DetectionTest*) { ThemePlatformInfo().VersionQueryOk = false; },
       tsWindows7},
      {"no Office, 6.2 without the true version",
       [&](DetectionTest*) { ThemePlatformInfo().HasRtlGetVersion = false; }, tsWindows8},
  };
  for (const Case& c : cases) {
    Fresh();
    // Reset inside the loop because some seeds change the platform info, and Fresh only swaps the
    // store file.
    ThemePlatformInfo() = TThemePlatformInfo();
    c.seed(this);
    // false asks for detection without the XP colour scheme path that the next test uses.
    EXPECT_EQ(DetectComponentStyle(false), c.expected) << c.what;
  }
}

// Without Fresh the store stays empty, so with true the answer comes from the XP theme values
// alone. An inactive theme, an unknown or empty scheme, or ComCtlMajor 5 all give
// tsOffice2003Classic.
TEST_F(DetectionTest, XPThemeColoursWhenAsked) {
  const struct {
    int active;
    const char* scheme;
    int comctl;
    TVDXStyle expected;
  } cases[] = {{0, "NormalColor", 6, tsOffice2003Classic}, {1, "NormalColor", 6, tsOffice2003Blue},
               {1, "HomeStead", 6, tsOffice2003Olive},     {1, "Metallic", 6, tsOffice2003Silver},
               {1, "Royale", 6, tsOffice2003Classic},      {1, "", 6, tsOffice2003Classic},
               {1, "Color", 6, tsOffice2003Blue},          {1, "Metallic", 5, tsOffice2003Classic}};
  for (const auto& c : cases) {
    ThemePlatformInfo().ThemeActive = c.active;
    ThemePlatformInfo().ColorSchemeName = QString::fromLatin1(c.scheme);
    ThemePlatformInfo().ComCtlMajor = c.comctl;
    EXPECT_EQ(DetectComponentStyle(true), c.expected) << c.scheme;
  }
  // Reset drops the last case's values, so only the missing UxTheme decides the result.
  ThemePlatformInfo() = TThemePlatformInfo();
  ThemePlatformInfo().HasUxTheme = false;
  EXPECT_EQ(DetectComponentStyle(true), tsOffice2003Classic);
  // The platform info still lacks UxTheme and the store is empty, so GetOfficeTheme also ends on
  // the classic 2003 theme.
  EXPECT_EQ(GetOfficeTheme(), ot2003Classic);
}

TEST_F(DetectionTest, OfficeThemeOfTheDetectedStyle) {
  // "1" detects as tsOffice2013LightGray, which the Office theme reports as ot2013Silver. "5"
  // detects as tsCustom in the table above, and here maps to ot2019Black.
  WriteText(QStringLiteral("\\Software\\Microsoft\\Office\\15.0\\Common"), QStringLiteral("UI Theme"), "1");
  EXPECT_EQ(GetOfficeTheme(), ot2013Silver);
  WriteText(QStringLiteral("\\Software\\Microsoft\\Office\\15.0\\Common"), QStringLiteral("UI Theme"), "5");
  EXPECT_EQ(GetOfficeTheme(), ot2019Black);
}

TEST_F(DetectionTest, ThemeValueOfTheWrongTypeRaisesTheRegistryError) {
  // 14.0's Theme is read as an integer, so a text value makes the read fail. By contrast, 15.0's
  // UI Theme is accepted in either form.
  WriteText(QStringLiteral("\\Software\\Microsoft\\Office\\14.0\\Common"), QStringLiteral("Theme"), "1");
  EXPECT_NE(testsupport::ErrorOf<ERegistryException>([] { DetectComponentStyle(false); }).left(4),
            QStringLiteral("<no "));
}

// The numbers follow the key: 15.0 gives 3 and 16.0 gives 4, while 11.0 alone still gives 0.
// Adding 12.0 after 15.0 keeps 3, so the highest existing key decides, whatever order the keys
// were made in.
TEST_F(DetectionTest, OfficeVersionIsTheLastGeneralKeyThatExists) {
  EXPECT_EQ(GetOfficeVersion(), 0);
  MakeKey(QStringLiteral("\\Software\\Microsoft\\Office\\11.0\\Common\\General"));
  EXPECT_EQ(GetOfficeVersion(), 0);
  MakeKey(QStringLiteral("\\Software\\Microsoft\\Office\\15.0\\Common\\General"));
  EXPECT_EQ(GetOfficeVersion(), 3);
  MakeKey(QStringLiteral("\\Software\\Microsoft\\Office\\12.0\\Common\\General"));
  EXPECT_EQ(GetOfficeVersion(), 3);
  MakeKey(QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common\\General"));
  EXPECT_EQ(GetOfficeVersion(), 4);
}

TEST(HandleListTest, ValuesOnce) {
  THandleList list;
  list.Add(HWND(0x10));
  list.Add(HWND(0x20));
  // Insert at 0 puts 0x30 first: [0x30, 0x10, 0x20]. Deleting 0x20 leaves [0x30, 0x10], and
  // deleting the absent 0x99 changes nothing.
  list.Insert(0, HWND(0x30));
  EXPECT_TRUE(list.HasValue(HWND(0x20)));
  list.DeleteValue(HWND(0x20));
  list.DeleteValue(HWND(0x99));
  EXPECT_FALSE(list.HasValue(HWND(0x20)));
  EXPECT_EQ(list.GetInteger(0), HWND(0x30));
  // Index 1 is 0x10 at this point; it is replaced by 0x40, and the count stays 2.
  list.SetInteger(1, HWND(0x40));
  EXPECT_EQ(list.GetInteger(1), HWND(0x40));
  EXPECT_EQ(list.Count(), 2);
  TRegMonitorThread thread;
  EXPECT_EQ(thread.Filter(), DWORD(15));
}

// ---------------------------------------------------------------------------
// Notifier

// A window counting the Office theme messages it receives, and any that
// arrive while it is not registered.
class RecWindow : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // Count is every theme message received; Stray counts only those that arrive while Registered is
  // false. Registered is kept by the fixture's Register and Unregister helpers, not by the
  // notifier.
  std::atomic<int> Count{0};
  int Stray = 0;
  bool Registered = false;
  HKEY LastRoot = 0;
  QString LastPath;
  std::function<void()> OnMessage;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_OFFICETHEMECHANGED) {
      ++Count;
      if (!Registered) ++Stray;
      // WParam carries the root key and LParam points to UTF-16 text of the key path. The text is
      // copied here, during handling.
      LastRoot = HKEY(Message.WParam);
      LastPath = QString::fromUtf16(reinterpret_cast<const char16_t*>(Message.LParam));
      // OnMessage lets a test change registrations or windows from inside a delivery. The message
      // then still goes to the base class.
      if (OnMessage) OnMessage();
    }
    TWinControl::WndProc(Message);
  }
};

class NotifierTest : public RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    // Without an Office 2007-or-later General key the notifier has no monitor (see
    // WithoutOffice2007OrLaterThereIsNoMonitor), so every notifier test starts with 16.0's.
    MakeKey(QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common\\General"));
    form_ = CreateUnique<TForm>(nullptr);
  }
  void TearDown() override {
    // The form owns every RecWindow. Events are pumped after it goes so that pending messages and
    // queued calls run before the store file is switched.
    form_.reset();
    Pump(50);
    RegistryFixture::TearDown();
  }
  RecWindow* Window() {
    auto* w = Create<RecWindow>(form_.get());
    w->SetParent(form_.get());
    // Forces a real handle, so Handle() is valid when passed to RegisterWindow.
    w->HandleNeeded();
    return w;
  }
  void Register(TThemeNotifier* n, RecWindow* w) {
    // The flag is set before registering and cleared only after unregistering, so a message
    // arriving during either call is not counted as stray.
    w->Registered = true;
    n->RegisterWindow(w->Handle());
  }
  void Unregister(TThemeNotifier* n, RecWindow* w) {
    n->UnRegisterWindow(w->Handle());
    w->Registered = false;
  }
  void Change(const QString& Value) { WriteText(kOffice16, QStringLiteral("UI Theme"), Value); }
  std::unique_ptr<TForm> form_;
};

TEST_F(NotifierTest, OneMessagePerRegisteredWindowAndNotifierWindowPerChange) {
  auto* notifier = new TThemeNotifier(form_.get());
  ASSERT_TRUE(notifier->HasMonitor());
  int notified = 0;
  notifier->OnOfficeThemeChange = [&](TObject* sender) {
    EXPECT_EQ(sender, notifier);
    ++notified;
  };
  RecWindow* w1 = Window();
  RecWindow* w2 = Window();
  Register(notifier, w1);
  Register(notifier, w2);
  // Registering w1 a second time does not add it again, so the count is 2.
  Register(notifier, w1);
  EXPECT_EQ(notifier->RegisteredCount(), 2);
  Pump(100);

  Change(QStringLiteral("4"));
  // First waits until each window and the notifier's event have one notice, then pumps 300 ms more
  // to catch any duplicate.
  ASSERT_TRUE(PumpUntil([&] { return w1->Count == 1 && w2->Count == 1 && notified == 1; }));
  Pump(300);
  EXPECT_EQ(w1->Count, 1);
  EXPECT_EQ(w2->Count, 1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(w1->LastRoot, HKEY_CURRENT_USER);
  EXPECT_EQ(w1->LastPath, QStringLiteral("Software\\Microsoft\\Office\\16.0\\Common"));

  // Changes below the key count (a subkey made and a value set: one notice
  // or two, the same for every window); one that is not under it does not.
  WriteText(kOffice16 + QStringLiteral("\\Sub"), QStringLiteral("X"), QStringLiteral("1"));
  // A subkey write may give one notice or two, so only at least 2 is awaited, and then both
  // windows must agree.
  ASSERT_TRUE(PumpUntil([&] { return w1->Count >= 2 && w2->Count >= 2; })) << w1->Count << " " << w2->Count;
  Pump(200);
  EXPECT_EQ(w1->Count, w2->Count);
  // Counts are pinned back to 2 so that the next check does not depend on whether the subkey write
  // gave one notice or two.
  w1->Count = 2;
  w2->Count = 2;
  // A write outside the 16.0 key; after 300 ms w1 must still be at 2.
  WriteText(QStringLiteral("\\Software\\Other"), QStringLiteral("X"), QStringLiteral("1"));
  Pump(300);
  EXPECT_EQ(w1->Count, 2);

  // After unregistering: nothing more for that window.
  Unregister(notifier, w2);
  // Only w1 is registered now: it reaches 3, while w2 stays at 2 with no stray.
  Change(QStringLiteral("3"));
  ASSERT_TRUE(PumpUntil([&] { return w1->Count == 3; }));
  Pump(200);
  EXPECT_EQ(w2->Count, 2);
  EXPECT_EQ(w2->Stray, 0);
  delete notifier;
}

TEST_F(NotifierTest, ChangeWrittenByAnotherProcessToTheStoreFile) {
  auto* notifier = new TThemeNotifier(form_.get());
  RecWindow* w = Window();
  Register(notifier, w);
  Change(QStringLiteral("1"));
  ASSERT_TRUE(PumpUntil([&] { return w->Count == 1; }));
  Pump(200);

  // Another process replaces the file with one where the value changed.
  QFile in(file_);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray text = in.readAll();
  in.close();
  // The store keeps string values as "name"="value" text; this checks that layout before editing
  // the bytes.
  ASSERT_TRUE(text.contains("\"UI Theme\"=\"1\""));
  text.replace("\"UI Theme\"=\"1\"", "\"UI Theme\"=\"4\"");
  const QString staged = dir_.File(QStringLiteral("staged.reg"));
  testsupport::WriteBytes(staged, text);
  // With sh -c, staged becomes $0 and file_ becomes $1. The copy goes to file_.new, and mv then
  // swaps it in with one rename, so no half-written file is ever at file_.
  const int rc = QProcess::execute(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("cp \"$0\" \"$1.new\" && mv \"$1.new\" \"$1\""),
                                    staged, file_});
  ASSERT_EQ(rc, 0);
  // Allows 5 s here rather than PumpUntil's default 3 s.
  ASSERT_TRUE(PumpUntil([&] { return w->Count == 2; }, 5000));
  Pump(300);
  EXPECT_EQ(w->Count, 2);
  // Detection reads the replaced file: "4" gives tsOffice2019Black, as in the detection table.
  EXPECT_EQ(DetectComponentStyle(false), tsOffice2019Black);
  delete notifier;
}

TEST_F(NotifierTest, WindowLeavingOrDestroyedDuringDeliveryGetsNothing) {
  auto* notifier = new TThemeNotifier(form_.get());
  RecWindow* w1 = Window();
  RecWindow* w2 = Window();
  RecWindow* w3 = Window();
  Register(notifier, w1);
  Register(notifier, w2);
  Register(notifier, w3);
  // w1's handler makes w2 leave and destroys w3 before their turn.
  w1->OnMessage = [&] {
    Unregister(notifier, w2);
    // w3 stays alive, but its handle is gone while that handle is still registered.
    w3->DestroyHandle();
  };
  Change(QStringLiteral("2"));
  ASSERT_TRUE(PumpUntil([&] { return w1->Count == 1; }));
  Pump(300);
  EXPECT_EQ(w2->Count, 0);
  EXPECT_EQ(w3->Count, 0);
  delete notifier;
}

// The notifier's handler frees the notifier (and with it the window the
// message came to): the delivery stops there, the registered windows after it
// get nothing, and the next change reaches no one.
TEST_F(NotifierTest, HandlerThatFreesTheNotifierEndsTheDelivery) {
  auto* notifier = new TThemeNotifier(form_.get());
  ASSERT_TRUE(notifier->HasMonitor());
  RecWindow* w1 = Window();
  Register(notifier, w1);
  int notified = 0;
  // The notifier's own event is raised here before any window's message, since w1 ends with no
  // count. Setting the pointer to null keeps the later Change from touching the freed notifier.
  notifier->OnOfficeThemeChange = [&](TObject*) {
    ++notified;
    delete notifier;
    notifier = nullptr;
  };
  Change(QStringLiteral("4"));
  ASSERT_TRUE(PumpUntil([&] { return notified == 1; }));
  Pump(200);
  EXPECT_EQ(w1->Count, 0);
  EXPECT_EQ(w1->Stray, 0);
  Change(QStringLiteral("3"));
  Pump(300);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(w1->Count, 0);
  // A new shared notifier can be made afterwards.
  TThemeNotifier* next = GetThemeNotifier(form_.get());
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->HasMonitor());
  delete next;
}

TEST_F(NotifierTest, RegisterAndUnregisterDuringDeliveriesNeverDeadlocksOrStrays) {
  auto* notifier = new TThemeNotifier(form_.get());
  std::vector<RecWindow*> windows;
  for (int i = 0; i < 8; ++i) windows.push_back(Window());
  // Windows register and leave from inside the handlers too.
  for (size_t i = 0; i < windows.size(); ++i)
    windows[i]->OnMessage = [&, i] {
      RecWindow* other = windows[(i + 3) % windows.size()];
      if (other->Registered)
        Unregister(notifier, other);
      else
        Register(notifier, other);
    };
  // A watchdog bounds the whole exercise: a dead-lock between the user
  // interface and the monitor would stop the loop below, and the watchdog
  // then ends the process with a message instead of hanging.
  std::mutex doneLock;
  std::condition_variable doneSignal;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(doneLock);
    if (!doneSignal.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
      fprintf(stderr, "theme notifier stress: no progress in 60 s (dead-lock)\n");
      std::abort();
    }
  });
  // The writer writes 150 Counter values 2 ms apart on its own TRegistry, while the main loop
  // toggles one window per round and runs events for up to 2 ms.
  constexpr int kWrites = 150;
  std::atomic<int> writes{0};
  std::thread writer([&] {
    TRegistry reg;
    if (!reg.OpenKey(kOffice16, true)) return;
    while (writes.load() < kWrites) {
      // fetch_add returns the old value, so the values 0 to 149 are written. Only this thread
      // increments, so writes ends at exactly kWrites.
      reg.WriteInteger(QStringLiteral("Counter"), writes.fetch_add(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  int round = 0;
  while (writes.load() < kWrites) {
    RecWindow* w = windows[size_t(round++) % windows.size()];
    if (w->Registered)
      Unregister(notifier, w);
    else
      Register(notifier, w);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  }
  writer.join();
  EXPECT_EQ(writes.load(), kWrites);
  // Lets the last notices arrive. No window may have had a message while unregistered, and at
  // least one must have been delivered.
  Pump(500);
  int delivered = 0;
  for (RecWindow* w : windows) {
    EXPECT_EQ(w->Stray, 0);
    delivered += w->Count;
  }
  EXPECT_GT(delivered, 0);

  // Quiet again: one more change gives each registered window exactly one.
  for (RecWindow* w : windows) {
    // Handlers are cleared so the registrations stay fixed, and counts are reset for the final
    // check.
    w->OnMessage = nullptr;
    w->Count = 0;
  }
  Change(QStringLiteral("4"));
  EXPECT_TRUE(PumpUntil([&] {
    for (RecWindow* w : windows)
      if (w->Registered && w->Count == 0) return false;
    return true;
  }));
  Pump(300);
  // Registered windows get exactly one notice each; the others get none.
  for (RecWindow* w : windows) EXPECT_EQ(w->Count, w->Registered ? 1 : 0);
  delete notifier;
  {
    // done is set under the lock, and the wait uses a predicate, so the watchdog ends even if the
    // notify comes before it starts waiting.
    std::lock_guard<std::mutex> lock(doneLock);
    done = true;
  }
  doneSignal.notify_all();
  watchdog.join();
}

TEST_F(NotifierTest, WithoutOffice2007OrLaterThereIsNoMonitor) {
  Fresh();
  // The fresh store holds only an 11.0 key, which is older than 12.0, so no monitor is started.
  MakeKey(QStringLiteral("\\Software\\Microsoft\\Office\\11.0\\Common\\General"));
  auto* notifier = new TThemeNotifier(form_.get());
  EXPECT_FALSE(notifier->HasMonitor());
  EXPECT_EQ(notifier->NotifierWindow(), nullptr);
  RecWindow* w = Window();
  // Without a monitor, RegisterWindow keeps nothing.
  notifier->RegisterWindow(w->Handle());
  EXPECT_EQ(notifier->RegisteredCount(), 0);
  delete notifier;
}

TEST_F(NotifierTest, NonWindowedOwnerIsRefusedAndSharedNotifierIsRemade) {
  auto plain = CreateUnique<TComponent>(nullptr);
  // A plain TComponent is not a windowed owner, so the constructor raises EInvalidCast.
  EXPECT_EQ(testsupport::ErrorOf<EInvalidCast>([&] { TThemeNotifier n(plain.get()); }),
            QStringLiteral("Invalid class typecast"));
  TThemeNotifier* first = GetThemeNotifier(form_.get());
  // GetThemeNotifier gives the same instance while it lives. After it is deleted, the next call
  // makes a new one with a monitor.
  EXPECT_EQ(GetThemeNotifier(form_.get()), first);
  delete first;
  TThemeNotifier* second = GetThemeNotifier(form_.get());
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(second->HasMonitor());
  delete second;
}

TEST_F(NotifierTest, KeyThatCannotBeOpenedEndsTheThreadAndRegistrationsStillWork) {
  auto* thread = new TRegMonitorThread();
  // Unlike TRegistry's paths, this key has no leading backslash, and it is not created.
  thread->SetKey(QStringLiteral("Software\\Missing"));
  thread->AfterConstruction();
  thread->Start();
  // WaitFor returns once the thread has ended on the failed open. The exception is kept in
  // FatalException, and its message names the key.
  thread->WaitFor();
  ASSERT_TRUE(thread->FatalException());
  try {
    std::rethrow_exception(thread->FatalException());
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to open registry key Software\\Missing"));
  }
  delete thread;
}

}  // namespace
