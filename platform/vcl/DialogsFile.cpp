// The file-open and file-save dialogs: filter parsing, the dialog objects and
// the default service over a non-native QFileDialog.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/DialogsPrivate.h"

TF_PUBLISHED(TCommonDialog, TComponent) {
  return TPublished<TCommonDialog>().Integer("HelpContext", &TCommonDialog::HelpContext,
                                             &TCommonDialog::SetHelpContext)
      .Default(0);
}

// Publishes the dialog's properties with FilterIndex defaulting to 1 and Options to ofHideReadOnly
// plus ofEnableSizing.
TF_PUBLISHED(TOpenDialog, TCommonDialog) {
  return TPublished<TOpenDialog>()
      .String("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt)
      .String("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName)
      .String("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter)
      .Integer("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex)
      .Default(1)
      .String("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir)
      .Set("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .TypeName("TOpenOptions")
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing})
      .String("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

// Publishes no properties beyond those of TOpenDialog.
TF_PUBLISHED(TSaveDialog, TOpenDialog) { return TPublished<TSaveDialog>(); }

namespace {

using dialogs_detail::DialogParent;
using dialogs_detail::TOwnedDialog;
using dialogs_detail::TOwnerReactivation;

// Qt's "*" also matches names with no dot, which "*.*" would not under Qt's wildcard matching.
QString QtMask(const QString& mask) { return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask; }

// The description without a trailing "(masks)" that repeats the filter's own
// masks, as in "Text files (*.txt)".
QString DescriptionWithoutMasks(const QString& description, const QStringList& masks) {
  // Group 1 is the text before a final parenthesised group, and group 2 is that group's contents.
  // The masks inside are split on semicolons, commas and spaces and compared as sorted lists, so
  // order does not matter. "Text files (*.txt)" with masks {"*.txt"} gives "Text files". With
  // masks {"*.log"}, the description stays whole.
  static const QRegularExpression trailing(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch match = trailing.match(description);
  if (!match.hasMatch()) return description;
  static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
  QStringList shown = match.captured(2).split(separators, Qt::SkipEmptyParts);
  QStringList own = masks;
  shown.sort();
  own.sort();
  return shown == own ? match.captured(1) : description;
}

class TQtFileDialogService : public TFileDialogService {
 public:
  // Maps the request onto Qt's own widget dialog (not the native one) and returns the chosen files
  // and the 1-based filter index. An empty result means cancelled.
  TFileDialogResult Execute(const TFileDialogParams& Request) override {
    QWidget* owner = DialogParent();
    const TOwnerReactivation reactivate(owner);
    const TOwnedDialog<QFileDialog> owned(new QFileDialog(owner));
    QFileDialog& dialog = *owned;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(Request.Title);
    const TOpenOptions options = Request.Options;
    if (Request.Kind == fdkSave) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      // The overwrite question is asked only when ofOverwritePrompt is set.
      dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.Contains(ofOverwritePrompt));
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      // Multi-select takes precedence over ofFileMustExist. Without either, any name can be
      // entered, even one that does not exist.
      if (options.Contains(ofAllowMultiSelect)) dialog.setFileMode(QFileDialog::ExistingFiles);
      else if (options.Contains(ofFileMustExist)) dialog.setFileMode(QFileDialog::ExistingFile);
      else dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.setOption(QFileDialog::DontResolveSymlinks, options.Contains(ofNoDereferenceLinks));
    if (options.Contains(ofForceShowHidden)) dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setSizeGripEnabled(options.Contains(ofEnableSizing));

    const QStringList nameFilters = FileDialogNameFilters(Request.Filters);
    if (!nameFilters.isEmpty()) {
      dialog.setNameFilters(nameFilters);
      // FilterIndex is 1-based. An index outside the list selects the first filter.
      dialog.selectNameFilter(nameFilters.value(Request.FilterIndex - 1, nameFilters.first()));
    }
    if (!Request.InitialDir.isEmpty()) dialog.setDirectory(Request.InitialDir);
    if (!Request.FileName.isEmpty()) dialog.selectFile(Request.FileName);
    if (!Request.DefaultExt.isEmpty()) dialog.setDefaultSuffix(Request.DefaultExt);

    TFileDialogResult answer;
    // Cancel, or the owner freeing the dialog during exec, returns the default result, which is
    // not accepted.
    if (dialog.exec() != QDialog::Accepted || !owned) return answer;
    answer.Accepted = true;
    answer.Files = dialog.selectedFiles();
    // indexOf gives -1 for a filter not in the list, which becomes 0. Execute treats 0 as out of
    // range and keeps its old index.
    answer.FilterIndex = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return answer;
  }
};

// Null selects the built-in Qt service in FileDialogService.
TFileDialogService* gFileDialogService = nullptr;

}  // namespace

// Reads "description|masks|description|masks", with masks separated by ';' and trimmed. A trailing
// description with no masks part is dropped, as is a pair whose masks are all blank. "Text|*.txt;
// *.log|All|*.*" gives two entries, the first with two masks.
QList<TFileDialogFilter> ParseDialogFilter(const QString& Filter) {
  QList<TFileDialogFilter> filters;
  const QStringList parts = Filter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    TFileDialogFilter entry;
    entry.Description = parts[i].trimmed();
    for (const QString& mask : parts[i + 1].split(u';')) {
      const QString trimmed = mask.trimmed();
      if (!trimmed.isEmpty()) entry.Masks.append(trimmed);
    }
    if (!entry.Masks.isEmpty()) filters.append(entry);
  }
  return filters;
}

QStringList FileDialogNameFilters(const QList<TFileDialogFilter>& Filters) {
  QStringList result;
  for (const TFileDialogFilter& filter : Filters) {
    QStringList masks;
    for (const QString& mask : filter.Masks) masks.append(QtMask(mask));
    const QString description = DescriptionWithoutMasks(filter.Description, filter.Masks);
    const QString joined = masks.join(u' ');
    result.append(description.isEmpty() ? joined : description + QStringLiteral(" (") + joined + u')');
  }
  return result;
}

TFileDialogService* SetFileDialogService(TFileDialogService* Service) {
  TFileDialogService* previous = gFileDialogService;
  gFileDialogService = Service;
  return previous;
}

TFileDialogService& FileDialogService() {
  static TQtFileDialogService qtService;
  return gFileDialogService ? *gFileDialogService : qtService;
}

// ---------------------------------------------------------------------------
// TCommonDialog, TOpenDialog, TSaveDialog

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetDefaultExt(const QString& Value) {
  // Drops one leading dot, so ".txt" is stored as "txt" and "..txt" as ".txt".
  FDefaultExt = Value.startsWith(u'.') ? Value.mid(1) : Value;
}

TStrings* TOpenDialog::Files() const { return FFiles.get(); }

// Runs the dialog through the current service. Only on acceptance does it update Files, FileName,
// FilterIndex and ofExtensionDifferent.
bool TOpenDialog::Execute() {
  TFileDialogParams request;
  request.Kind = Kind();
  request.Title = !FTitle.isEmpty()       ? FTitle
                  : request.Kind == fdkSave ? QStringLiteral("Save As")
                                            : QStringLiteral("Open");
  request.Filters = ParseDialogFilter(FFilter);
  // Clamped into 1 to the filter count, with the upper bound at least 1. With two filters, 5
  // becomes 2 and 0 becomes 1.
  request.FilterIndex =
      std::clamp(FFilterIndex, 1, std::max(1, static_cast<int>(request.Filters.size())));
  request.InitialDir = FInitialDir;
  request.FileName = FFileName;
  request.DefaultExt = FDefaultExt;
  request.Options = FOptions;

  const TFileDialogResult answer = FileDialogService().Execute(request);
  // Cancel, or an accepted answer with no files, leaves every property as it was.
  if (!answer.Accepted || answer.Files.isEmpty()) return false;

  // Without ofAllowMultiSelect, only the first returned file is kept.
  QStringList files =
      FOptions.Contains(ofAllowMultiSelect) ? answer.Files : answer.Files.mid(0, 1);
  for (QString& file : files) {
    // DefaultExt is added only to a name with no extension. With DefaultExt "txt", "report"
    // becomes "report.txt" in a save dialog.
    if (FDefaultExt.isEmpty() || !ExtractFileExt(file).isEmpty()) continue;
    // An existing file chosen in an open dialog is taken as it is.
    if (request.Kind == fdkOpen && QFileInfo(file).isFile()) continue;
    file += u'.' + FDefaultExt;
  }

  // BeginUpdate and EndUpdate group the clear and the adds into one update of the list.
  FFiles->BeginUpdate();
  FFiles->Clear();
  for (const QString& file : files) FFiles->Add(file);
  FFiles->EndUpdate();
  FFileName = files.first();
  // Keeps the old FilterIndex when the service reports 0 or an index past the parsed filters.
  if (answer.FilterIndex >= 1 && answer.FilterIndex <= request.Filters.size())
    FFilterIndex = answer.FilterIndex;
  // ofExtensionDifferent is set when the first file's extension differs from DefaultExt, ignoring
  // case. "a.TXT" against "txt" clears it, and "a.log" sets it. It is always cleared when
  // DefaultExt is empty.
  const QString ext = ExtractFileExt(FFileName).mid(1);
  if (!FDefaultExt.isEmpty() && ext.compare(FDefaultExt, Qt::CaseInsensitive) != 0)
    FOptions.Include(ofExtensionDifferent);
  else
    FOptions.Exclude(ofExtensionDifferent);
  return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
