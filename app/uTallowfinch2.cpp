/*
 * Builds and runs the main window of a scraping browser. The constructor lays out the menus,
 * toolbars, address bar, status bar, a results pane and a tabbed browser pane, and ties each
 * control's event to a member handler. The results pane holds a text memo and a spreadsheet grid.
 * At creation the form checks the maker's server for a newer build, creates the browser and
 * restores its layout from the registry. One button both starts and stops a capture run that fills
 * the results memo. The grid is refilled from the memo when its tab is opened, and the form tracks
 * what it loaded so user edits are not replaced without asking.
 */
#include "app/uTallowfinch2.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

#include "app/AppResources.h"
#include "app/SiteHosts.h"
#include "app/uAddHTML.h"
#include "app/uPageAdvance.h"
#include "app/uSplashScreen.h"
#include "app/WebData.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/HttpClient.h"
#include "platform/rtl/MessageText.h"
#include "platform/rtl/PerlRegEx.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Shell.h"

// The main form; the destructor clears this pointer only when it still points at the instance
// being destroyed.
TfrmMyBrowser* frmMyBrowser = nullptr;
// Created in FormCreate with the form as owner and deleted by FormDestroy; every use below tests
// it for null first.
TfrmSplashScreen* StatusWindow = nullptr;
// The newest build date the server reports, as text; it is set by CheckForUpdate and by
// wbdataData, and compared as a number with the program file's date.
QString UpdateDateText;
// Set only while the Add HTML dialog runs modally, and reset to null on both its normal and its
// failing exit.
TfrmAddHTML* AddHTMLDialog = nullptr;

namespace {

// The directory site's home page and its search address, both over http.
QString DirectoryHomePage() { return QStringLiteral("http://") + DirectoryHost() + QStringLiteral("/"); }
// A fixed search query on the directory site; it is shown in the Goto1 caption and substituted
// into the start page template.
QString DirectorySearchAddress() {
  return QStringLiteral("http://") + DirectoryHost() +
         QStringLiteral("/annuaire/chercherlespros?quoiqui=hotel&ou=lyon&univers=pagesjaunes&idOu=/");
}
// Path is appended to MakerRoot() unchanged, so every caller here passes a path that begins with
// "/".
QString MakerPage(const QString& Path) { return MakerRoot() + Path; }
// A menu caption that shows Text as it is: a caption takes "&" for the mark
// of its accelerator key and "&&" for one "&".
QString TextCaption(const QString& Text) { return QString(Text).replace(u'&', QStringLiteral("&&")); }

// Paths and names on the maker's site, used by the welcome link, the stop page and the version
// query.
const QString kWelcomePath = QStringLiteral("/welcome2FR.html");
const QString kStopPath = QStringLiteral("/stoppressed.html");
const QString kInstallerName = QStringLiteral("TFN-FR-PJ-Setup.exe");
// The capture button's caption doubles as its state: btnCaptureClick treats the button as mid-run
// when the caption equals this text, and as idle otherwise.
const QString kStopCaption = QStringLiteral("STOP!");
const QString kCaptureCaption = QStringLiteral("Capture");
// The save dialog as the result file's save shows it.
const QString kResultFileFilter = QStringLiteral("CSV database or excel text file|*.csv|Text file|*.txt");
// Restored by ToolButton2Click before each result-file save, because the workbook save leaves its
// own filter and title in the same dialog.
const QString kResultFileTitle = QStringLiteral("Save data as...");

// Both image lists are square at this size, and AddIcon scales every picture to the list's width.
inline constexpr int kToolImageSize = 24;

// A picture compiled into the program, scaled to Size; a transparent picture
// when the resource is missing or unreadable, so image indexes stay in place.
QImage ResourceIcon(const QString& Name, int Size) {
  // Stays null unless a name is given and its resource decodes, so both failures fall through to
  // the transparent square below.
  QImage image;
  if (!Name.isEmpty()) {
    try {
      // Reads the named resource of type RCDATA from the program's own module; a missing resource
      // throws, and the catch below turns that into a null image.
      TResourceStream stream(0, Name, QStringLiteral("RCDATA"));
      // The buffer is left uninitialised because ReadBuffer fills all of it with the resource's
      // bytes.
      QByteArray bytes(int(stream.Size()), Qt::Uninitialized);
      stream.ReadBuffer(bytes.data(), bytes.size());
      // QImage detects the format from the bytes; data it cannot decode gives a null image, which
      // is handled like a missing resource.
      image = QImage::fromData(bytes);
    } catch (const Exception&) {
      image = QImage();
    }
  }
  if (image.isNull()) {
    // A placeholder of exactly Size by Size, so the list still gets one entry for this index.
    image = QImage(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  } else if (image.width() != Size || image.height() != Size) {
    // Aspect ratio is kept, so a non-square picture comes out smaller on one side: 48 by 32
    // becomes 24 by 16.
    image = image.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // Every entry ends up as 32-bit ARGB, so transparent placeholders and real pictures share one
  // pixel format.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Adds exactly one image per call, so an image's index in the list equals the order of the calls;
// toolbar buttons refer to these indexes.
void AddIcon(TImageList* List, const QString& Name) {
  TBitmap bitmap;
  bitmap.AssignImage(ResourceIcon(Name, List->Width()));
  // No separate mask bitmap is passed; the picture goes in as it is.
  List->Add(&bitmap, nullptr);
}

// Creates a menu entry owned by Owner and shown under Parent. Hidden entries still exist and keep
// their handlers.
TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const QString& Name, const QString& Caption,
                   bool Visible = true) {
  auto* item = new TMenuItem(Owner);
  item->SetName(Name);
  item->SetCaption(Caption);
  item->SetVisible(Visible);
  Parent->Add(item);
  return item;
}

// A sheet with TabVisible false still belongs to the page control and can hold controls; only its
// tab is hidden.
TTabSheet* NewSheet(TComponent* Owner, TPageControl* Pages, const QString& Name, const QString& Caption,
                    bool TabVisible = true) {
  auto* sheet = new TTabSheet(Owner);
  sheet->SetName(Name);
  sheet->SetCaption(Caption);
  sheet->SetPageControl(Pages);
  sheet->SetTabVisible(TabVisible);
  return sheet;
}

// The memo starts with Text as its single line, before it is placed on Parent.
TMemo* NewMemo(TComponent* Owner, TWinControl* Parent, const QString& Name, const QString& Text) {
  auto* memo = new TMemo(Owner);
  memo->SetName(Name);
  memo->Lines()->Add(Text);
  memo->SetParent(Parent);
  return memo;
}

}  // namespace

// ---------------------------------------------------------------------------
// The status bar that holds controls

namespace uTallowfinch2 {
// Accepting child controls is what lets BuildStatusBar place the progress bar on the status bar.
TStatusBar::TStatusBar(TComponent* AOwner) : ::TStatusBar(AOwner) { FControlStyle.Include(csAcceptsControls); }
}  // namespace uTallowfinch2

// ---------------------------------------------------------------------------
// Construction

TfrmMyBrowser::TfrmMyBrowser(TComponent* AOwner) : TForm(AOwner) {
  // Runs before any Build step, ahead of the image lists that load pictures compiled into the
  // program.
  InitAppResources();
  SetName(QStringLiteral("frmMyBrowser"));
  SetCaption(QStringLiteral("Tallowfinch"));
  // The window's font, which every control on it shows unless it has its
  // own (ParentFont).
  Font()->SetName(QStringLiteral("Arial"));
  // A negative height gives the character height in pixels, here 11.
  Font()->SetHeight(-11);
  SetClientWidth(1122);
  SetClientHeight(642);
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  SetWindowState(wsMaximized);
  // Laid out at 96 dots per inch and not rescaled for the monitor.
  SetScaled(false);

  // The order matters. Image lists come before the toolbars that use them, and menus before the
  // buttons whose drop-downs are PopTimer and popData. The navigation bar comes before the address
  // bar, which reads its position. The right-aligned results pane is created before the
  // client-aligned browser pane.
  BuildImageLists();
  BuildMenus();
  BuildDialogs();
  BuildNavigationBar();
  BuildAddressBar();
  BuildStatusBar();
  BuildResultsPane();
  BuildBrowserPane();
  PrepareWebData();
  // The lead count shows the window's font in bold.
  EdNumberofLeads->Font()->SetStyle(EdNumberofLeads->Font()->Style() + TFontStyles{fsBold});

  // The form events are bound last, once every control their handlers touch exists.
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

TfrmMyBrowser::~TfrmMyBrowser() {
  // The timer goes with the base classes, which may still run the event
  // loop: it must not call back into this part of the form once it is gone.
  if (Timer1) {
    Timer1->SetEnabled(false);
    Timer1->SetOnTimer(nullptr);
  }
  // Marks the component as being destroyed before FormDestroy removes the status window it owns.
  Destroying();
  FormDestroy(this);
  if (frmMyBrowser == this) frmMyBrowser = nullptr;
}

void TfrmMyBrowser::BuildImageLists() {
  ImageList1 = new TImageList(this, kToolImageSize, kToolImageSize);
  ImageList1->SetName(QStringLiteral("ImageList1"));
  // Fourteen pictures, NAVICON0 to NAVICON13; the navigation toolbar and ToolBar3 pick them by
  // index 0 to 13.
  for (int i = 0; i <= 13; ++i) AddIcon(ImageList1, QStringLiteral("NAVICON%1").arg(i));

  ImageList2 = new TImageList(this, kToolImageSize, kToolImageSize);
  ImageList2->SetName(QStringLiteral("ImageList2"));
  // Only indexes 2, 4, 8, 9 and 10 get a picture. The other slots get an empty name and so a
  // transparent placeholder (for i = 3, for example), which keeps indexes 8, 9 and 10 where the
  // result toolbars expect them.
  const QList<int> used = {2, 4, 8, 9, 10};
  for (int i = 0; i <= 10; ++i) AddIcon(ImageList2, used.contains(i) ? QStringLiteral("RESULTICON%1").arg(i) : QString());
}

void TfrmMyBrowser::BuildMenus() {
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName(QStringLiteral("MainMenu1"));
  TMenuItem* root = MainMenu1->Items();
  // Binds a member handler to an item: a click calls that member on this form with the clicked
  // item as sender.
  auto click = [this](TMenuItem* Item, void (TfrmMyBrowser::*Handler)(TObject*)) {
    Item->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
  };

  File1 = NewItem(this, root, QStringLiteral("File1"), QStringLiteral("&File"));
  click(File1, &TfrmMyBrowser::File1Click);
  TFNStartPage1 = NewItem(this, File1, QStringLiteral("TFNStartPage1"), QStringLiteral("Go to Start Page (TFN) "));
  click(TFNStartPage1, &TfrmMyBrowser::TFNStartPage1Click);
  Goto1 = NewItem(this, File1, QStringLiteral("Goto1"), QStringLiteral("Go to"));
  click(Goto1, &TfrmMyBrowser::Goto1Click);
  // Hidden entries, some with handlers, are built so the component names exist even though the
  // menu does not show them.
  N1 = NewItem(this, File1, QStringLiteral("N1"), QStringLiteral("-"), false);
  Open1 = NewItem(this, File1, QStringLiteral("Open1"), QStringLiteral("&Open..."), false);
  SaveAs1 = NewItem(this, File1, QStringLiteral("SaveAs1"), QStringLiteral("&Save As..."), false);
  N2 = NewItem(this, File1, QStringLiteral("N2"), QStringLiteral("-"), false);
  Print1 = NewItem(this, File1, QStringLiteral("Print1"), QStringLiteral("&Print..."), false);
  click(Print1, &TfrmMyBrowser::Print1Click);
  PrintPreview1 = NewItem(this, File1, QStringLiteral("PrintPreview1"), QStringLiteral("Print Previe&w"), false);
  click(PrintPreview1, &TfrmMyBrowser::PrintPreview1Click);
  PageSetup1 = NewItem(this, File1, QStringLiteral("PageSetup1"), QStringLiteral("Page &Setup"), false);
  click(PageSetup1, &TfrmMyBrowser::PageSetup1Click);
  N3 = NewItem(this, File1, QStringLiteral("N3"), QStringLiteral("-"), false);
  Properties1 = NewItem(this, File1, QStringLiteral("Properties1"), QStringLiteral("P&roperties"), false);
  click(Properties1, &TfrmMyBrowser::Properties1Click);
  N4 = NewItem(this, File1, QStringLiteral("N4"), QStringLiteral("-"), false);
  OfflineMode1 = NewItem(this, File1, QStringLiteral("OfflineMode1"), QStringLiteral("O&ffline Mode"), false);
  Exit1 = NewItem(this, File1, QStringLiteral("Exit1"), QStringLiteral("&Exit"));
  click(Exit1, &TfrmMyBrowser::Exit1Click);

  Edit2 = NewItem(this, root, QStringLiteral("Edit2"), QStringLiteral("&Edit"), false);
  click(Edit2, &TfrmMyBrowser::Edit2Click);
  Cut1 = NewItem(this, Edit2, QStringLiteral("Cut1"), QStringLiteral("&Cut"), false);
  click(Cut1, &TfrmMyBrowser::Cut1Click);
  Copy1 = NewItem(this, Edit2, QStringLiteral("Copy1"), QStringLiteral("Cop&y"));
  click(Copy1, &TfrmMyBrowser::Copy1Click);
  Paste1 = NewItem(this, Edit2, QStringLiteral("Paste1"), QStringLiteral("&Paste"), false);
  click(Paste1, &TfrmMyBrowser::Paste1Click);
  N5 = NewItem(this, Edit2, QStringLiteral("N5"), QStringLiteral("-"));
  SelectAll1 = NewItem(this, Edit2, QStringLiteral("SelectAll1"), QStringLiteral("Select &All"));
  click(SelectAll1, &TfrmMyBrowser::SelectAll1Click);
  N6 = NewItem(this, Edit2, QStringLiteral("N6"), QStringLiteral("-"));
  Search1 = NewItem(this, Edit2, QStringLiteral("Search1"), QStringLiteral("&Search (Current Page)..."));
  click(Search1, &TfrmMyBrowser::Search1Click);

  View1 = NewItem(this, root, QStringLiteral("View1"), QStringLiteral("&View"));
  click(View1, &TfrmMyBrowser::View1Click);
  ViewSource1 = NewItem(this, View1, QStringLiteral("ViewSource1"), QStringLiteral("&Source Code"), false);
  click(ViewSource1, &TfrmMyBrowser::ViewSource1Click);
  N7 = NewItem(this, View1, QStringLiteral("N7"), QStringLiteral("-"));
  Encoding1 = NewItem(this, View1, QStringLiteral("Encoding1"), QStringLiteral("Encoding"), false);
  // Each encoding item gets a component name made from its caption with every non-alphanumeric
  // character removed, plus "1". For example, "Unicode (UTF-8)" becomes "UnicodeUTF81". These
  // radio items have no click handler.
  const QStringList encodings = {
      QStringLiteral("Automatic"),           QStringLiteral("Central European (ISO)"),
      QStringLiteral("Western European (ISO)"), QStringLiteral("Unicode (UTF-8)"),
      QStringLiteral("Arabic (Windows)"),    QStringLiteral("Baltic (Windows)"),
      QStringLiteral("Chinese Simplified (GB2312)"), QStringLiteral("Chinese Traditional (Big5)"),
      QStringLiteral("Greek (Windows)"),     QStringLiteral("Korean (ISO)"),
      QStringLiteral("Thai (Windows)"),      QStringLiteral("Turkish (Windows)")};
  for (int i = 0; i < encodings.size(); ++i) {
    QString name = encodings[i];
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    TMenuItem* item = NewItem(this, Encoding1, name + QStringLiteral("1"), encodings[i]);
    item->SetRadioItem(true);
  }
  TextSize1 = NewItem(this, View1, QStringLiteral("TextSize1"), QStringLiteral("Text Size"), false);
  const QStringList sizes = {QStringLiteral("Largest"), QStringLiteral("Large"), QStringLiteral("Medium"),
                             QStringLiteral("Small"), QStringLiteral("Smallest")};
  // Text size items get names such as "Largest1" and have no click handler.
  for (const QString& size : sizes) NewItem(this, TextSize1, size + QStringLiteral("1"), size);
  N8 = NewItem(this, View1, QStringLiteral("N8"), QStringLiteral("-"));
  DesignMode1 = NewItem(this, View1, QStringLiteral("DesignMode1"), QStringLiteral("&Design Mode (beta)"), false);
  Addressbar1 = NewItem(this, View1, QStringLiteral("Addressbar1"), QStringLiteral("Address bar"));
  click(Addressbar1, &TfrmMyBrowser::Addressbar1Click);
  Navigationbar1 = NewItem(this, View1, QStringLiteral("Navigationbar1"), QStringLiteral("Navigation bar"));
  click(Navigationbar1, &TfrmMyBrowser::Navigationbar1Click);

  Extras1 = NewItem(this, root, QStringLiteral("Extras1"), QStringLiteral("&Extras"), false);
  click(Extras1, &TfrmMyBrowser::Extras1Click);
  AddHTML1 = NewItem(this, Extras1, QStringLiteral("AddHTML1"), QStringLiteral("&Add HTML..."));
  click(AddHTML1, &TfrmMyBrowser::AddHTML1Click);
  Cookies1 = NewItem(this, Extras1, QStringLiteral("Cookies1"), QStringLiteral("Cookies"));
  N10 = NewItem(this, Extras1, QStringLiteral("N10"), QStringLiteral("-"));
  InternetOptions1 = NewItem(this, Extras1, QStringLiteral("InternetOptions1"), QStringLiteral("Internet &Options..."));
  click(InternetOptions1, &TfrmMyBrowser::InternetOptions1Click);

  Interface1 = NewItem(this, root, QStringLiteral("Interface1"), QStringLiteral("Appearance"));
  click(Interface1, &TfrmMyBrowser::Interface1Click);
  // Filled now so that the entry opens as a menu; every opening fills it anew.
  Interface1Click(Interface1);

  Help1 = NewItem(this, root, QStringLiteral("Help1"), QStringLiteral("Help"));
  Getsupport1 = NewItem(this, Help1, QStringLiteral("Getsupport1"), QStringLiteral("Get support"));
  click(Getsupport1, &TfrmMyBrowser::Getsupport1Click);
  VisitTFNonline1 = NewItem(this, Help1, QStringLiteral("VisitTFNonline1"), QStringLiteral("Visit TFN on line"));
  click(VisitTFNonline1, &TfrmMyBrowser::VisitTFNonline1Click);
  N11 = NewItem(this, Help1, QStringLiteral("N11"), QStringLiteral("-"));
  AboutTFN1 = NewItem(this, Help1, QStringLiteral("AboutTFN1"), QStringLiteral("About TFN..."));
  // The About entry runs N9Click, which shows the title and version.
  click(AboutTFN1, &TfrmMyBrowser::N9Click);

  SetMenu(MainMenu1);

  PCPopup = new TPopupMenu(this);
  PCPopup->SetName(QStringLiteral("PCPopup"));
  CloseTab1 = NewItem(this, PCPopup->Items(), QStringLiteral("CloseTab1"), QStringLiteral("Close Tab"));
  // The default item of the tab popup is shown in bold.
  CloseTab1->SetDefault(true);
  DuplicateTab1 = NewItem(this, PCPopup->Items(), QStringLiteral("DuplicateTab1"), QStringLiteral("Duplicate Tab"));

  PopTimer = new TPopupMenu(this);
  PopTimer->SetName(QStringLiteral("PopTimer"));
  // Each delay item carries its seconds as text in its hint, which N0second1Click parses into
  // PageDelay. The 1-second item is named "N0second1"; the others are named by their count, for
  // example 15 gives "N15seconds1".
  const QList<std::pair<int, QString>> delays = {
      {1, QStringLiteral("1 second")},    {3, QStringLiteral("3 seconds")},  {5, QStringLiteral("5 seconds")},
      {10, QStringLiteral("10 seconds")}, {15, QStringLiteral("15 seconds")}, {30, QStringLiteral("30 seconds")},
      {60, QStringLiteral("60 seconds")}};
  for (const auto& [seconds, caption] : delays) {
    TMenuItem* item = NewItem(this, PopTimer->Items(),
                              seconds == 1 ? QStringLiteral("N0second1") : QStringLiteral("N%1seconds1").arg(seconds),
                              caption);
    item->SetHint(QString::number(seconds));
    click(item, &TfrmMyBrowser::N0second1Click);
  }
  // Added to the timer drop-down with no click handler and no hint, so N0second1Click never checks
  // it.
  ClearInternetCookies1 =
      NewItem(this, PopTimer->Items(), QStringLiteral("ClearInternetCookies1"), QStringLiteral("Clear internet cookies"));

  popData = new TPopupMenu(this);
  popData->SetName(QStringLiteral("popData"));
  Removeduplicates1 = NewItem(this, popData->Items(), QStringLiteral("Removeduplicates1"), QStringLiteral("Remove duplicates"));
  // The data drop-down reuses the remove-duplicates and clear-all handlers of the result toolbar
  // buttons.
  click(Removeduplicates1, &TfrmMyBrowser::ToolButton6Click);
  Emptydatagrid1 = NewItem(this, popData->Items(), QStringLiteral("Emptydatagrid1"), QStringLiteral("Empty data grid"));
  click(Emptydatagrid1, &TfrmMyBrowser::ToolButton7Click);
}

void TfrmMyBrowser::BuildDialogs() {
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
  OpenDialog1->SetFilter(QStringLiteral(
      "HTML File (*.htm, *.html)|*.htm; *.html|MS Word Document (*.doc)|*.doc|MS Excel (*.xls)|*.xls|"
      "MS Powerpoint (*.ppt)|*.ppt"));
  OpenPictureDialog1 = new TOpenDialog(this);
  OpenPictureDialog1->SetName(QStringLiteral("OpenPictureDialog1"));
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
  // ChooseSaveFile swaps this default extension for each save and puts ".csv" back afterwards.
  SaveDialog1->SetDefaultExt(QStringLiteral(".csv"));
  SaveDialog1->SetFileName(QStringLiteral("tfn1.csv"));
  SaveDialog1->SetFilter(kResultFileFilter);
  SaveDialog1->SetTitle(kResultFileTitle);
  Timer1 = new TTimer(this);
  Timer1->SetName(QStringLiteral("Timer1"));
  // Bound through a lambda on this form; the destructor unbinds it before the form's own parts are
  // gone.
  Timer1->SetOnTimer([this](TObject* Sender) { Timer1Timer(Sender); });
}

// Creates a button owned by the form, with its image index into the bar's image list; -1 means no
// image.
TToolButton* TfrmMyBrowser::AddToolButton(TToolBar* Bar, const QString& Name, const QString& Caption,
                                          const QString& Hint, int ImageIndex, TToolButtonStyle Style) {
  auto* button = new TToolButton(this);
  button->SetName(Name);
  button->SetStyle(Style);
  button->SetCaption(Caption);
  button->SetHint(Hint);
  button->SetImageIndex(ImageIndex);
  button->SetParent(Bar);
  return button;
}

void TfrmMyBrowser::BuildNavigationBar() {
  CoolBarMainIcons = new TCoolBar(this);
  CoolBarMainIcons->SetName(QStringLiteral("CoolBarMainIcons"));
  CoolBarMainIcons->SetAlign(alTop);
  CoolBarMainIcons->SetAutoSize(true);
  CoolBarMainIcons->SetParent(this);

  tbarNav = new TToolBar(this);
  tbarNav->SetName(QStringLiteral("tbarNav"));
  tbarNav->SetButtonWidth(75);
  tbarNav->SetButtonHeight(45);
  tbarNav->SetShowCaptions(true);
  tbarNav->SetImages(ImageList1);
  tbarNav->SetShowHint(true);
  tbarNav->SetWrapable(false);
  tbarNav->SetAutoSize(true);

  auto on = [this](TToolButton* Button, void (TfrmMyBrowser::*Handler)(TObject*)) {
    Button->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
  };
  // Counts separators so that each gets a unique component name: Separator1, Separator2 and so on.
  int separators = 0;
  auto separator = [&] {
    TToolButton* s = AddToolButton(tbarNav, QStringLiteral("Separator%1").arg(++separators), QString(), QString(),
                                   -1, tbsSeparator);
    s->SetWidth(8);
  };
  // Image indexes here refer to ImageList1; Stop uses index 0, the picture btnCaptureClick also
  // puts on the capture button during a run.
  ToolbtnBack = AddToolButton(tbarNav, QStringLiteral("ToolbtnBack"), QStringLiteral("Back"),
                              QStringLiteral("Navigate Back"), 4);
  on(ToolbtnBack, &TfrmMyBrowser::ToolbtnBackClick);
  ToolBtnForward = AddToolButton(tbarNav, QStringLiteral("ToolBtnForward"), QStringLiteral("Forward"),
                                 QStringLiteral("Navigate Forward"), 3);
  on(ToolBtnForward, &TfrmMyBrowser::ToolBtnForwardClick);
  ToolBtnStop = AddToolButton(tbarNav, QStringLiteral("ToolBtnStop"), QStringLiteral(" Stop"),
                              QStringLiteral("Stop loading"), 0);
  on(ToolBtnStop, &TfrmMyBrowser::ToolBtnStopClick);
  separator();
  ToolBtnRefresh = AddToolButton(tbarNav, QStringLiteral("ToolBtnRefresh"), QStringLiteral("Refresh"),
                                 QStringLiteral("Refresh Active Tab"), 2);
  on(ToolBtnRefresh, &TfrmMyBrowser::ToolBtnRefreshClick);
  ToolBtnHome = AddToolButton(tbarNav, QStringLiteral("ToolBtnHome"), QStringLiteral("Home"), QString(), 1);
  // The Home button shares the start page handler of the File menu.
  on(ToolBtnHome, &TfrmMyBrowser::TFNStartPage1Click);
  separator();
  ToolBtnSearch = AddToolButton(tbarNav, QStringLiteral("ToolBtnSearch"), QStringLiteral("Search"),
                                QStringLiteral("Search..."), 5);
  ToolBtnSearch->SetVisible(false);
  on(ToolBtnSearch, &TfrmMyBrowser::ToolBtnSearchClick);
  ToolBtnFavorites = AddToolButton(tbarNav, QStringLiteral("ToolBtnFavorites"), QStringLiteral("Favorites"),
                                   QStringLiteral("Show Favorites"), 7);
  ToolBtnFavorites->SetVisible(false);
  on(ToolBtnFavorites, &TfrmMyBrowser::ToolBtnFavoritesClick);
  // Its caption is replaced by EDITION_CODE in FormCreate.
  ToolbtnTFN = AddToolButton(tbarNav, QStringLiteral("ToolbtnTFN"), QStringLiteral("YP"), QString(), 7);
  on(ToolbtnTFN, &TfrmMyBrowser::ToolbtnTFNClick);
  separator();
  // A check button that toggles its Down state on each click.
  btnPix = AddToolButton(tbarNav, QStringLiteral("btnPix"), QStringLiteral("Pix"), QString(), 10, tbsCheck);
  btnPix->SetVisible(false);
  separator();
  // A check button whose Down state tbSplitScreenClick reads to choose the pane width.
  // RestoreSplitter sets that state from the registry at start.
  tbSplitScreen = AddToolButton(tbarNav, QStringLiteral("tbSplitScreen"), QStringLiteral("50%"),
                                QStringLiteral("Split in two"), 9, tbsCheck);
  on(tbSplitScreen, &TfrmMyBrowser::tbSplitScreenClick);
  separator();
  // The button's arrow opens the delay menu; its caption is rewritten with the delay by
  // ReadInterfaceAndWidth and N0second1Click.
  btnTimer = AddToolButton(tbarNav, QStringLiteral("btnTimer"), QStringLiteral("Timer"),
                           QStringLiteral("Number of seconds between scrapes"), 13, tbsDropDown);
  btnTimer->SetDropdownMenu(PopTimer);
  on(btnTimer, &TfrmMyBrowser::btnTimerClick);
  separator();
  ToolButton12 = AddToolButton(tbarNav, QStringLiteral("ToolButton12"), QStringLiteral("Data"), QString(), 12,
                               tbsDropDown);
  ToolButton12->SetDropdownMenu(popData);
  ToolButton13 = AddToolButton(tbarNav, QStringLiteral("ToolButton13"), QString(), QString(), 13);
  ToolButton13->SetVisible(false);

  // The cool band hosts the toolbar, with its minimum height 4 pixels taller than a button.
  TCoolBand* band = CoolBarMainIcons->Bands()->Add();
  band->SetControl(tbarNav);
  band->SetMinHeight(tbarNav->ButtonHeight() + 4);
}

void TfrmMyBrowser::BuildAddressBar() {
  pnAddress = new TPanel(this);
  pnAddress->SetName(QStringLiteral("pnAddress"));
  pnAddress->SetAlign(alTop);
  pnAddress->SetHeight(38);
  pnAddress->SetShowCaption(false);
  pnAddress->SetBevelOuter(bvNone);
  // Placed below the cool bar, so the two top-aligned bars stack with navigation first and address
  // second.
  pnAddress->SetTop(CoolBarMainIcons->Top() + CoolBarMainIcons->Height());
  pnAddress->SetParent(this);

  lbURL = new TLabel(this);
  lbURL->SetName(QStringLiteral("lbURL"));
  lbURL->SetCaption(QStringLiteral("URL:"));
  lbURL->SetBounds(8, 12, 30, 14);
  lbURL->SetParent(pnAddress);

  edURL = new TEdit(this);
  edURL->SetName(QStringLiteral("edURL"));
  // The edit ends at x 1024, 8 pixels before GO at 1032, and GO ends at 1112, 10 pixels inside the
  // 1122 client width. The right anchors keep those gaps when the window is resized.
  edURL->SetBounds(44, 8, 980, 22);
  edURL->SetAnchors(TAnchors{akLeft, akTop, akRight});
  // Enter in the address edit navigates, through edURLKeyPress.
  edURL->OnKeyPress = [this](TObject* Sender, QChar& Key) { edURLKeyPress(Sender, Key); };
  edURL->OnDblClick = [this](TObject* Sender) { edURLDblClick(Sender); };
  edURL->SetParent(pnAddress);

  btnGo = new TButton(this);
  btnGo->SetName(QStringLiteral("btnGo"));
  btnGo->SetCaption(QStringLiteral("GO"));
  btnGo->SetHint(QStringLiteral("Navigate to a Webpage"));
  btnGo->SetShowHint(true);
  btnGo->SetBounds(1032, 7, 80, 24);
  btnGo->SetAnchors(TAnchors{akTop, akRight});
  btnGo->OnClick = [this](TObject* Sender) { btnGoClick(Sender); };
  btnGo->SetParent(pnAddress);

  lbSearch = new TLabel(this);
  lbSearch->SetName(QStringLiteral("lbSearch"));
  lbSearch->SetCaption(QStringLiteral("Search:"));
  // The search label, edit and button exist but are hidden.
  lbSearch->SetVisible(false);
  lbSearch->SetParent(pnAddress);
  edSearch = new TEdit(this);
  edSearch->SetName(QStringLiteral("edSearch"));
  edSearch->SetVisible(false);
  edSearch->OnKeyPress = [this](TObject* Sender, QChar& Key) { edSearchKeyPress(Sender, Key); };
  edSearch->SetParent(pnAddress);
  btnSearch = new TButton(this);
  btnSearch->SetName(QStringLiteral("btnSearch"));
  btnSearch->SetCaption(QStringLiteral("Search"));
  btnSearch->SetVisible(false);
  btnSearch->OnClick = [this](TObject* Sender) { btnSearchClick(Sender); };
  btnSearch->SetParent(pnAddress);

  // Moved to ToolBar3 by FormCreate, where it takes the country label's font.
  lbVersion = new TLabel(this);
  lbVersion->SetName(QStringLiteral("lbVersion"));
  lbVersion->SetCaption(QStringLiteral("lbVersion"));
  lbVersion->SetVisible(false);
  lbVersion->SetParent(pnAddress);
}

void TfrmMyBrowser::BuildStatusBar() {
  StatusBar1 = new uTallowfinch2::TStatusBar(this);
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  StatusBar1->SetHeight(22);
  // Five panels: panel 0 shows the version (FormCreate), panel 2 the line count (Memo1Change) and
  // panel 3 is drawn by StatusBar1DrawPanel.
  const struct {
    int Width;
    TAlignment Alignment;
    TStatusPanelStyle Style;
  } panels[] = {{250, taRightJustify, psText},
                {200, taLeftJustify, psText},
                {250, taCenter, psText},
                {50, taLeftJustify, psOwnerDraw},
                {50, taLeftJustify, psText}};
  for (const auto& p : panels) {
    TStatusPanel* panel = StatusBar1->Panels()->Add();
    panel->SetWidth(p.Width);
    panel->SetAlignment(p.Alignment);
    panel->SetStyle(p.Style);
  }
  StatusBar1->OnDrawPanel = [this](::TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
    StatusBar1DrawPanel(Bar, Panel, Rect);
  };
  StatusBar1->SetParent(this);

  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetName(QStringLiteral("ProgressBar1"));
  // At x 254 the progress bar sits inside panel 1, which starts after panel 0's 250 pixels, and
  // its 192 pixels fit within that panel's 200.
  ProgressBar1->SetBounds(254, 3, 192, 16);
  ProgressBar1->SetParent(StatusBar1);
}

void TfrmMyBrowser::BuildResultsPane() {
  PageControl1 = new TPageControl(this);
  PageControl1->SetName(QStringLiteral("PageControl1"));
  // Its width of 226 is a starting value; ReadInterfaceAndWidth and tbSplitScreenClick set it
  // later, and SetInterfaceAndWidth stores it.
  PageControl1->SetAlign(alRight);
  PageControl1->SetWidth(226);
  PageControl1->SetParent(this);

  tbResults = NewSheet(this, PageControl1, QStringLiteral("tbResults"), QStringLiteral("CSV Results (text)"));
  ToolBar2 = new TToolBar(this);
  ToolBar2->SetName(QStringLiteral("ToolBar2"));
  ToolBar2->SetAlign(alTop);
  ToolBar2->SetShowCaptions(true);
  ToolBar2->SetList(true);
  ToolBar2->SetButtonWidth(135);
  ToolBar2->SetButtonHeight(30);
  ToolBar2->SetImages(ImageList2);
  ToolBar2->SetShowHint(true);
  ToolBar2->SetAutoSize(true);
  ToolBar2->SetParent(tbResults);
  // Image 9 of ImageList2; the DD button removes duplicate lines through ToolButton6Click.
  ToolButton6 = AddToolButton(ToolBar2, QStringLiteral("ToolButton6"), QStringLiteral("DD"),
                              QStringLiteral("Remove duplicates"), 9);
  ToolButton6->SetAutoSize(true);  // as wide as "DD" and its image need
  ToolButton6->OnClick = [this](TObject* Sender) { ToolButton6Click(Sender); };
  ToolButton2 = AddToolButton(ToolBar2, QStringLiteral("ToolButton2"), QStringLiteral("Save to CSV (text file)"),
                              QString(), 2, tbsTextButton);
  ToolButton2->OnClick = [this](TObject* Sender) { ToolButton2Click(Sender); };
  // Hidden, but its handler is the grid hand-over that PageControl1Change calls directly.
  ToolButton3 = AddToolButton(ToolBar2, QStringLiteral("ToolButton3"), QString(), QString(), 4);
  ToolButton3->SetVisible(false);
  ToolButton3->OnClick = [this](TObject* Sender) { ToolButton3Click(Sender); };
  ToolButton7 = AddToolButton(ToolBar2, QStringLiteral("ToolButton7"), QStringLiteral("btnClear"),
                              QStringLiteral("Clear All Lines"), 10);
  ToolButton7->OnClick = [this](TObject* Sender) { ToolButton7Click(Sender); };

  mmResults = NewMemo(this, tbResults, QStringLiteral("mmResults"),
                      QStringLiteral("Scraping results, one page at a time..."));
  mmResults->SetAlign(alClient);
  // Read-only but enabled: the user cannot type into the results, and can
  // still scroll to every line, select and copy them.
  mmResults->SetReadOnly(true);
  mmResults->SetScrollBars(ssBoth);
  mmResults->SetWordWrap(false);
  // Any change to the results memo refreshes the line counts in the toolbar edit and the status
  // bar.
  mmResults->OnChange = [this](TObject* Sender) { Memo1Change(Sender); };
  // Two hidden memos; Memo1 shares the count handler with mmResults.
  mmParser = NewMemo(this, tbResults, QStringLiteral("mmParser"), QStringLiteral("mmParser"));
  mmParser->SetVisible(false);
  Memo1 = NewMemo(this, tbResults, QStringLiteral("Memo1"), QStringLiteral("Memo1"));
  Memo1->SetVisible(false);
  Memo1->OnChange = [this](TObject* Sender) { Memo1Change(Sender); };

  tbSaveToExcel = NewSheet(this, PageControl1, QStringLiteral("tbSaveToExcel"), QStringLiteral("MS Excel View"));
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName(QStringLiteral("ToolBar1"));
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetList(true);
  ToolBar1->SetButtonWidth(210);
  ToolBar1->SetButtonHeight(30);
  ToolBar1->SetImages(ImageList2);
  ToolBar1->SetAutoSize(true);
  ToolBar1->SetParent(tbSaveToExcel);
  ToolButton5 = AddToolButton(ToolBar1, QStringLiteral("ToolButton5"),
                              QStringLiteral("Save to XLS (cells can be edited first)"), QString(), 8);
  ToolButton5->OnClick = [this](TObject* Sender) { ToolButton5Click(Sender); };
  BuildResultsGrid();

  // Sheets that exist with their tabs hidden.
  tbExtras = NewSheet(this, PageControl1, QStringLiteral("tbExtras"), QStringLiteral("Extras"), false);
  tbDesign = NewSheet(this, PageControl1, QStringLiteral("tbDesign"), QStringLiteral("Design"), false);
  tbOptions = NewSheet(this, PageControl1, QStringLiteral("tbOptions"), QStringLiteral("Options"), false);
  PageControl1->SetActivePage(tbResults);
  // Switching to the grid tab is what fills the grid; see PageControl1Change.
  PageControl1->OnChange = [this](TObject* Sender) { PageControl1Change(Sender); };

  Splitter1 = new TSplitter(this);
  Splitter1->SetName(QStringLiteral("Splitter1"));
  Splitter1->SetAlign(alRight);
  Splitter1->SetWidth(5);
  // Left of the results pane.
  Splitter1->SetLeft(PageControl1->Left() - 5);
  Splitter1->SetParent(this);
}

void TfrmMyBrowser::BuildResultsGrid() {
  sgExcel = Create<TKitStringGrid>(this);
  sgExcel->SetName(QStringLiteral("sgExcel"));
  sgExcel->SetAlign(alClient);
  // Starting size of the grid; loading from the memo writes cells from row 0.
  sgExcel->SetColCount(25);
  sgExcel->SetRowCount(50);
  sgExcel->SetFixedCols(0);
  sgExcel->SetFixedRows(0);
  sgExcel->SetFixedColWidth(18);
  sgExcel->SetFixedRowHeight(0);
  sgExcel->SetDefaultColWidth(18);
  sgExcel->SetDefaultRowHeight(22);
  // Tab and Shift+Tab move between the cells, as in a spreadsheet: the
  // focus stays in the grid, and what is typed next goes into the cell
  // Tab reached (leaving the grid, it went to controls that take no text,
  // and the keys typed after it were lost).
  sgExcel->SetOptions(sgExcel->Options() + TGridOptions{goEditing, goRangeSelect, goTabs});
  sgExcel->SetFlat(true);
  sgExcel->SetLook(glClassic);
  sgExcel->SetCtl3D(false);
  sgExcel->Font()->SetName(QStringLiteral("Tahoma"));
  sgExcel->Font()->SetHeight(11);
  sgExcel->ActiveCellFont()->SetStyle(TFontStyles{fsBold});
  sgExcel->SetActiveRowShow(true);
  sgExcel->SetActiveCellShow(true);
  sgExcel->SetAutoThemeAdapt(true);
  TStringList headers;
  // Column captions "1" to "15".
  for (int i = 1; i <= 15; ++i) headers.Add(QString::number(i));
  sgExcel->SetColumnHeaders(&headers);
  // Numbers are shown with two decimals in the Excel format type.
  sgExcel->SetFloatFormat(QStringLiteral("%.2f"));
  sgExcel->SetFormatType(ftExcel);
  sgExcel->SetURLShow(true);
  sgExcel->PrintSettings()->SetDateFormat(QStringLiteral("dd/mm/yyyy"));
  sgExcel->PrintSettings()->SetPageNumSep(QStringLiteral("/"));
  sgExcel->HTMLSettings()->SetImageFolder(QStringLiteral("images"));
  sgExcel->HTMLSettings()->SetImageBaseName(QStringLiteral("img"));
  sgExcel->SetScrollWidth(21);
  TSearchFooter* footer = sgExcel->SearchFooter();
  footer->SetFindNextCaption(QStringLiteral("Find &next"));
  footer->SetFindPrevCaption(QStringLiteral("Find &previous"));
  footer->SetHighLightCaption(QStringLiteral("Highlight"));
  footer->SetMatchCaseCaption(QStringLiteral("Match case"));
  footer->SetHintClose(QStringLiteral("Close"));
  footer->SetHintFindNext(QStringLiteral("Find next occurrence"));
  footer->SetHintFindPrev(QStringLiteral("Find previous occurrence"));
  footer->SetHintHighlight(QStringLiteral("Highlight occurrences"));
  footer->SetResultFormat(QStringLiteral("(%d of %d)"));
  // The grid is placed on the workbook tab last, after all its settings.
  sgExcel->SetParent(tbSaveToExcel);
}

void TfrmMyBrowser::BuildBrowserPane() {
  PageControl = new TPageControl(this);
  PageControl->SetName(QStringLiteral("PageControl"));
  PageControl->SetAlign(alClient);
  // Right-clicking the browser tabs opens the close and duplicate tab menu.
  PageControl->SetPopupMenu(PCPopup);
  PageControl->OnChange = [this](TObject* Sender) { PageControlChange(Sender); };
  PageControl->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PageControlMouseDown(Sender, Button, Shift, X, Y);
  };
  PageControl->SetParent(this);

  // Hosts the browser control that FormCreate creates and aligns to fill it.
  TabSheet1 = NewSheet(this, PageControl, QStringLiteral("TabSheet1"), QStringLiteral("WebBrowser"));
  TabSheet1->OnContextPopup = [this](TObject* Sender, TPoint MousePos, bool& Handled) {
    TabSheet1ContextPopup(Sender, MousePos, Handled);
  };

  ToolBar3 = new TToolBar(this);
  ToolBar3->SetName(QStringLiteral("ToolBar3"));
  ToolBar3->SetAlign(alTop);
  ToolBar3->SetShowCaptions(true);
  ToolBar3->SetList(true);
  ToolBar3->SetButtonHeight(30);
  ToolBar3->SetButtonWidth(90);
  ToolBar3->SetImages(ImageList1);
  ToolBar3->SetWrapable(false);
  ToolBar3->SetAutoSize(true);
  ToolBar3->SetParent(TabSheet1);

  // Images in this toolbar come from ImageList1; the capture button starts with index 8 and
  // EndCaptureState puts 8 back after each run.
  btnQuickCapture = AddToolButton(ToolBar3, QStringLiteral("btnQuickCapture"), QStringLiteral("Quick"), QString(), -1,
                                  tbsCheck);
  btnQuickCapture->SetVisible(false);
  btnCapture = AddToolButton(ToolBar3, QStringLiteral("btnCapture"), kCaptureCaption, QString(), 8);
  btnCapture->OnClick = [this](TObject* Sender) { btnCaptureClick(Sender); };

  lbCountry = new TLabel(this);
  lbCountry->SetName(QStringLiteral("lbCountry"));
  lbCountry->SetCaption(QStringLiteral("   YP Country   "));
  lbCountry->SetColor(clYellow);
  lbCountry->SetTransparent(false);
  lbCountry->SetLayout(tlCenter);
  lbCountry->Font()->SetName(QStringLiteral("Arial"));
  lbCountry->Font()->SetHeight(-15);
  lbCountry->Font()->SetStyle(TFontStyles{fsBold});
  lbCountry->SetCursor(crHandPoint);
  // Clicking the country label opens the maker's welcome page.
  lbCountry->OnClick = [this](TObject* Sender) { lbCountryClick(Sender); };
  lbCountry->SetParent(ToolBar3);

  // Hidden search fields; entering the first one clears its placeholder and shows its right
  // button.
  ButtonedEdit1 = new TButtonedEdit(this);
  ButtonedEdit1->SetName(QStringLiteral("ButtonedEdit1"));
  ButtonedEdit1->SetText(QStringLiteral("Was suchen Sie?"));
  ButtonedEdit1->SetVisible(false);
  ButtonedEdit1->OnEnter = [this](TObject* Sender) { ButtonedEdit1Enter(Sender); };
  ButtonedEdit1->SetParent(ToolBar3);
  ButtonedEdit2 = new TButtonedEdit(this);
  ButtonedEdit2->SetName(QStringLiteral("ButtonedEdit2"));
  ButtonedEdit2->SetText(QStringLiteral("Wo?"));
  ButtonedEdit2->SetVisible(false);
  ButtonedEdit2->SetParent(ToolBar3);
  btnSuchen = new TButton(this);
  btnSuchen->SetName(QStringLiteral("btnSuchen"));
  btnSuchen->SetCaption(QStringLiteral("SUCHEN..."));
  btnSuchen->SetVisible(false);
  btnSuchen->OnClick = [this](TObject* Sender) { btnSuchenClick(Sender); };
  btnSuchen->SetParent(ToolBar3);

  // Read-only and right-aligned in the toolbar; Memo1Change writes the result count into it.
  EdNumberofLeads = new TEdit(this);
  EdNumberofLeads->SetName(QStringLiteral("EdNumberofLeads"));
  EdNumberofLeads->SetAlign(alRight);
  EdNumberofLeads->SetWidth(150);
  EdNumberofLeads->SetReadOnly(true);
  EdNumberofLeads->SetAlignment(taCenter);
  EdNumberofLeads->SetText(QStringLiteral("Number of Leads"));
  EdNumberofLeads->SetParent(ToolBar3);

  // A hidden tab with the event log, which btnGoClick empties before each navigation.
  TabSheet2 = NewSheet(this, PageControl, QStringLiteral("TabSheet2"), QStringLiteral("Parsing Info"), false);
  PageControlInfos = new TPageControl(this);
  PageControlInfos->SetName(QStringLiteral("PageControlInfos"));
  PageControlInfos->SetAlign(alClient);
  PageControlInfos->OnChange = [this](TObject* Sender) { PageControlInfosChange(Sender); };
  PageControlInfos->SetParent(TabSheet2);
  tbEventLog = NewSheet(this, PageControlInfos, QStringLiteral("tbEventLog"), QStringLiteral("Events"), false);
  lstEventLog = new TListBox(this);
  lstEventLog->SetName(QStringLiteral("lstEventLog"));
  lstEventLog->SetAlign(alClient);
  lstEventLog->SetParent(tbEventLog);

  // The browser tab is the one shown at start.
  PageControl->SetActivePage(TabSheet1);
}

void TfrmMyBrowser::PrepareWebData() {
  // The maker's version page; its data is the build date on offer.
  wbdata = new TWebData(this);
  wbdata->SetName(QStringLiteral("wbdata"));
  wbdata->SetAgent(QStringLiteral("WebData"));
  TWebDataItem* item = wbdata->Data()->Add();
  // A single item whose URL queries the maker's version page with the installer name and a
  // trailing space; its answer arrives in wbdataData.
  item->SetURL(MakerPage(QStringLiteral("/files/ckeckver.php?version=") + kInstallerName + QStringLiteral(" ")));
  item->SetTag(0);
  wbdata->SetImageType(WebData::itAll);
  wbdata->SetTimeout(0);
  // Any data received is stored through wbdataData as the latest build date.
  wbdata->OnData = [this](TObject* Sender, int iItem, const QString& data) { wbdataData(Sender, iItem, data); };
}

// ---------------------------------------------------------------------------
// Start-up

void TfrmMyBrowser::FormCreate(TObject*) {
  try {
    // Collects the version data before CheckForUpdate compares dates. A failure in the update
    // check, including a missing program file, shows the connection notice and does not stop
    // start-up.
    wbdata->CollectData();
    try {
      CheckForUpdate();
    } catch (...) {
      ShowMessage(QStringLiteral("Impossible de contacter notre serveur pour vérifier si une mise à jour de TFN est "
                                 "disponible...\rUne connexion internet est nécessaire pour que ce programme "
                                 "fonctionne correctement !"));
    }
    // Everything from browser creation to the start page sits in one try block, so webbrowser1 can
    // still be null after a failure; every handler that uses it tests for that.
    webbrowser1 = NewBrowser();
    webbrowser1->SetParent(TabSheet1);
    webbrowser1->SetAlign(alClient);
    const QString welcome = MakerPage(kWelcomePath);
    webbrowser1->SetURL(welcome);
    // The browser gets the address edit and the results memo to work with.
    webbrowser1->SetEditattached(edURL);
    webbrowser1->SetVisible(true);
    webbrowser1->Navigate(welcome);
    webbrowser1->Show();
    webbrowser1->SetMemoAttached(mmResults);
    QString html;
    // An empty string when the template cannot be loaded, which then goes to the browser as the
    // start page.
    GetHTMLstarter(html);
    webbrowser1->SetfStartPage(html);
    webbrowser1->LoadHTML(webbrowser1->fStartPage());
  } catch (...) {
    ShowMessage(QStringLiteral("Problem loading Browser"));
  }

  lbCountry->SetCaption(QStringLiteral("   Pages Jaunes - France   "));
  // Shown in the browser toolbar beside the country label, in the same font.
  lbVersion->SetParent(ToolBar3);
  lbVersion->Font()->Assign(lbCountry->Font());
  StatusBar1->Panels()->Items(0)->SetText(QStringLiteral("TFN - ") + VERSION);
  TFNStartPage1Click(this);
  // Owned by this form, so FormDestroy knows it may delete it.
  StatusWindow = Create<TfrmSplashScreen>(this);
  PumpMessagesFor(500);
  // Goto1Click navigates to this hint; the caption shows the search address with each "&" doubled,
  // so it displays literally.
  Goto1->SetHint(DirectoryHomePage());
  Goto1->SetCaption(TextCaption(QStringLiteral("Go to ") + DirectorySearchAddress()));
  ToolbtnTFN->SetCaption(EDITION_CODE);
  edURL->SetText(DirectoryHomePage());
  SetCaption(QStringLiteral("Tallowfinch - ") + EDITION_CODE + QStringLiteral(" - ") + VERSION);
  PageControl1->SetActivePage(tbResults);
  try {
    // Restores the split button state, then the style, the pane width and the page delay; any
    // failing read leaves the built layout.
    RestoreSplitter();
    ReadInterfaceAndWidth();
  } catch (const Exception&) {
    // Settings that cannot be read leave the window's default layout.
  }
  TFNStartPage1Click(this);
}

void TfrmMyBrowser::FormDestroy(TObject*) {
  // Deletes only the status window this form created, tested through its owner; any other window,
  // or none, is left alone.
  if (!StatusWindow || StatusWindow->Owner() != this) return;
  try {
    delete StatusWindow;
  } catch (const Exception&) {
    // The window is closing: a failing status window has nothing left to report to.
  }
  // Cleared even when deletion threw, so no code reaches the freed window through the global.
  StatusWindow = nullptr;
}

TSuperBrowser* TfrmMyBrowser::NewBrowser() { return Create<TSuperBrowser>(this); }

QString TfrmMyBrowser::LoadStartPageTemplate() {
  // Reads the HomePage resource as text lines; a missing resource throws, which GetHTMLstarter
  // turns into an empty page.
  TResourceStream stream(0, QStringLiteral("HomePage"), QStringLiteral("RCDATA"));
  TStringList lines;
  lines.LoadFromStream(&stream);
  QString html = lines.Text();
  // Each "$name$" placeholder is replaced everywhere it occurs in the template.
  html.replace(QStringLiteral("$yp$"), QStringLiteral("pages jaunes (FR)"));
  html.replace(QStringLiteral("$versionyp$"), EDITION_CODE);
  html.replace(QStringLiteral("$webyp$"), DirectorySearchAddress());
  html.replace(QStringLiteral("$ver$"), VERSION);
  return html;
}

void TfrmMyBrowser::GetHTMLstarter(QString& Html) {
  try {
    Html = LoadStartPageTemplate();
    // The address edit is reset to the directory home page only when the template loaded.
    edURL->SetText(DirectoryHomePage());
  } catch (...) {
    // Any failure, of any exception type, leaves an empty start page instead of failing start-up.
    Html.clear();
  }
}

void TfrmMyBrowser::TFNStartPage1Click(TObject*) {
  try {
    // Without a browser (its creation failed) there is nothing to show.
    if (!webbrowser1) return;
    webbrowser1->Navigate(QStringLiteral("_blank"));
    webbrowser1->LoadHTML(QStringLiteral("Starting page is loading..."));
    // The page loads on this thread: the pause keeps events flowing.
    PumpMessagesFor(1000);
    edURL->SetText(DirectoryHomePage());
    // The browser is tested again after the pause, because events handled during it run other
    // handlers; the stored start page is then shown.
    if (webbrowser1) webbrowser1->LoadHTML(webbrowser1->fStartPage());
  } catch (const Exception&) {
    // A start page that does not load leaves the browser showing what it had.
  }
}

// Navigates to the directory home page that FormCreate put in the item's hint.
void TfrmMyBrowser::Goto1Click(TObject*) { CallWeb(Goto1->Hint()); }

void TfrmMyBrowser::Exit1Click(TObject*) { Close(); }

void TfrmMyBrowser::btnGoClick(TObject*) {
  // An empty address is ignored.
  if (edURL->Text().isEmpty()) return;
  // The event log is emptied before each new navigation.
  lstEventLog->Items()->Clear();
  try {
    if (webbrowser1) webbrowser1->SetURL(edURL->Text());
  } catch (const Exception&) {
    // An address the browser refuses leaves the page as it is.
  }
}

void TfrmMyBrowser::edURLKeyPress(TObject* Sender, QChar& Key) {
  // Only Enter (character 13) acts; every other key reaches the edit unchanged.
  if (Key != QChar(13)) return;
  // Setting the key to character 0 keeps the edit from handling Enter itself.
  Key = QChar(0);
  btnGoClick(Sender);
}

void TfrmMyBrowser::edURLDblClick(TObject*) { edURL->SelectAll(); }

void TfrmMyBrowser::ToolbtnBackClick(TObject*) {
  if (webbrowser1) webbrowser1->GoBack();
}

void TfrmMyBrowser::ToolBtnForwardClick(TObject*) {
  if (webbrowser1) webbrowser1->GoForward();
}

void TfrmMyBrowser::ToolBtnRefreshClick(TObject*) {
  ToolBtnStop->SetEnabled(true);
  ReloadPage();
}

void TfrmMyBrowser::ToolBtnFavoritesClick(TObject*) { ShowMessage(QStringLiteral("not yet implemented")); }

void TfrmMyBrowser::ToolbtnTFNClick(TObject*) { CallWeb(DirectoryHomePage()); }

void TfrmMyBrowser::lbCountryClick(TObject*) { CallWeb(MakerPage(kWelcomePath)); }

void TfrmMyBrowser::PageControlChange(TObject*) {
  // Changing browser tab disables back and forward.
  ToolbtnBack->SetEnabled(false);
  ToolBtnForward->SetEnabled(false);
}

void TfrmMyBrowser::Addressbar1Click(TObject*) { pnAddress->SetVisible(!pnAddress->Visible()); }

void TfrmMyBrowser::Navigationbar1Click(TObject*) { tbarNav->SetVisible(!tbarNav->Visible()); }

void TfrmMyBrowser::AddHTML1Click(TObject*) {
  // Owned by the application, not this form. It is released and the global cleared whether
  // ShowModal returns or throws, and any exception is passed on.
  AddHTMLDialog = new TfrmAddHTML(Application);
  try {
    AddHTMLDialog->ShowModal();
  } catch (...) {
    AddHTMLDialog->Release();
    AddHTMLDialog = nullptr;
    throw;
  }
  AddHTMLDialog->Release();
  AddHTMLDialog = nullptr;
}

void TfrmMyBrowser::Getsupport1Click(TObject*) { CallWeb(MakerPage(QStringLiteral("/contact.php"))); }

void TfrmMyBrowser::VisitTFNonline1Click(TObject*) { CallWeb(MakerPage(QStringLiteral("/"))); }

void TfrmMyBrowser::N9Click(TObject*) {
  // Title, a line of 36 dashes and the version, separated by carriage returns.
  MessageDlg(QStringLiteral("Tallowfinch\r") + QString(36, u'-') + QStringLiteral("\rTFN ") + VERSION,
             mtInformation, TMsgDlgButtons{mbOK}, 0);
}

void TfrmMyBrowser::btnSuchenClick(TObject*) {
  if (!webbrowser1) return;
  // The user agent is set on the browser before the search page is requested, and nothing here
  // resets it.
  webbrowser1->SetUserAgent(QStringLiteral("Microsoft Pocket Internet Explorer/0.6"));
  CallWeb(QStringLiteral("https://") + DirectoryHost() + QStringLiteral("/annuaire/chercherlespros?"));
}

void TfrmMyBrowser::ButtonedEdit1Enter(TObject*) {
  ButtonedEdit1->SetText(QString());
  ButtonedEdit1->RightButton()->SetVisible(true);
}

void TfrmMyBrowser::WebBrowser11TitleChange(TObject*, const QString& Text) {
  // Prefixes the page title with the program name in the window caption.
  SetCaption(QStringLiteral("Tallowfinch - ") + Text);
}

void TfrmMyBrowser::ReloadPage() {
  // Calls the browser's Repaint.
  if (webbrowser1) webbrowser1->Repaint();
}

// The navigation handlers go through here: nothing happens without a browser, and a navigation
// that throws an Exception leaves the page as it is.
void TfrmMyBrowser::CallWeb(const QString& szUrl) {
  try {
    if (webbrowser1) webbrowser1->Navigate(szUrl);
  } catch (const Exception&) {
    // A link that cannot be opened leaves the page as it is.
  }
}

void TfrmMyBrowser::GetFormPost(const QString& s) {
  TPerlRegEx regex;
  // The non-greedy group takes the value of the first action attribute; for example, action="/a"
  // method="post" gives "/a". No match shows "n".
  regex.SetRegEx(QStringLiteral("action=\"(.+?)\""));
  regex.SetOptions(TPerlRegExOptions{preCaseLess, preMultiLine, preExtended});
  regex.SetSubject(s);
  ShowMessage(regex.Match() ? regex.Groups(1) : QStringLiteral("n"));
}

void TfrmMyBrowser::RestartMe(TObject*) {
  const QString exe = Application->ExeName();
  // Without a program file to start again the program keeps running.
  if (exe.isEmpty() || !QFileInfo(exe).isFile()) return;
  // Hidden first; shown again if the new process could not start, and the application ends only
  // once it has started.
  Hide();
  if (!QProcess::startDetached(exe, {})) {
    Show();
    return;
  }
  Application->Terminate();
}

// ---------------------------------------------------------------------------
// Capture run

void TfrmMyBrowser::RunCapture() {
  // The page-progress window follows the run's pages and goes when it ends
  // (also when a pass fails).
  if (fSplashAdvance) fSplashAdvance->Reset();
  // The lambda captures nothing, so it reaches fSplashAdvance directly and never this form.
  webbrowser1->OnPageProgress = [](int Page, int PageCount) {
    if (fSplashAdvance) fSplashAdvance->ShowPage(Page, PageCount);
  };
  // Its destructor runs when RunCapture returns or when StartParsingFRPJ throws, so the progress
  // callback is removed and the window hidden in both cases.
  struct TRunEnd {
    TSuperBrowser* Browser;
    ~TRunEnd() {
      Browser->OnPageProgress = nullptr;
      if (fSplashAdvance) fSplashAdvance->Hide();
    }
  } runEnd{webbrowser1};
  webbrowser1->StartParsingFRPJ();
}

void TfrmMyBrowser::EndCaptureState() {
  // Returns the window to idle: navigation enabled, Stop disabled, the stop flag reset and the
  // capture picture (index 8) back on the button.
  ToolbtnBack->SetEnabled(true);
  ToolBtnForward->SetEnabled(true);
  ToolBtnStop->SetEnabled(false);
  StopPressed = false;
  btnCapture->SetImageIndex(8);
}

void TfrmMyBrowser::btnCaptureClick(TObject*) {
  if (!webbrowser1) return;
  // The attached address edit, if any, is updated to the page being captured.
  if (TCustomEdit* edit = webbrowser1->Editattached()) edit->SetText(webbrowser1->URL());
  // The page delay chosen in the timer menu goes to the browser before anything else happens.
  webbrowser1->SetfTimer(PageDelay);
  webbrowser1->SetbStop(false);
  webbrowser1->SetbComplete(false);
  ToolbtnBack->SetEnabled(false);
  ToolBtnForward->SetEnabled(false);
  ToolBtnStop->SetEnabled(true);
  // Index 0 is the stop picture, shown while a run is going.
  btnCapture->SetImageIndex(0);

  QString reminder;
  // Not showing STOP means idle, so this click starts a run and the caption becomes STOP. A click
  // while it shows STOP takes the else branch and stops the run.
  if (btnCapture->Caption() != kStopCaption) {
    btnCapture->SetCaption(kStopCaption);
    try {
      PageControl1->SetActivePage(tbResults);
      // The run empties the grid, unless the user edited it: then the grid
      // keeps the edits until the hand-over of the new results, which asks
      // before it replaces them (and empties the grid first).
      if (GridHoldsEdits()) {
        FGridClearPending = true;
      } else {
        sgExcel->Clear();
        FGridClearPending = false;
      }
      WaitForPageToLoad();
      // Asks only when the memo already holds lines; Yes empties it before the run, No lets the
      // run add to it.
      if (mmResults->Lines()->Count() >= 1 &&
          MessageDlg(QStringLiteral("Vider les résultats précédents ?\rEmpty previous data results first?"),
                     mtInformation, mbYesNo, 0) == mrYes)
        mmResults->Lines()->Clear();
      // Appended to the end-of-run summary below.
      reminder = QStringLiteral(
          "Maintenant, supprimez les doublons (petit bouton), ou bien videz la grille avec le bouton de droite <- !");
      RunCapture();
    } catch (...) {
      // A run that failed is over: report it and leave the window ready for
      // the next one.
      Application->HandleException(this);
      btnCapture->SetCaption(kCaptureCaption);
      EndCaptureState();
      return;
    }
  } else {
    // Read by WaitForPageToLoad, and by the summary below, which is skipped while it is set.
    StopPressed = true;
    try {
      if (StatusWindow) StatusWindow->Hide();
      // Shows the maker's stop page and processes waiting events before the summary runs.
      if (webbrowser1) webbrowser1->Navigate(MakerPage(kStopPath));
      Application->ProcessMessages();
    } catch (const Exception&) {
      // Stopping goes on whatever the browser does with the stop page.
    }
  }

  btnCapture->SetCaption(kCaptureCaption);
  try {
    const QString count = QString::number(mmResults->Lines()->Count());
    // StopPressed stays set after a stop click until EndCaptureState, so a stopped run skips this
    // message. For example, 120 memo lines give "A total of 120 addresses have been scraped!".
    if (!StopPressed)
      ShowMessage(QStringLiteral("A total of ") + count + QStringLiteral(" addresses have been scraped!") +
                  QStringLiteral("\rDon't forget to eliminate duplicates (small button)!") +
                  QStringLiteral("\ror empty the grid with the <- button! ") + QStringLiteral("\r") + reminder);
    // The window caption carries the count after each run or stop, stopped runs included.
    SetCaption(QStringLiteral("TFN - A total of ") + count + QStringLiteral(" addresses have been scraped!"));
  } catch (const Exception&) {
    // The summary is a courtesy: the capture state ends either way.
  }
  EndCaptureState();
}

void TfrmMyBrowser::WaitForPageToLoad() {
  TrimWorkingSet();
  // Without a status window the wait still happens, just with no message shown.
  if (!StatusWindow) {
    WaitScrapeDelay();
    PumpMessagesFor(1000);
    return;
  }
  try {
    StatusWindow->lblMessages->SetCaption(QStringLiteral("The page is loading..."));
    StatusWindow->Show();
    Application->ProcessMessages();
    Application->ProcessMessages();
    // A stop already pressed hides the status window before the wait.
    if (StopPressed) StatusWindow->Hide();
    WaitScrapeDelay();
    if (StatusWindow) StatusWindow->lblMessages->SetCaption(QStringLiteral("Fully loaded"));
    PumpMessagesFor(1000);
  } catch (...) {
    // Hidden before the exception is passed on, so a failed wait never leaves the window up.
    if (StatusWindow) StatusWindow->Hide();
    throw;
  }
  if (StatusWindow) StatusWindow->Hide();
}

void TfrmMyBrowser::ToolBtnStopClick(TObject*) {
  if (webbrowser1) {
    // Sets the browser's stop flag before stopping the load.
    webbrowser1->SetbStop(true);
    webbrowser1->StopLoading();
  }
  ToolbtnBack->SetEnabled(true);
  ToolBtnForward->SetEnabled(true);
}

// ---------------------------------------------------------------------------
// Results memo and result file

void TfrmMyBrowser::Memo1Change(TObject*) {
  // The line count is written both to the toolbar edit and to status panel 2.
  const QString text = QString::number(mmResults->Lines()->Count()) + QStringLiteral(" Lines in Results");
  EdNumberofLeads->SetText(text);
  StatusBar1->Panels()->Items(2)->SetText(text);
}

void TfrmMyBrowser::mmResultsChange(TObject* Sender) {
  Memo1Change(Sender);
  // Puts the count in brackets as the tab caption, for example "[ 12 ]".
  tbResults->SetCaption(QStringLiteral("[ ") + QString::number(mmResults->Lines()->Count()) + QStringLiteral(" ]"));
}

void TfrmMyBrowser::ToolButton6Click(TObject*) {
  // Sorted and case-insensitive with duplicates ignored, so lines that differ only in case keep
  // the first one added. For example, "b", "A", "a" becomes "A", "b".
  TStringList unique;
  unique.SetSorted(true);
  unique.SetCaseSensitive(false);
  unique.SetDuplicates(dupIgnore);
  unique.SetText(mmResults->Lines()->Text());
  TStrings* lines = mmResults->Lines();
  // Batched into one update; EndUpdate runs whether Assign succeeds or throws.
  lines->BeginUpdate();
  try {
    lines->Assign(&unique);
  } catch (...) {
    lines->EndUpdate();
    throw;
  }
  lines->EndUpdate();
  tbResults->SetCaption(QStringLiteral("Results (") + QString::number(lines->Count()) + QStringLiteral(" lines)"));
  // Refreshes the counts directly once the memo holds the deduplicated lines.
  Memo1Change(nullptr);
}

void TfrmMyBrowser::ToolButton7Click(TObject* Sender) {
  try {
    // Empties both memo and grid, so no capture run still needs to clear the grid.
    mmResults->Lines()->Clear();
    sgExcel->Clear();
    FGridClearPending = false;
    tbResults->SetCaption(QStringLiteral("Results (") + QString::number(mmResults->Lines()->Count()) +
                          QStringLiteral(" lines)"));
    Memo1Change(Sender);
  } catch (const Exception&) {
    // Clearing the results cannot be half done: the memo is empty or untouched.
  }
}

void TfrmMyBrowser::SaveResultFile(const QString& FileName) {
  // Every line followed by CR LF, in the ANSI code page, no byte-order mark.
  const QByteArray bytes = TEncoding::ANSI()->GetBytes(mmResults->Lines()->Text());
  // Written beside the target and put in its place once complete, so a
  // failed save leaves an existing file as it was.
  QSaveFile file(FileName);
  // A file that cannot be opened for writing raises a create error naming the file and the
  // system's reason.
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(MessageText(RtlConsts::SFCreateErrorEx, {FileName, file.errorString()}));
  // A short write or a failed commit raises a write error. Without a commit, QSaveFile discards
  // its temporary file and leaves the target untouched.
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw EWriteError(MessageText(RtlConsts::SFCreateErrorEx, {FileName, file.errorString()}));
}

QString TfrmMyBrowser::ChooseSaveFile(const QStringList& Extensions) {
  // The dialog serves both saves; its default extension is the CSV one
  // between them.
  struct TRestoreDefaultExt {
    TSaveDialog* Dialog;
    ~TRestoreDefaultExt() { Dialog->SetDefaultExt(QStringLiteral(".csv")); }
  } restore{SaveDialog1};
  // The first extension is added to a name typed without one.
  SaveDialog1->SetDefaultExt(Extensions.first());
  // The name offered is the last one chosen, under this kind's extension.
  const QString proposed = SaveDialog1->FileName();
  // The last chosen name gets this save's first extension unless it already has one of the allowed
  // ones. For example, "tfn1.csv" becomes "tfn1.xlsx" for a workbook save, and stays as it is for
  // a CSV save.
  const QString ext = ExtractFileExt(proposed).mid(1);
  if (!proposed.isEmpty() && !Extensions.contains(ext, Qt::CaseInsensitive))
    SaveDialog1->SetFileName(ChangeFileExt(proposed, u'.' + Extensions.first()));
  for (;;) {
    // Cancel returns an empty string, which callers treat as no save.
    if (!SaveDialog1->Execute()) return QString();
    const QString chosen = SaveDialog1->FileName();
    const QFileInfo info(chosen);
    // A name with nothing there yet, or one naming a directory, is returned without asking.
    if (!info.exists() || info.isDir()) return chosen;
    // An existing file is replaced only when the user says so (Enter
    // answers No); otherwise the dialog comes back for another name.
    if (MessageDlg(chosen + QStringLiteral(" already exists.\rDo you want to replace it?"), mtConfirmation,
                   TMsgDlgButtons{mbYes, mbNo}, 0, mbNo) == mrYes)
      return chosen;
  }
}

void TfrmMyBrowser::ToolButton2Click(TObject*) {
  try {
    // The result file's own title and filter, whatever a workbook save
    // left in the shared dialog.
    SaveDialog1->SetFilter(kResultFileFilter);
    SaveDialog1->SetFilterIndex(1);
    SaveDialog1->SetTitle(kResultFileTitle);
    // CSV is listed first and so becomes the default extension.
    const QString fileName = ChooseSaveFile({QStringLiteral("csv"), QStringLiteral("txt")});
    if (fileName.isEmpty()) return;
    SaveResultFile(fileName);
  } catch (...) {
    // Any failure, dialog included, shows the same message and keeps the memo as it is.
    ShowMessage(QStringLiteral("Data cannot be saved!\rImpossible de sauvegarder..."));
  }
}

// ---------------------------------------------------------------------------
// The grid tab

void HandOverToGrid(TCustomMemo* Memo, TKitStringGrid* Grid) {
  // Each line of the memo, with every quote-comma-quote between two fields
  // turned into quote-"¤"-quote, goes into one stream in the ANSI code page,
  // CR LF after each line; the grid reads it with "¤" as the delimiter. The
  // lines are taken one by one from the memo's document and each is encoded
  // straight into the stream, so the text is never held twice more.
  const QString separator = QStringLiteral("\",\"");
  const QString handOver = QStringLiteral("\"\u00A4\"");
  TStrings* lines = Memo->Lines();
  const int count = lines->Count();
  TMemoryStream stream;
  {
    QByteArray bytes;
    // Capacity guessed from the memo's text length; the array grows past it if needed.
    bytes.reserve(qsizetype(Memo->GetTextLen()) + 16);
    QTextDocument* document = Memo->Document();
    int n = 0;
    // Stops after the memo's line count even if the document holds more blocks, so the rows read
    // match the count passed to the grid.
    for (QTextBlock block = document->begin(); block.isValid() && n < count; block = block.next(), ++n) {
      QString line = block.text();
      // For example, "A","B","C" becomes "A"¤"B"¤"C", which splits into three fields on the
      // delimiter.
      if (line.contains(separator)) line.replace(separator, handOver);
      bytes += TEncoding::ANSI()->GetBytes(line);
      bytes += "\r\n";
    }
    stream.WriteBuffer(bytes.constData(), bytes.size());
  }
  // Rewound so the grid reads from the first byte.
  stream.SetPosition(0);
  Grid->SetDelimiter(QChar(0xA4));
  // The grid reads as many lines as were written.
  Grid->LoadFromCSVStream(&stream, count, -1);
}

void TfrmMyBrowser::ToolButton3Click(TObject*) {
  // The memo text as handed over; PageControl1Change compares it with the current text to tell
  // whether the results have changed since.
  const QString results = mmResults->Lines()->Text();
  HandOverToGrid(mmResults, sgExcel);
  FGridResults = results;
  FGridFilled = true;
  FGridHandedLines.clear();
  // Each line handed over, kept as a set so GridLacksResults can check results regardless of order
  // or duplicates.
  for (int i = 0; i < mmResults->Lines()->Count(); ++i) FGridHandedLines.insert(mmResults->Lines()->Strings(i));
  // What the hand-over put in the cells, to tell the user's edits from it.
  FGridLoaded.clear();
  // A copy of every cell after the hand-over; HandOverReplacesEdits and GridHoldsEdits compare
  // cells against it to spot user edits.
  FGridLoaded.reserve(sgExcel->RowCount());
  for (int r = 0; r < sgExcel->RowCount(); ++r) {
    QStringList row;
    row.reserve(sgExcel->ColCount());
    for (int c = 0; c < sgExcel->ColCount(); ++c) row.append(sgExcel->Cells(c, r));
    FGridLoaded.append(row);
  }
}

bool TfrmMyBrowser::HandOverReplacesEdits() const {
  // A grid never filled has no hand-over to tell edits from, so this returns false; GridHoldsEdits
  // handles that case.
  if (!FGridFilled) return false;
  // The new hand-over keeps as many rows as the memo has lines and fills
  // each row's first cells with the fields of its line.
  TStrings* lines = mmResults->Lines();
  const int count = lines->Count();
  const QString separator = QStringLiteral("\",\"");
  for (int r = 0; r < sgExcel->RowCount(); ++r) {
    int fields = -1;
    for (int c = 0; c < sgExcel->ColCount(); ++c) {
      // Cells outside the recorded rows and columns count as loaded empty.
      const QString loaded = r < FGridLoaded.size() ? FGridLoaded[r].value(c) : QString();
      if (sgExcel->Cells(c, r) == loaded) continue;
      // A cell the user changed.
      if (r >= count) return true;
      // The row's field count, computed once per row on its first edited cell. For example,
      // "A","B","C" has two separators and so three fields: an edit in columns 0 to 2 is
      // overwritten, one in column 5 is not.
      if (fields < 0) fields = int(lines->Strings(r).count(separator)) + 1;
      if (c < fields) return true;
    }
  }
  // Every edit lies beyond the fields the new hand-over fills, so nothing is lost.
  return false;
}

bool TfrmMyBrowser::GridLacksResults() const {
  // A grid never filled lacks every result.
  if (!FGridFilled) return true;
  TStrings* lines = mmResults->Lines();
  // Lines are matched as whole strings; sorting or removing duplicates leaves the memo with no
  // line the grid lacks.
  for (int i = 0; i < lines->Count(); ++i)
    if (!FGridHandedLines.contains(lines->Strings(i))) return true;
  return false;
}

bool TfrmMyBrowser::GridHoldsEdits() const {
  // Before any hand-over, any non-empty cell counts as an edit.
  if (!FGridFilled) return !GridIsEmpty();
  for (int r = 0; r < sgExcel->RowCount(); ++r)
    for (int c = 0; c < sgExcel->ColCount(); ++c) {
      const QString loaded = r < FGridLoaded.size() ? FGridLoaded[r].value(c) : QString();
      // Any difference from the recorded hand-over is an edit, typed text or cleared cell alike.
      if (sgExcel->Cells(c, r) != loaded) return true;
    }
  return false;
}

// True only when every cell in the grid's current size is empty.
bool TfrmMyBrowser::GridIsEmpty() const {
  for (int r = 0; r < sgExcel->RowCount(); ++r)
    for (int c = 0; c < sgExcel->ColCount(); ++c)
      if (!sgExcel->Cells(c, r).isEmpty()) return false;
  return true;
}

void TfrmMyBrowser::PageControl1Change(TObject*) {
  // The grid shows the results: it is filled from the memo when the results
  // changed since it was last filled (a capture, "DD", a clear) or when it
  // is empty (a capture run empties it). Otherwise it keeps what it holds,
  // with the user's edits.
  if (PageControl1->ActivePage() == tbSaveToExcel &&
      (!FGridFilled || mmResults->Lines()->Text() != FGridResults || GridIsEmpty())) {
    // Cells the user edited are replaced only when the user says so; kept,
    // the grid stays as it is until the results change again. After a
    // capture run that kept the edits, the hand-over starts from an empty
    // grid, as the run would have left it: then any edit is replaced.
    const bool replaces = FGridClearPending ? GridHoldsEdits() : HandOverReplacesEdits();
    bool handOver = true;
    // Asks only when the grid holds something the hand-over would overwrite; No is the default
    // answer.
    if (!GridIsEmpty() && replaces &&
        MessageDlg(QStringLiteral("Remplacer vos modifications de la grille par les résultats ?\r"
                                  "Replace your edits in the grid with the results?"),
                   mtConfirmation, mbYesNo, 0, mbNo) != mrYes) {
      handOver = false;
      // The edits stay. While the memo holds results the grid never got,
      // the next look at the grid asks again (a grid kept without them is
      // saved without them); results the grid holds all of (the same lines
      // sorted or with duplicates removed) are not asked about again.
      if (!GridLacksResults()) FGridResults = mmResults->Lines()->Text();
    }
    if (handOver) {
      // A failed hand-over leaves the grid as it was: after a run that kept
      // the edits, with them (the results it refused replace nothing).
      QList<QStringList> kept;
      try {
        // Every cell is copied before the clear so it can be put back if the hand-over fails.
        if (FGridClearPending) {
          kept.reserve(sgExcel->RowCount());
          for (int r = 0; r < sgExcel->RowCount(); ++r) {
            QStringList row;
            row.reserve(sgExcel->ColCount());
            for (int c = 0; c < sgExcel->ColCount(); ++c) row.append(sgExcel->Cells(c, r));
            kept.append(row);
          }
          sgExcel->Clear();
        }
        // The hand-over records the new memo text, handed lines and cell copy.
        ToolButton3Click(nullptr);
        // Cleared only after a successful hand-over; a failed one leaves the flag for the next
        // look.
        FGridClearPending = false;
      } catch (const Exception&) {
        // (Looked at again, the same results are not handed over again.)
        FGridResults = mmResults->Lines()->Text();
        // Restored only within the grid's current rows and columns.
        for (int r = 0; r < kept.size() && r < sgExcel->RowCount(); ++r)
          for (int c = 0; c < kept[r].size() && c < sgExcel->ColCount(); ++c) sgExcel->SetCells(c, r, kept[r][c]);
      }
    }
  }
  // On every tab change, the grid's columns sized to their content.
  sgExcel->AutoSizeColumns(false, 4);
}

void TfrmMyBrowser::ToolButton5Click(TObject*) {
  QString fileName;
  try {
    // The filter matches any extension that begins with ".xls".
    SaveDialog1->SetFilter(QStringLiteral("Excel file|*.xls*|"));
    SaveDialog1->SetFilterIndex(1);
    SaveDialog1->SetTitle(
        QStringLiteral("Save to EXCEL, Salvare, guardar, sauvegarder... (Please add extension XLS or XLSX)"));
    // A name typed without an extension is a workbook's: ".xlsx".
    const QString chosen = ChooseSaveFile({QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("xlsm")});
    if (chosen.isEmpty()) return;
    fileName = chosen;
    // Trims the working set before the status window shows the save message.
    TrimWorkingSet();
    if (StatusWindow) {
      StatusWindow->lblMessages->SetCaption(QStringLiteral("The data is being saved..."));
      StatusWindow->Show();
    }
    // Its destructor runs on success and when the save throws, before the catch block's message,
    // so the status window stays up for the pumped 1500 ms and is then hidden.
    struct THideLater {
      ~THideLater() {
        PumpMessagesFor(1500);
        if (StatusWindow) StatusWindow->Hide();
      }
    } hideLater;
    sgExcel->SaveToXLS(fileName, false);
    if (StatusWindow)
      StatusWindow->lblMessages->SetCaption(QStringLiteral("The data has been saved to file ") + QStringLiteral("\r") +
                                            fileName + QStringLiteral("."));
  } catch (...) {
    // The name chosen is appended to the message; it is empty when the failure came before the
    // dialog returned.
    ShowMessage(QStringLiteral(
                    "Data cannot be saved to XLS! Is EXCEL installed on your PC? Please make sure this folder is "
                    "writable first!") +
                fileName);
  }
}

// ---------------------------------------------------------------------------
// Settings

void TfrmMyBrowser::ReadInterfaceAndWidth() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // Each value below is read in its own try, so a read that fails falls back only to its own
  // default: the Luna style, a pane width of 1024 or a delay of 3.
  registry.OpenKey(QString::fromLatin1(kSettingsKey), false);
  try {
    TStyleManager::SetStyle(registry.ReadString(QStringLiteral("Interface")));
  } catch (...) {
    TStyleManager::SetStyle(QStringLiteral("Luna"));
  }
  try {
    PageControl1->SetWidth(registry.ReadInteger(QStringLiteral("Width")));
  } catch (...) {
    PageControl1->SetWidth(1024);
  }
  try {
    const int stored = registry.ReadInteger(QStringLiteral("Timer"));
    // PageDelay holds one byte, so only the low 8 bits of the stored number are kept; a stored 60
    // stays 60.
    PageDelay = uint8_t(stored & 0xFF);
    btnTimer->SetCaption(QStringLiteral("Timer (") + QString::number(stored) + QStringLiteral(")"));
  } catch (...) {
    PageDelay = 3;
  }
  registry.CloseKey();
}

void TfrmMyBrowser::SetInterfaceAndWidth() {
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // Creates the key when missing; a key that cannot be opened skips the save without an error.
    if (!registry.OpenKey(QString::fromLatin1(kSettingsKey), true)) return;
    // Writes the active style, the results pane width and the page delay; it is called after each
    // change to any of them.
    registry.WriteString(QStringLiteral("Interface"), TStyleManager::ActiveStyle().Name());
    registry.WriteInteger(QStringLiteral("Width"), PageControl1->Width());
    registry.WriteInteger(QStringLiteral("Timer"), PageDelay);
    registry.CloseKey();
  } catch (const Exception&) {
    // Settings that cannot be saved are only lost for the next start.
  }
}

void TfrmMyBrowser::RestoreSplitter() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // Without the key the split button keeps its built state, up.
  if (!registry.OpenKey(QString::fromLatin1(kSettingsKey), false)) return;
  try {
    tbSplitScreen->SetDown(registry.ReadBool(QStringLiteral("SplitScreen")));
  } catch (...) {
    // A missing or unreadable value leaves the button up.
    tbSplitScreen->SetDown(false);
  }
  registry.CloseKey();
}

void TfrmMyBrowser::SaveSplitter() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // Creates the key when missing and stores whether the split button is down.
  if (!registry.OpenKey(QString::fromLatin1(kSettingsKey), true)) return;
  registry.WriteBool(QStringLiteral("SplitScreen"), tbSplitScreen->Down());
  registry.CloseKey();
}

void TfrmMyBrowser::Interface1Click(TObject*) {
  // Removes the items from the last opening before the list is rebuilt.
  Interface1->Clear();
  TStringList names;
  for (const QString& name : TStyleManager::StyleNames()) names.Add(name);
  names.Sort();
  const QString active = TStyleManager::ActiveStyle().Name();
  // Every style the style manager knows is offered, the last of the sorted
  // list included.
  for (int i = 0; i < names.Count(); ++i) {
    auto* item = new TMenuItem(Interface1);
    // Items are named Mn0, Mn1 and so on, by their position in the sorted list.
    item->SetName(QStringLiteral("Mn%1").arg(i));
    // The hint keeps the exact style name for TestClick, while the caption doubles each "&": "A&B"
    // shows as "A&&B".
    item->SetHint(names.Strings(i));
    item->SetCaption(TextCaption(names.Strings(i)));
    // Only the active style's item is checked.
    item->SetChecked(names.Strings(i) == active);
    item->OnClick = [this](TObject* Sender) { TestClick(Sender); };
    Interface1->Add(item);
  }
}

void TfrmMyBrowser::TestClick(TObject* Sender) {
  // Only menu items carry a style name in their hint; any other sender is ignored.
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  TStyleManager::SetStyle(item->Hint());
  SetInterfaceAndWidth();
}

void TfrmMyBrowser::tbSplitScreenClick(TObject*) {
  try {
    // Down gives the results pane a quarter of the window width and up gives it half; for a
    // 1200-pixel window that is 300 or 600. The caption shows the browser's share, "75%" or "50%".
    if (tbSplitScreen->Down()) {
      PageControl1->SetWidth(Width() / 4);
      tbSplitScreen->SetCaption(QStringLiteral("75%"));
    } else {
      PageControl1->SetWidth(Width() / 2);
      tbSplitScreen->SetCaption(QStringLiteral("50%"));
    }
    // Stores the new pane width; the button's state is saved only by SaveSplitter.
    SetInterfaceAndWidth();
  } catch (const Exception&) {
    // A split the window cannot take leaves the panes as they were.
  }
}

void TfrmMyBrowser::N0second1Click(TObject* Sender) {
  try {
    auto* chosen = dynamic_cast<TMenuItem*>(Sender);
    if (!chosen) return;
    // StrToInt throws on a hint that is not a number, and the catch below then keeps the current
    // delay.
    PageDelay = uint8_t(StrToInt(chosen->Hint()) & 0xFF);
    const QString delay = QString::number(PageDelay);
    TMenuItem* items = PopTimer->Items();
    // Checks every item whose hint equals the new delay; items without a hint are never checked.
    for (int i = 0; i < items->Count(); ++i) items->Items(i)->SetChecked(items->Items(i)->Hint() == delay);
    btnTimer->SetCaption(QStringLiteral("Timer (") + chosen->Hint() + QStringLiteral("\")"));
    // Saves the delay together with the style and the pane width.
    SetInterfaceAndWidth();
  } catch (const Exception&) {
    // A menu item without a delay in its hint keeps the current delay.
  }
}

// ---------------------------------------------------------------------------
// Update check

QString TfrmMyBrowser::HttpGetText(const QString& URL) {
  // The client is freed when the call returns or throws; failures reach the caller.
  std::unique_ptr<THTTPClient> client = THTTPClient::Create();
  return client->Get(URL)->ContentAsString();
}

void TfrmMyBrowser::CheckForUpdate() {
  const QString exe = Application->ExeName();
  const QFileInfo info(exe);
  // A missing program file throws; FormCreate catches it and shows the connection notice.
  if (exe.isEmpty() || !info.isFile())
    throw EFOpenError(MessageText(RtlConsts::SFOpenErrorEx, {exe, QStringLiteral("The file does not exist.")}));
  // Eight digits, year then month then day, so comparing them as numbers orders the dates.
  const QString localDate = info.lastModified().toLocalTime().toString(QStringLiteral("yyyyMMdd"));
  try {
    // A request that fails leaves UpdateDateText as wbdataData last set it.
    UpdateDateText = HttpGetText(MakerPage(QStringLiteral("/files/fdate.php?svyp=") + EDITION_CODE));
  } catch (const Exception&) {
    // Without an answer from the server there is no newer version to offer.
  }
  try {
    // StrToInt throws on text that is not a number, which skips the offer; only a strictly later
    // server date opens the download page.
    if (StrToInt(UpdateDateText) > StrToInt(localDate)) {
      ShowMessage(QStringLiteral("A newer version dated ") + UpdateDateText + QStringLiteral(" is available online.") +
                  QStringLiteral(" Téléchargez la mise à jour dès que possible !"));
      // The main form's window owns the shell call when there is one, otherwise no window does.
      HWND owner = Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
      ShellExecute(owner, QStringLiteral("open"), MakerPage(QStringLiteral("/download.php")), QString(), QString(),
                   SW_SHOWNORMAL);
    }
  } catch (const Exception&) {
    // A date that is not a number (no answer, an error page) offers nothing.
  }
}

// Keeps the data of any item, whatever its index, as the latest build date text.
void TfrmMyBrowser::wbdataData(TObject*, int, const QString& data) { UpdateDateText = data; }
