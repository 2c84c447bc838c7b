// A form with two string grids for the desktop tests, which drive it with
// real X input:
// - "Tool bar test": the left grid shows the program's pop-up tool bar (a
//   small frameless window with a "Bold" button) over the normal cell under
//   the mouse; the button makes that cell's text bold.
// - the right grid is being designed (as in a form designer): its
//   quick-configuration box in the bottom-right corner switches editing and
//   the column numbers, picks the look from a pop-up menu and closes.
// With TALLOWFINCH_TOOLBAR_STATE naming a file it keeps there (JSON, written
// when it changes), in screen coordinates: both grids, the first grid's
// cells with their boldness, the tool bar (shown, cell, rectangle, its
// button), the designed grid's box with a point on each of its entries, its
// editing, column-number and look settings, and the entries of an open
// pop-up menu.

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "grid/KitGridPopup.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ProcessStart.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

QJsonArray Rect(const QRect& R) { return QJsonArray{R.x(), R.y(), R.width(), R.height()}; }

QRect ScreenRect(QWidget* View, const TRect& R) {
  return QRect(View->mapToGlobal(QPoint(R.Left, R.Top)), QSize(R.Width(), R.Height()));
}

// The program's tool bar: a frameless window that never takes the focus,
// with one button.
class TCellToolBar : public TKitGridPopup {
 public:
  explicit TCellToolBar(TComponent* AOwner) : TKitGridPopup(AOwner) {
    FWindow = std::make_unique<QWidget>(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    FWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    FWindow->setObjectName(QStringLiteral("toolbar"));
    auto* layout = new QHBoxLayout(FWindow.get());
    layout->setContentsMargins(4, 4, 4, 4);
    FButton = new QPushButton(QStringLiteral("Bold"), FWindow.get());
    FButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FButton);
    FWindow->setFixedSize(90, 36);
    QObject::connect(FButton, &QPushButton::clicked, [this] {
      if (Grid() != nullptr && Col() >= 0) Grid()->SetFontStyles(Col(), Row(), TFontStyles{fsBold});
    });
  }
  void Show(TPoint PT) override {
    TKitGridPopup::Show(PT);
    FAt = QPoint(PT.X, PT.Y);
    FWindow->move(FAt);
    FWindow->show();
  }
  void Hide() override {
    TKitGridPopup::Hide();
    FWindow->hide();
  }
  // Where it stands on the screen: the window system may report a
  // reparented frame's place for the window, so the place it was shown at
  // is kept.
  QRect ScreenRect() const { return QRect(FAt, FWindow->size()); }
  QRect ButtonRect() const { return FButton->geometry().translated(FAt); }
  bool MouseInPopup(TPoint PT) override { return FWindow->isVisible() && ScreenRect().contains(QPoint(PT.X, PT.Y)); }
  QWidget* Window() const { return FWindow.get(); }

 private:
  QPoint FAt;
  std::unique_ptr<QWidget> FWindow;
  QPushButton* FButton = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  TProcessOptions options;
  PrepareProcess(options);
  QApplication app(argc, argv);
  FormatSettings = TFormatSettings::Create(QStringLiteral("en-US"));

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Tool bar test"));
  form->SetBounds(40, 80, 900, 420);

  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetParent(form.get());
  grid->SetBounds(10, 10, 420, 380);
  grid->SetColCount(3);
  grid->SetRowCount(8);
  grid->SetColWidths(0, 40);
  grid->SetColWidths(1, 180);
  grid->SetColWidths(2, 180);
  grid->SetDefaultRowHeight(28);
  grid->SetCells(1, 0, QStringLiteral("Name"));
  grid->SetCells(2, 0, QStringLiteral("Town"));
  const char* rows[][2] = {{"Anna", "Leeds"}, {"Bruno", "York"}, {"Carla", "Bath"},
                           {"Dana", "Leeds"}, {"Emil", "Hull"},  {"Hannah", "York"}};
  for (int i = 0; i < 6; ++i) {
    grid->SetCells(0, 1 + i, QString::number(i + 1));
    grid->SetCells(1, 1 + i, QString::fromLatin1(rows[i][0]));
    grid->SetCells(2, 1 + i, QString::fromLatin1(rows[i][1]));
  }
  auto* toolBar = new TCellToolBar(form.get());
  grid->SetPopupToolBar(toolBar);
  grid->SetPopupToolBarMode(tbHoverNormalCell);

  auto* design = Create<TKitStringGrid>(form.get());
  design->SetName(QStringLiteral("design"));
  design->SetParent(form.get());
  design->SetBounds(450, 10, 430, 380);
  design->SetColCount(4);
  design->SetRowCount(10);
  design->SetDefaultColWidth(100);
  design->SetFlat(true);
  design->SetDesigning(true);
  form->Show();

  const QString stateFile = qEnvironmentVariable("TALLOWFINCH_TOOLBAR_STATE");
  QByteArray last;
  QTimer report;
  QObject::connect(&report, &QTimer::timeout, [&] {
    QJsonObject state;
    state["title"] = form->Caption();
    state["active"] = form->Widget()->isActiveWindow();
    QWidget* view = grid->Widget();
    state["grid"] = Rect(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    QJsonArray cells;
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) {
        QJsonObject cell;
        cell["c"] = c;
        cell["r"] = r;
        cell["text"] = grid->Cells(c, r);
        cell["bold"] = grid->FontStyles(c, r).Contains(fsBold);
        cell["rect"] = Rect(ScreenRect(view, grid->CellRect(c, r)));
        cells.append(cell);
      }
    state["cells"] = cells;
    QJsonObject bar;
    bar["visible"] = toolBar->Visible() && toolBar->Window()->isVisible();
    bar["c"] = grid->ToolBarPopupCell().X;
    bar["r"] = grid->ToolBarPopupCell().Y;
    bar["rect"] = Rect(toolBar->ScreenRect());
    bar["button"] = Rect(toolBar->ButtonRect());
    state["toolbar"] = bar;

    QWidget* designView = design->Widget();
    state["design"] = Rect(QRect(designView->mapToGlobal(QPoint(0, 0)), designView->size()));
    const TRect box = design->DesignHelperRect();
    state["box"] = Rect(box.IsEmpty() ? QRect() : ScreenRect(designView, box));
    // A point on each entry of the box, found by its own hit test: the
    // middle of the entry's first and last pixel rows.
    QJsonObject entries;
    if (!box.IsEmpty()) {
      for (int entry = 1; entry <= 4; ++entry) {
        const int x = entry == 4 ? box.Right - 4 : box.Left + 40;
        int top = -1, bottom = -1;
        for (int y = box.Top; y < box.Bottom; ++y)
          if (design->DesignHelperHitTest(x, y) == entry) {
            if (top < 0) top = y;
            bottom = y;
          }
        if (top >= 0) {
          const QPoint p = designView->mapToGlobal(QPoint(x, (top + bottom) / 2));
          entries[QString::number(entry)] = QJsonArray{p.x(), p.y()};
        }
      }
    }
    state["entries"] = entries;
    state["editing"] = design->Options().Contains(goEditing);
    state["columnNumbers"] = design->ShowColumnNumbersAtDesign();
    state["look"] = int(design->Look());
    state["office2007"] = int(glOffice2007);
    state["helper"] = design->ShowsDesignHelper();
    QJsonArray menu;
    if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : open->actions()) {
        QJsonObject item;
        item["text"] = action->text();
        item["rect"] =
            Rect(QRect(open->mapToGlobal(open->actionGeometry(action).topLeft()), open->actionGeometry(action).size()));
        menu.append(item);
      }
    }
    state["menu"] = menu;

    const QByteArray json = QJsonDocument(state).toJson(QJsonDocument::Indented);
    if (stateFile.isEmpty() || json == last) return;
    QSaveFile file(stateFile);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(json);
      if (file.commit()) last = json;
    }
  });
  report.start(100);
  // The form is the program's main form: closing it ends the program.
  Application->SetMainForm(form.get());
  Application->Run();
  const int status = 0;
  grid->SetPopupToolBar(nullptr);
  form.reset();
  return status;
}
