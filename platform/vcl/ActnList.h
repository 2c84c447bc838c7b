#pragma once
// Actions: a command (TBasicAction, TCustomAction with its caption, checked
// state, group, enabled state, hint and visibility) that controls link to
// through an action link, so that a change of the action reaches every
// linked control and a click of the control runs the action.
//
// Not covered: action lists, categories, shortcuts, images and the
// application's idle-time update of actions.

#include <QString>
#include <memory>
#include <vector>

#include "platform/rtl/Components.h"
#include "platform/rtl/Persistent.h"

class TBasicActionLink;
class TControl;

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // Runs OnExecute; false when there is none.
  virtual bool Execute();
  // The links told of changes (a link registers itself when its action is
  // set).
  void RegisterChanges(TBasicActionLink* Link);
  void UnRegisterChanges(TBasicActionLink* Link);
  int LinkCount() const { return int(FLinks.size()); }

  TNotifyEvent OnExecute;
  TNotifyEvent OnChange;

 protected:
  // Tells every link and OnChange.
  virtual void Change();

 private:
  std::vector<TBasicActionLink*> FLinks;
};

class TCustomAction : public TBasicAction {
 public:
  explicit TCustomAction(TComponent* AOwner);

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  // Checking an action of a group (GroupIndex > 0) unchecks the other
  // actions of that group with the same owner.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  QString Hint() const { return FHint; }
  void SetHint(const QString& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Execute refuses a disabled action.
  bool Execute() override;

 private:
  QString FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  QString FHint;
  bool FVisible = true;
};

// Connects a client to an action: registered with the action while set.
class TBasicActionLink : public TObject {
 public:
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  // Runs the action for the client.
  virtual bool Execute();

 protected:
  friend class TBasicAction;
  // The action changed.
  virtual void Change() {}
  // Expires when the link is freed: code of the link that calls out to its
  // client (whose handlers may free the client, and the link with it)
  // watches it across the call.
  std::weak_ptr<const void> Life() const { return FLife; }

 private:
  TBasicAction* FAction = nullptr;
  std::shared_ptr<const void> FLife = std::make_shared<int>(0);
};

// The properties of a TCustomAction handed to the client: each Set* is called
// with the action's value when the action changes, where the client's value
// is linked (Is*Linked; by default every property is).
class TActionLink : public TBasicActionLink {
 public:
  virtual bool IsCaptionLinked() const { return true; }
  virtual bool IsCheckedLinked() const { return true; }
  virtual bool IsEnabledLinked() const { return true; }
  virtual bool IsGroupIndexLinked() const { return true; }
  virtual bool IsHintLinked() const { return true; }
  virtual bool IsVisibleLinked() const { return true; }
  virtual void SetCaption(const QString&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetGroupIndex(int) {}
  virtual void SetHint(const QString&) {}
  virtual void SetVisible(bool) {}

 protected:
  void Change() override;
};

// The link of a control: the action's caption, enabled state, hint and
// visibility reach the control on every change of the action.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl* Client) : FClient(Client) {}
  TControl* Client() const { return FClient; }
  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  void SetCaption(const QString& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const QString& Value) override;
  void SetVisible(bool Value) override;
  // Hands the action's properties to the control (when it takes the action).
  void Assign();

 protected:
  TControl* FClient;
};
