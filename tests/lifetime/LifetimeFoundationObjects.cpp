// The foundation's and the GDI+ layer's objects a program holds for itself
// and the stylers' theme windows: a picture cleared or loaded from a file
// tells OnClear, a progress look painted with its value asks OnDrawValue, a
// scaled bitmap's item changed tells its collection's OnChange, an animated
// picture's frame set tells OnFrameChange, a picture container told of a
// change tells OnChange, and a theme change of the system makes a styler
// that follows it take the detected style, telling the program's OnChange.
// The framework's own objects too: a string list changed in each way tells
// OnChanging before and OnChange after, a bitmap's canvas drawn on tells
// the same (the handler frees the bitmap, which holds the canvas), a bitmap
// and a picture changed tell OnChange, and a worker thread ended tells
// OnTerminate on this thread while the worker waits for it.
// Each handler frees the object that told it (or the styler, or its form)
// the first time, and the call that told it must touch nothing of it
// afterwards: under the sanitizers a read of the freed object ends the run;
// in the plain build a freed object's memory filled (MALLOC_PERTURB_) makes
// such a read crash.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <functional>
#include <iostream>
#include <memory>

#include "foundation/KitAppStyler.h"
#include "foundation/KitThemeNotifier.h"
#include "foundation/KitTypes.h"
#include "gdiplus/GDIPFill.h"
#include "gdiplus/GDIPicture.h"
#include "gdiplus/KitGDIPPicture.h"
#include "gdiplus/PictureContainer.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/support/TestSupport.h"

namespace lifetime {

namespace {

// Picture files a program loads: a PNG and an SVG drawing.
struct TFoundationObjectsFiles {
  testsupport::TempDir Dir;
  QString Png, Svg, Gif;
  TFoundationObjectsFiles() {
    Png = Dir.File(QStringLiteral("picture.png"));
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    image.save(Png, "PNG");
    Gif = Dir.File(QStringLiteral("picture.gif"));
    // A GIF of two frames of 1x1 pixel, each with its own delay.
    static const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
        0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
        0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
        0x21, 0xF9, 4, 0, 20, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B};
    QFile g(Gif);
    g.open(QIODevice::WriteOnly);
    g.write(reinterpret_cast<const char*>(gif), sizeof gif);
    g.close();
    Svg = Dir.File(QStringLiteral("picture.svg"));
    QFile s(Svg);
    s.open(QIODevice::WriteOnly);
    s.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
            "<rect width=\"20\" height=\"10\" fill=\"red\"/></svg>");
    s.close();
  }
};

// One object a program holds and a step of the program that tells one of
// its events. The handler made by Listen frees what Free frees; Run does the
// program's step, told whether the object still lives.
struct TFoundationObjectCase {
  QString Name;
  QString ReachClass;  // the class whose event's call is reached
  QString Event;
  // Makes the object (standalone, or held by a component of the form).
  std::function<TObject*(TForm* Form, const TFoundationObjectsFiles& Files)> Make;
  std::function<void(TObject* Subject, std::function<void()> Act)> Listen;
  std::function<void(TObject* Subject, const TFoundationObjectsFiles& Files)> Run;
};

template <class T>
TFoundationObjectCase FoundationPictureCleared(const QString& Class, const QString& Step,
                           std::function<void(T*, const TFoundationObjectsFiles&)> Run) {
  return {Class + QStringLiteral(" ") + Step, Class, QStringLiteral("OnClear"),
          [](TForm*, const TFoundationObjectsFiles& Files) -> TObject* {
            auto* p = new T();
            p->LoadFromFile(Files.Png);
            return p;
          },
          [](TObject* Subject, std::function<void()> Act) {
            static_cast<T*>(Subject)->OnClear = [Act](TObject*) { Act(); };
          },
          [Run](TObject* Subject, const TFoundationObjectsFiles& Files) { Run(static_cast<T*>(Subject), Files); }};
}

QList<TFoundationObjectCase> FoundationObjectCases() {
  QList<TFoundationObjectCase> cases;
  // The pictures' clearing: given nothing, loaded from a raster file and
  // from a drawing.
  const auto clearedBy = [&cases]<class T>(const QString& Class) {
    cases << FoundationPictureCleared<T>(Class, QStringLiteral("given nothing"),
                               [](T* P, const TFoundationObjectsFiles&) { P->Assign(nullptr); });
    cases << FoundationPictureCleared<T>(Class, QStringLiteral("loaded from a PNG file"),
                               [](T* P, const TFoundationObjectsFiles& F) { P->LoadFromFile(F.Png); });
    cases << FoundationPictureCleared<T>(Class, QStringLiteral("loaded from an SVG file"),
                               [](T* P, const TFoundationObjectsFiles& F) { P->LoadFromFile(F.Svg); });
  };
  clearedBy.template operator()<TGDIPPicture>(QStringLiteral("TGDIPPicture"));
  clearedBy.template operator()<KitGDIP::TKitGDIPPicture>(QStringLiteral("TKitGDIPPicture"));

  // A progress look painted by the program with its value shown.
  cases << TFoundationObjectCase{QStringLiteral("a progress look painted with its value"), QStringLiteral("TGDIPProgress"),
                       QStringLiteral("OnDrawValue"),
                       [](TForm*, const TFoundationObjectsFiles&) -> TObject* {
                         auto* p = new TGDIPProgress();
                         p->SetValueVisible(true);
                         return p;
                       },
                       [](TObject* Subject, std::function<void()> Act) {
                         static_cast<TGDIPProgress*>(Subject)->OnDrawValue =
                             [Act](TObject*, const QString&, QString&) { Act(); };
                       },
                       [](TObject* Subject, const TFoundationObjectsFiles&) {
                         KitGDIP::TGPBitmap target(120, 20, PixelFormat32bppPARGB);
                         KitGDIP::TGPGraphics g(&target);
                         static_cast<TGDIPProgress*>(Subject)->Draw(&g, TRect(0, 0, 120, 20), 0, 100, 40,
                                                                    pbdHorizontal);
                       }};

  // A scaled bitmap's item changed: its scale, its name, its picture.
  const QList<QPair<QString, std::function<void(TKitScaledBitmap*, const TFoundationObjectsFiles&)>>> itemSteps = {
      {QStringLiteral("its scale"), [](TKitScaledBitmap* I, const TFoundationObjectsFiles&) { I->SetScale(2.0f); }},
      {QStringLiteral("its name"),
       [](TKitScaledBitmap* I, const TFoundationObjectsFiles&) { I->SetBitmapName(QStringLiteral("other")); }},
      {QStringLiteral("its picture"),
       [](TKitScaledBitmap* I, const TFoundationObjectsFiles& F) {
         TKitBitmap b;
         b.LoadFromFile(F.Png);
         I->SetBitmap(&b);
       }},
  };
  for (const auto& itemStep : itemSteps) {
    const auto step = itemStep.second;
    cases << TFoundationObjectCase{QStringLiteral("a scaled bitmap's item given ") + itemStep.first, QStringLiteral("TKitScaledBitmaps"),
                         QStringLiteral("OnChange"),
                         [](TForm*, const TFoundationObjectsFiles&) -> TObject* {
                           auto* list = new TKitScaledBitmaps(nullptr);
                           list->Add(1.0f);
                           return list;
                         },
                         [](TObject* Subject, std::function<void()> Act) {
                           static_cast<TKitScaledBitmaps*>(Subject)->OnChange = [Act](TObject*) { Act(); };
                         },
                         [step](TObject* Subject, const TFoundationObjectsFiles& F) {
                           step(static_cast<TKitScaledBitmaps*>(Subject)->Items(0), F);
                         }};
  }

  // An animated picture's frame set by the program.
  cases << TFoundationObjectCase{QStringLiteral("an animated picture's frame set"), QStringLiteral("THTMLPicture"),
                       QStringLiteral("OnFrameChange"),
                       [](TForm*, const TFoundationObjectsFiles& F) -> TObject* {
                         auto* p = new THTMLPicture();
                         p->LoadFromFile(F.Gif);
                         return p;
                       },
                       [](TObject* Subject, std::function<void()> Act) {
                         static_cast<THTMLPicture*>(Subject)->OnFrameChange = [Act](TObject*) { Act(); };
                       },
                       [](TObject* Subject, const TFoundationObjectsFiles&) {
                         static_cast<THTMLPicture*>(Subject)->SetFrame(2);
                       }};

  // A picture container on the form told by its program that its pictures
  // changed (it repaints the controls showing them, then tells OnChange).
  cases << TFoundationObjectCase{QStringLiteral("a picture container's change"), QStringLiteral("TPictureContainer"),
                       QStringLiteral("OnChange"),
                       [](TForm* Form, const TFoundationObjectsFiles& F) -> TObject* {
                         auto* c = Create<TPictureContainer>(Form);
                         TPictureItem* item = c->Items()->Add();
                         item->SetName(QStringLiteral("first"));
                         item->Picture()->LoadFromFile(F.Png);
                         return c;
                       },
                       [](TObject* Subject, std::function<void()> Act) {
                         static_cast<TPictureContainer*>(Subject)->OnChange = [Act](TObject*) { Act(); };
                       },
                       [](TObject* Subject, const TFoundationObjectsFiles&) {
                         static_cast<TPictureContainer*>(Subject)->Changed();
                       }};
  // The framework's own objects a program holds: a string list changed in
  // each way, a bitmap drawn on through its canvas (the canvas is the
  // bitmap's: the handler frees the bitmap), a bitmap changed, and a
  // picture changed itself or through its bitmap.
  using TListStep = QPair<QString, std::function<void(TStringList*)>>;
  const QList<TListStep> listSteps = {
      {QStringLiteral("given a line"), [](TStringList* L) { L->Add(QStringLiteral("four")); }},
      {QStringLiteral("given a line in between"), [](TStringList* L) { L->Insert(1, QStringLiteral("four")); }},
      {QStringLiteral("a line replaced"), [](TStringList* L) { L->SetStrings(0, QStringLiteral("zero")); }},
      {QStringLiteral("a line's object set"), [](TStringList* L) { L->SetObjects(0, L); }},
      {QStringLiteral("a line deleted"), [](TStringList* L) { L->Delete(0); }},
      {QStringLiteral("two lines exchanged"), [](TStringList* L) { L->Exchange(0, 2); }},
      {QStringLiteral("a line moved"), [](TStringList* L) { L->Move(0, 2); }},
      {QStringLiteral("sorted"), [](TStringList* L) { L->Sort(); }},
      {QStringLiteral("cleared"), [](TStringList* L) { L->Clear(); }},
      {QStringLiteral("given another list's lines"),
       [](TStringList* L) {
         TStringList other;
         other.Add(QStringLiteral("alone"));
         L->Assign(&other);
       }},
      {QStringLiteral("given a text"), [](TStringList* L) { L->SetText(QStringLiteral("a\nb")); }},
      {QStringLiteral("given another list's lines after its own"),
       [](TStringList* L) {
         TStringList other;
         other.Add(QStringLiteral("four"));
         other.Add(QStringLiteral("five"));
         L->AddStrings(&other);
       }},
  };
  // Each change told before (OnChanging) and after (OnChange).
  const std::vector<std::pair<const char*, TNotifyEvent TStringList::*>> listEvents = {
      {"OnChanging", &TStringList::OnChanging}, {"OnChange", &TStringList::OnChange}};
  for (const auto& listEvent : listEvents)
    for (const TListStep& step : listSteps) {
      const char* event = listEvent.first;
      const auto member = listEvent.second;
      const auto run = step.second;
      cases << TFoundationObjectCase{QStringLiteral("a string list %1, told by %2").arg(step.first, QLatin1String(event)),
                                     QStringLiteral("TStringList"), QLatin1String(event),
                                     [](TForm*, const TFoundationObjectsFiles&) -> TObject* {
                                       auto* list = new TStringList();
                                       for (const char* line : {"one", "two", "three"})
                                         list->Add(QLatin1String(line));
                                       return list;
                                     },
                                     [member](TObject* Subject, std::function<void()> Act) {
                                       static_cast<TStringList*>(Subject)->*member = [Act](TObject*) { Act(); };
                                     },
                                     [run](TObject* Subject, const TFoundationObjectsFiles&) {
                                       run(static_cast<TStringList*>(Subject));
                                     }};
    }
  const auto bitmap = [](TForm*, const TFoundationObjectsFiles&) -> TObject* {
    auto* b = new TBitmap();
    b->SetSize(24, 16);
    return b;
  };
  using TCanvasStep = QPair<QString, std::function<void(TCanvas*)>>;
  const QList<TCanvasStep> canvasSteps = {
      {QStringLiteral("a line drawn"), [](TCanvas* C) { C->LineTo(10, 10); }},
      {QStringLiteral("a rectangle drawn"), [](TCanvas* C) { C->Rectangle(1, 1, 12, 8); }},
      {QStringLiteral("a rectangle filled"), [](TCanvas* C) { C->FillRect(TRect(0, 0, 8, 8)); }},
      {QStringLiteral("an ellipse drawn"), [](TCanvas* C) { C->Ellipse(2, 2, 14, 10); }},
      {QStringLiteral("a text written"), [](TCanvas* C) { C->TextOut(1, 1, QStringLiteral("Ab")); }},
      {QStringLiteral("a pixel set"), [](TCanvas* C) { C->SetPixels(3, 3, clRed); }},
  };
  const std::vector<std::pair<const char*, TNotifyEvent TCanvas::*>> canvasEvents = {
      {"OnChanging", &TCanvas::OnChanging}, {"OnChange", &TCanvas::OnChange}};
  for (const auto& canvasEvent : canvasEvents)
    for (const TCanvasStep& step : canvasSteps) {
      const char* event = canvasEvent.first;
      const auto member = canvasEvent.second;
      const auto run = step.second;
      cases << TFoundationObjectCase{QStringLiteral("a bitmap's canvas %1, told by %2").arg(step.first, QLatin1String(event)),
                                     QStringLiteral("TCanvas"), QLatin1String(event), bitmap,
                                     [member](TObject* Subject, std::function<void()> Act) {
                                       static_cast<TBitmap*>(Subject)->Canvas()->*member = [Act](TObject*) { Act(); };
                                     },
                                     [run](TObject* Subject, const TFoundationObjectsFiles&) {
                                       run(static_cast<TBitmap*>(Subject)->Canvas());
                                     }};
    }
  using TBitmapStep = QPair<QString, std::function<void(TBitmap*, const TFoundationObjectsFiles&)>>;
  const QList<TBitmapStep> bitmapSteps = {
      {QStringLiteral("made wider"), [](TBitmap* B, const TFoundationObjectsFiles&) { B->SetWidth(40); }},
      {QStringLiteral("given another size"), [](TBitmap* B, const TFoundationObjectsFiles&) { B->SetSize(8, 8); }},
      {QStringLiteral("made monochrome"), [](TBitmap* B, const TFoundationObjectsFiles&) { B->SetMonochrome(true); }},
      {QStringLiteral("given another bitmap"),
       [](TBitmap* B, const TFoundationObjectsFiles&) {
         TBitmap other;
         other.SetSize(5, 5);
         B->Assign(&other);
       }},
      {QStringLiteral("loaded from a file"),
       [](TBitmap* B, const TFoundationObjectsFiles& F) {
         TBitmap saved;
         saved.SetSize(6, 6);
         const QString file = F.Dir.File(QStringLiteral("saved.bmp"));
         saved.SaveToFile(file);
         B->LoadFromFile(file);
       }},
      {QStringLiteral("marked modified"), [](TBitmap* B, const TFoundationObjectsFiles&) { B->SetModified(true); }},
  };
  for (const TBitmapStep& step : bitmapSteps) {
    const auto run = step.second;
    cases << TFoundationObjectCase{QStringLiteral("a bitmap ") + step.first, QStringLiteral("TGraphic"),
                                   QStringLiteral("OnChange"), bitmap,
                                   [](TObject* Subject, std::function<void()> Act) {
                                     static_cast<TBitmap*>(Subject)->OnChange = [Act](TObject*) { Act(); };
                                   },
                                   [run](TObject* Subject, const TFoundationObjectsFiles& F) {
                                     run(static_cast<TBitmap*>(Subject), F);
                                   }};
  }
  using TPictureStep = QPair<QString, std::function<void(TPicture*, const TFoundationObjectsFiles&)>>;
  const QList<TPictureStep> pictureSteps = {
      {QStringLiteral("whose bitmap is made wider"),
       [](TPicture* P, const TFoundationObjectsFiles&) { P->Bitmap()->SetWidth(40); }},
      {QStringLiteral("whose bitmap is drawn on and marked modified"),
       [](TPicture* P, const TFoundationObjectsFiles&) {
         P->Bitmap()->Canvas()->LineTo(4, 4);
         P->Bitmap()->SetModified(true);
       }},
      {QStringLiteral("given a bitmap"),
       [](TPicture* P, const TFoundationObjectsFiles&) {
         TBitmap other;
         other.SetSize(5, 5);
         P->Assign(&other);
       }},
      {QStringLiteral("made an icon"), [](TPicture* P, const TFoundationObjectsFiles&) { P->Icon(); }},
      {QStringLiteral("loaded from a PNG file"),
       [](TPicture* P, const TFoundationObjectsFiles& F) { P->LoadFromFile(F.Png); }},
      {QStringLiteral("cleared"), [](TPicture* P, const TFoundationObjectsFiles&) { P->Assign(nullptr); }},
  };
  for (const TPictureStep& step : pictureSteps) {
    const auto run = step.second;
    cases << TFoundationObjectCase{QStringLiteral("a picture ") + step.first, QStringLiteral("TPicture"),
                                   QStringLiteral("OnChange"),
                                   [](TForm*, const TFoundationObjectsFiles&) -> TObject* {
                                     auto* p = new TPicture();
                                     p->Bitmap()->SetSize(24, 16);
                                     return p;
                                   },
                                   [](TObject* Subject, std::function<void()> Act) {
                                     static_cast<TPicture*>(Subject)->OnChange = [Act](TObject*) { Act(); };
                                   },
                                   [run](TObject* Subject, const TFoundationObjectsFiles& F) {
                                     run(static_cast<TPicture*>(Subject), F);
                                   }};
  }
  return cases;
}

TEST(LifetimeFoundationObjects, AnObjectsHandlerThatFreesItEndsTheProgramsStepThere) {
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_GESTURES", QStringLiteral(".*")));
  const TFoundationObjectsFiles files;
  int run = 0;
  for (const TFoundationObjectCase& oc : FoundationObjectCases()) {
    if (!only.match(oc.Name).hasMatch()) continue;
    SCOPED_TRACE(oc.Name.toStdString());
    if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE")) std::cout << "[ lifetime ] " << oc.Name.toStdString() << std::endl;
    TForm* form = Create<TForm>(nullptr);
    const TComponentGuard formAlive(form);
    TObject* subject = oc.Make(form, files);
    auto* component = dynamic_cast<TComponent*>(subject);
    const TComponentGuard componentAlive(component);
    int calls = 0;
    bool freed = false;
    oc.Listen(subject, [&] {
      if (++calls > 1) return;
      lifetime::reach::Fired(true);
      freed = true;
      delete subject;
    });
    lifetime::reach::ArmedOn(oc.ReachClass, oc.Event);
    try {
      oc.Run(subject, files);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
    }
    lifetime::reach::Disarmed();
    vcltest::Pump();
    EXPECT_EQ(calls, 1) << "the step did not tell its event once";
    EXPECT_TRUE(freed);
    if (component) EXPECT_FALSE(componentAlive);
    if (!freed) delete subject;
    delete formAlive.Get();
    ++run;
  }
  if (only.pattern() == QLatin1String(".*")) EXPECT_EQ(run, FoundationObjectCases().size());
}

// A theme change of the system reaches a styler's theme window; a styler
// that follows the theme takes the style the new setting names and tells
// its OnChange, whose handler may free the styler (and the window with it)
// or the form.
TEST(LifetimeFoundationObjects, AThemeChangeWhoseStylersHandlerFreesItEndsThere) {
  testsupport::TempDir dir;
  TRegistryStore::SetFileName(dir.File(QStringLiteral("registry.reg")));
  const QString key = QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common");
  struct TStylerKind {
    QString Name;
    std::function<TComponent*(TForm*)> Make;  // set to follow the theme
    std::function<void(TComponent*, TNotifyEvent)> Listen;
    std::function<TAppStylerThemeWindow*(TComponent*)> Window;
  };
  const QList<TStylerKind> kinds = {
      {QStringLiteral("a form styler"),
       [](TForm* Form) -> TComponent* {
         auto* s = Create<TKitFormStyler>(Form);
         s->SetAutoThemeAdapt(true);
         return s;
       },
       [](TComponent* S, TNotifyEvent H) { static_cast<TKitFormStyler*>(S)->OnChange = std::move(H); },
       [](TComponent* S) { return static_cast<TKitFormStyler*>(S)->ThemeWindow(); }},
      {QStringLiteral("an application styler"),
       [](TForm* Form) -> TComponent* {
         auto* s = Create<TKitAppStyler>(Form);
         s->SetAutoThemeAdapt(true);
         return s;
       },
       [](TComponent* S, TNotifyEvent H) { static_cast<TKitAppStyler*>(S)->OnChange = std::move(H); },
       [](TComponent* S) { return static_cast<TKitAppStyler*>(S)->ThemeWindow(); }},
  };
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_GESTURES", QStringLiteral(".*")));
  int run = 0;
  for (const TStylerKind& kind : kinds) {
    for (const bool freeForm : {false, true}) {
      const QString name = kind.Name + (freeForm ? QStringLiteral(", the handler frees the form")
                                                 : QStringLiteral(", the handler frees the styler"));
      if (!only.match(name).hasMatch()) continue;
      SCOPED_TRACE(name.toStdString());
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(key, true));
      reg.WriteString(QStringLiteral("UI Theme"), QStringLiteral("3"));  // Office 2019 Gray
      TForm* form = Create<TForm>(nullptr);
      form->SetBounds(40, 40, 300, 200);
      const TComponentGuard formAlive(form);
      TComponent* styler = kind.Make(form);
      const TComponentGuard stylerAlive(styler);
      TAppStylerThemeWindow* window = kind.Window(styler);
      ASSERT_NE(window, nullptr);
      // The application styler's window sits on the main form; here the
      // form is the one the program shows.
      if (!window->Parent()) window->SetParent(form);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      window->HandleNeeded();
      QWidget* widget = window->WidgetIfAllocated();
      ASSERT_NE(widget, nullptr);
      TComponent* victim = freeForm ? static_cast<TComponent*>(form) : styler;
      int calls = 0;
      kind.Listen(styler, [&calls, victim](TObject*) {
        if (++calls > 1) return;
        lifetime::reach::Fired(true);
        delete victim;
      });
      // The system's setting changes, then its theme: Office 2019 Black.
      reg.WriteString(QStringLiteral("UI Theme"), QStringLiteral("4"));
      lifetime::reach::ArmedOn(QStringLiteral("TAppStylerThemeWindow"), QStringLiteral("OnThemeChange"));
      QEvent change(QEvent::ThemeChange);
      QCoreApplication::sendEvent(widget, &change);
      lifetime::reach::Disarmed();
      vcltest::Pump();
      EXPECT_EQ(calls, 1) << "the theme change told no change of the style";
      EXPECT_FALSE(stylerAlive);
      if (!freeForm) EXPECT_TRUE(formAlive);
      if (formAlive) delete formAlive.Get();
      vcltest::Pump();
      ++run;
    }
  }
  TRegistryStore::SetFileName(dir.File(QStringLiteral("unused.reg")));
  if (only.pattern() == QLatin1String(".*")) EXPECT_EQ(run, 4);
}

// The Office theme's setting changes: the notifier's thread sees it and its
// window hears of it on this thread, and the notifier tells its
// OnOfficeThemeChange, whose handler may free the notifier (and the window
// with it) or its form. The window's call of its notifier and the notifier's
// call of the handler are each reached.
TEST(LifetimeFoundationObjects, AnOfficeThemeChangeWhoseHandlerFreesTheNotifierEndsThere) {
  testsupport::TempDir dir;
  TRegistryStore::SetFileName(dir.File(QStringLiteral("registry.reg")));
  ThemePlatformInfo() = TThemePlatformInfo();
  const QString key = QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key + QStringLiteral("\\General"), true));
  }
  const auto waitMs = [](int Ms, const std::function<bool()>& Done) {
    QDeadlineTimer deadline(Ms);
    while (!Done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      CheckSynchronize(5);
    }
  };
  int run = 0, tellings = 0;
  // The call measured: the window's, or the notifier's.
  for (const bool windowsCall : {true, false}) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, the handler frees %2")
                       .arg(windowsCall ? QStringLiteral("the window's call") : QStringLiteral("the notifier's call"),
                            freeForm ? QStringLiteral("the form") : QStringLiteral("the notifier"))
                       .toStdString());
      TForm* form = Create<TForm>(nullptr);
      const TComponentGuard formAlive(form);
      auto* notifier = new TThemeNotifier(form);
      const TComponentGuard notifierAlive(notifier);
      TComponent* victim = freeForm ? static_cast<TComponent*>(form) : notifier;
      int calls = 0;
      notifier->OnOfficeThemeChange = [&calls, victim](TObject*) {
        if (++calls > 1) return;
        lifetime::reach::Fired(true);
        delete victim;
      };
      waitMs(100, [] { return false; });
      if (windowsCall)
        lifetime::reach::ArmedOn(QStringLiteral("TThemeNotifierWindow"), QStringLiteral("OnOfficeThemeChange"));
      else
        lifetime::reach::Armed(notifier, QStringLiteral("OnOfficeThemeChange"));
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(key + QStringLiteral("\\General"), true));
      reg.WriteString(QStringLiteral("UI Theme"), QString::number(++tellings % 5));
      waitMs(3000, [&] { return calls > 0; });
      waitMs(100, [] { return false; });
      lifetime::reach::Disarmed();
      EXPECT_EQ(calls, 1) << "the change was not told once";
      EXPECT_FALSE(notifierAlive);
      if (!freeForm) EXPECT_TRUE(formAlive);
      if (formAlive) delete formAlive.Get();
      vcltest::Pump();
      ++run;
    }
  }
  ThemePlatformInfo() = TThemePlatformInfo();
  TRegistryStore::SetFileName(dir.File(QStringLiteral("unused.reg")));
  EXPECT_EQ(run, 4);
}

// A worker thread of a program, its work done: its OnTerminate, run on this
// thread while the worker waits for it, frees the thread (its sender) or the
// form of the program. The worker then ends on what is left.
class TLifetimeWorker : public TThread {
 public:
  TLifetimeWorker() : TThread(true) {}

 protected:
  void Execute() override {}
};

TEST(LifetimeFoundationObjects, AThreadsOnTerminateThatFreesItEndsThere) {
  int run = 0;
  for (const bool freeForm : {false, true}) {
    SCOPED_TRACE(freeForm ? "the handler frees the form" : "the handler frees the thread");
    TForm* form = Create<TForm>(nullptr);
    const TComponentGuard formAlive(form);
    auto* worker = new TLifetimeWorker();
    int calls = 0;
    bool freed = false;
    worker->OnTerminate = [&calls, &freed, worker, freeForm, form](TObject* Sender) {
      if (++calls > 1) return;
      EXPECT_EQ(Sender, worker);
      lifetime::reach::Fired(true);
      if (freeForm) {
        delete form;
        return;
      }
      freed = true;
      delete worker;
    };
    lifetime::reach::ArmedOn(QStringLiteral("TThread"), QStringLiteral("OnTerminate"));
    worker->Start();
    QDeadlineTimer deadline(5000);
    while (calls == 0 && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      CheckSynchronize(10);
    }
    lifetime::reach::Disarmed();
    EXPECT_EQ(calls, 1) << "the thread told no end";
    if (freeForm) {
      EXPECT_FALSE(formAlive);
      EXPECT_EQ(worker->WaitFor(), 0);
      EXPECT_TRUE(worker->Finished());
      delete worker;
    } else {
      EXPECT_TRUE(freed);
      EXPECT_TRUE(formAlive);
    }
    if (formAlive) delete formAlive.Get();
    vcltest::Pump();
    ++run;
  }
  EXPECT_EQ(run, 2);
}

}  // namespace

}  // namespace lifetime
