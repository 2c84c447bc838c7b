// Message boxes and input queries: the framework's rules for captions,
// buttons and the default and cancel buttons, the Win32 MB_ flags, and the
// default Qt service.

#include "platform/vcl/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHash>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/vcl/DialogsPrivate.h"
#include "platform/vcl/LogCategories.h"

namespace {

using dialogs_detail::DialogParent;
using dialogs_detail::TOwnedDialog;
using dialogs_detail::TOwnerReactivation;

// A QMessageBox whose Help button does not close it and which cannot be
// dismissed by Escape or by closing the window when it has no cancel button.
class TQtMessageBox : public QMessageBox {
 public:
  explicit TQtMessageBox(QWidget* parent) : QMessageBox(parent) {}

  // Fills the box from the request, maps each added button to its modal result and runs it
  // modally. It returns the clicked button's result. A close with no button chosen, or the box
  // being freed while running, gives the cancel result.
  TModalResult Run(const TMessageDialogRequest& Request) {
    setWindowTitle(Request.Caption);
    setText(Request.Text);
    // Plain text, so characters that look like markup in the message are shown as they are.
    setTextFormat(Qt::PlainText);
    switch (Request.DlgType) {
      case mtWarning: setIcon(QMessageBox::Warning); break;
      case mtError: setIcon(QMessageBox::Critical); break;
      case mtInformation: setIcon(QMessageBox::Information); break;
      case mtConfirmation: setIcon(QMessageBox::Question); break;
      case mtCustom: setIcon(QMessageBox::NoIcon); break;
    }
    // One role for every button keeps them in the order given.
    for (TModalResult result : Request.Buttons) {
      QPushButton* button = addButton(MsgDlgButtonCaption(result), QMessageBox::ActionRole);
      // Lets the click handler below turn a button back into its TModalResult.
      FResults.insert(button, result);
      if (result == Request.DefaultResult) setDefaultButton(button);
      // Escape now clicks this button, so it returns CancelResult through the same click handler
      // as a mouse click.
      if (result == Request.CancelResult) setEscapeButton(button);
    }
    // Kept in a member so keyPressEvent and closeEvent can tell whether the box may be dismissed
    // without a button.
    FCancelResult = Request.CancelResult;
    // The box closes on any button of its button box; take the clicks over so
    // that Help leaves it open.
    if (auto* box = findChild<QDialogButtonBox*>()) {
      // Cuts every connection QMessageBox made to the button box's clicked signal, so only the
      // handler below decides when the box closes.
      QObject::disconnect(box, &QDialogButtonBox::clicked, nullptr, nullptr);
      QObject::connect(box, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        const TModalResult result = FResults.value(button, mrNone);
        // Help, or a button absent from the map, leaves the box open with no answer recorded.
        if (result == mrHelp || result == mrNone) return;
        FAnswer = result;
        // Ends exec with this result. FAnswer keeps it for the return below.
        done(result);
      });
    }
    // A box whose owner is freed while it runs goes with its owner: no
    // button was chosen then.
    const QPointer<TQtMessageBox> alive(this);
    // Copied before exec: if the owner frees the box during exec, its members can no longer be
    // read afterwards.
    const TModalResult cancel = FCancelResult;
    exec();
    if (!alive) return cancel;
    // No button recorded, for example the window closed while a cancel result exists, gives the
    // cancel result.
    return FAnswer != mrNone ? FAnswer : FCancelResult;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // With no cancel result, Escape is swallowed and the box stays open. Otherwise QMessageBox
    // handles it and clicks the escape button.
    if (event->matches(QKeySequence::Cancel) && FCancelResult == mrNone) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // Refuses to close the window when the box has no cancel result.
    if (FCancelResult == mrNone) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  // Maps each added button to the modal result it returns. Lookups of any other button yield
  // mrNone.
  QHash<QAbstractButton*, TModalResult> FResults;
  // Copied from the request in Run. mrNone means the box can be closed only by a button.
  TModalResult FCancelResult = mrNone;
  // Set by the click handler; stays mrNone until a non-Help button is clicked.
  TModalResult FAnswer = mrNone;
};

class TQtMessageDialogService : public TMessageDialogService {
 public:
  TModalResult ShowMessageDialog(const TMessageDialogRequest& Request) override {
    QWidget* owner = DialogParent();
    // Declared before the box, so it is destroyed after it. The owner is reactivated only once the
    // box is gone.
    const TOwnerReactivation reactivate(owner);
    // (On the heap: a window freed while the box runs frees it too.)
    const TOwnedDialog<TQtMessageBox> box(new TQtMessageBox(owner));
    // Run returns the answer before the box is freed by TOwnedDialog.
    return box->Run(Request);
  }

  bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override {
    QWidget* owner = DialogParent();
    const TOwnerReactivation reactivate(owner);
    const TOwnedDialog<QInputDialog> dialog(new QInputDialog(owner));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(Caption);
    dialog->setLabelText(Prompt);
    dialog->setTextValue(Value);
    // Also checks that the dialog still exists after exec. On cancel, or if the owner was freed,
    // Value is left unchanged.
    if (dialog->exec() != QDialog::Accepted || !dialog) return false;
    Value = dialog->textValue();
    return true;
  }
};

// Null selects the built-in Qt service in MessageDialogService.
TMessageDialogService* gMessageDialogService = nullptr;

// The fixed order in which buttons appear in a box, whatever order the caller's set implies.
constexpr TMsgDlgBtn kAllButtons[] = {mbYes,   mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                      mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,  mbClose};

// Builds a box request from the framework's button set. It picks which buttons appear, which is
// the default and which one Escape or closing returns.
TMessageDialogRequest MessageDlgRequest(const QString& Msg, TMsgDlgType DlgType,
                                        TMsgDlgButtons Buttons, int HelpCtx,
                                        const TMsgDlgBtn* DefaultButton) {
  // A box needs a button that closes it.
  if ((Buttons - TMsgDlgButtons{mbHelp}).Empty()) Buttons.Include(mbOK);

  TMessageDialogRequest request;
  request.Text = Msg;
  request.Caption = MsgDlgCaption(DlgType);
  request.DlgType = DlgType;
  request.HelpCtx = HelpCtx;
  // Buttons are listed in kAllButtons order. For example, {mbCancel, mbOK} shows OK then Cancel.
  for (TMsgDlgBtn button : kAllButtons)
    if (Buttons.Contains(button)) request.Buttons.append(MsgDlgButtonResult(button));

  // Default choice order: the requested default if it is in the set, then OK, Yes, Retry, then the
  // first listed non-Help button. For example, {mbAbort, mbIgnore} defaults to Abort. A default
  // button outside the set is ignored.
  if (DefaultButton && Buttons.Contains(*DefaultButton)) {
    request.DefaultResult = MsgDlgButtonResult(*DefaultButton);
  } else if (Buttons.Contains(mbOK)) {
    request.DefaultResult = mrOk;
  } else if (Buttons.Contains(mbYes)) {
    request.DefaultResult = mrYes;
  } else if (Buttons.Contains(mbRetry)) {
    request.DefaultResult = mrRetry;
  } else {
    for (TModalResult result : request.Buttons)
      if (result != mrHelp) {
        request.DefaultResult = result;
        break;
      }
  }

  // Cancel result order: Cancel, else No, else OK. For example, {mbYes, mbNo} returns mrNo on
  // Escape. Other sets leave CancelResult as the request was built.
  if (Buttons.Contains(mbCancel)) request.CancelResult = mrCancel;
  else if (Buttons.Contains(mbNo)) request.CancelResult = mrNo;
  else if (Buttons.Contains(mbOK)) request.CancelResult = mrOk;
  return request;
}

}  // namespace

// Returns the previous service so the caller can put it back. Passing null restores the Qt
// service.
TMessageDialogService* SetMessageDialogService(TMessageDialogService* Service) {
  TMessageDialogService* previous = gMessageDialogService;
  gMessageDialogService = Service;
  return previous;
}

TMessageDialogService& MessageDialogService() {
  // Built on first use and kept for the program's life; used whenever no service is set.
  static TQtMessageDialogService qtService;
  return gMessageDialogService ? *gMessageDialogService : qtService;
}

QString MsgDlgCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
  }
  // mtCustom boxes take the application's display name as their caption.
  return QGuiApplication::applicationDisplayName();
}

QString MsgDlgButtonCaption(TModalResult Result) {
  switch (Result) {
    case mrOk: return QStringLiteral("OK");
    case mrCancel: return QStringLiteral("Cancel");
    case mrAbort: return QStringLiteral("&Abort");
    case mrRetry: return QStringLiteral("&Retry");
    case mrIgnore: return QStringLiteral("&Ignore");
    case mrYes: return QStringLiteral("&Yes");
    case mrNo: return QStringLiteral("&No");
    case mrClose: return QStringLiteral("&Close");
    case mrHelp: return QStringLiteral("&Help");
    case mrTryAgain: return QStringLiteral("&Try Again");
    case mrContinue: return QStringLiteral("&Continue");
    case mrAll: return QStringLiteral("&All");
    case mrNoToAll: return QStringLiteral("N&o to All");
    case mrYesToAll: return QStringLiteral("Yes to &All");
    // Results without a button of their own get an empty caption.
    default: return {};
  }
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
  }
  // Reached only for a value outside TMsgDlgBtn's enumerators.
  return mrNone;
}

TModalResult MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx) {
  return MessageDialogService().ShowMessageDialog(
      MessageDlgRequest(Msg, DlgType, Buttons, HelpCtx, nullptr));
}

TModalResult MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx, TMsgDlgBtn DefaultButton) {
  return MessageDialogService().ShowMessageDialog(
      MessageDlgRequest(Msg, DlgType, Buttons, HelpCtx, &DefaultButton));
}

// A box captioned with the application's display name, no icon, and one OK button that is both
// default and cancel.
void ShowMessage(const QString& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value) {
  return MessageDialogService().InputQuery(ACaption, APrompt, Value);
}

QString InputBox(const QString& ACaption, const QString& APrompt, const QString& ADefault) {
  QString value = ADefault;
  // ADefault comes back on cancel. On acceptance the edited text comes back, even if empty.
  return InputQuery(ACaption, APrompt, value) ? value : ADefault;
}

// Translates Win32 MB_ flags into a request and returns the service's modal result as an int. An
// unknown button type returns 0 and sets ERROR_INVALID_MSGBOX_STYLE.
int MessageBox(HWND hWnd, const QString& lpText, const QString& lpCaption, UINT uType) {
  TMessageDialogRequest request;
  switch (uType & MB_TYPEMASK) {
    case MB_OK:
      request.Buttons = {mrOk};
      request.CancelResult = mrOk;
      break;
    case MB_OKCANCEL:
      request.Buttons = {mrOk, mrCancel};
      request.CancelResult = mrCancel;
      break;
    case MB_ABORTRETRYIGNORE:
      // No button is named as cancel for this type here (nor for MB_YESNO), so the request keeps
      // its initial CancelResult.
      request.Buttons = {mrAbort, mrRetry, mrIgnore};
      break;
    case MB_YESNOCANCEL:
      request.Buttons = {mrYes, mrNo, mrCancel};
      request.CancelResult = mrCancel;
      break;
    case MB_YESNO:
      request.Buttons = {mrYes, mrNo};
      break;
    case MB_RETRYCANCEL:
      request.Buttons = {mrRetry, mrCancel};
      request.CancelResult = mrCancel;
      break;
    case MB_CANCELTRYCONTINUE:
      request.Buttons = {mrCancel, mrTryAgain, mrContinue};
      request.CancelResult = mrCancel;
      break;
    default:
      SetLastError(ERROR_INVALID_MSGBOX_STYLE);
      return 0;
  }
  // Help goes last, after the type's buttons. An MB_DEFBUTTON index can still select it as the
  // default.
  if (uType & MB_HELP) request.Buttons.append(mrHelp);
  // Every box is modal to the application, centred over it and written left
  // to right, with the icon of its kind.
  const auto leftOut = [](const char* Flag) {
    LogNotCovered(lcVcl(), QStringLiteral("MessageBox: %1 (left out)").arg(QLatin1String(Flag)));
  };
  // These flags are only logged as left out; the box shows the same way with or without them.
  if ((uType & MB_MODEMASK) == MB_SYSTEMMODAL) leftOut("MB_SYSTEMMODAL");
  if ((uType & MB_MODEMASK) == MB_TASKMODAL) leftOut("MB_TASKMODAL");
  if ((uType & MB_ICONMASK) == MB_USERICON) leftOut("MB_USERICON");
  static const struct {
    UINT Flag;
    const char* Name;
  } kBits[] = {{MB_NOFOCUS, "MB_NOFOCUS"},
               {MB_SETFOREGROUND, "MB_SETFOREGROUND"},
               {MB_DEFAULT_DESKTOP_ONLY, "MB_DEFAULT_DESKTOP_ONLY"},
               {MB_TOPMOST, "MB_TOPMOST"},
               {MB_RIGHT, "MB_RIGHT"},
               {MB_RTLREADING, "MB_RTLREADING"}};
  for (const auto& bit : kBits)
    if (uType & bit.Flag) leftOut(bit.Name);
  // The default-button field sits in bits 8 to 11. MB_YESNO|MB_DEFBUTTON2 gives index 1, so mrNo
  // is the default. An index past the buttons falls back to the first: MB_OK|MB_DEFBUTTON3 gives
  // OK.
  const qsizetype defaultIndex = (uType & MB_DEFMASK) >> 8;
  request.DefaultResult =
      request.Buttons.value(defaultIndex < request.Buttons.size() ? defaultIndex : 0);

  // Icon flags map to box kinds: hand is an error, question is a confirmation, exclamation is a
  // warning, asterisk is information. Anything else, MB_USERICON included, gets no icon.
  switch (uType & MB_ICONMASK) {
    case MB_ICONHAND: request.DlgType = mtError; break;
    case MB_ICONQUESTION: request.DlgType = mtConfirmation; break;
    case MB_ICONEXCLAMATION: request.DlgType = mtWarning; break;
    case MB_ICONASTERISK: request.DlgType = mtInformation; break;
    default: request.DlgType = mtCustom; break;
  }
  request.Text = lpText;
  // A null caption becomes "Error", while an empty but non-null caption stays empty.
  request.Caption = lpCaption.isNull() ? QStringLiteral("Error") : lpCaption;
  return MessageDialogService().ShowMessageDialog(request);
}
