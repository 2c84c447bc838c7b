// Host-object dispatch: identifiers, names, property reads and writes,
// class-typed properties and child components, errors.

#include <gtest/gtest.h>

#include "browser/KitWebBrowser.Win.h"
#include "platform/rtl/Classes.h"

namespace {

// TDispatchInner is the object behind the sample's Inner property; its one published property,
// Caption, is a plain field with a default value the inner-dispatch test reads back.
class TDispatchInner : public TPersistent {
 public:
  TF_DECLARE_PUBLISHED(TDispatchInner)
  QString Caption = QStringLiteral("inner");
};

// Caption is given the same member pointer as reader and writer, so the dispatch reads and writes
// the field directly, and a put through the inner dispatch shows up at once in
// sample.Inner()->Caption.
TF_PUBLISHED(TDispatchInner, TPersistent) {
  return TPublished<TDispatchInner>().String("Caption", &TDispatchInner::Caption, &TDispatchInner::Caption);
}

// TDispatchSample gives the dispatch one published member of each kind: a string through
// accessors, an integer whose setter throws, a boolean field, an object and a method. Being a
// TComponent, it can also own named children, which the dispatch resolves by name.
class TDispatchSample : public TComponent {
 public:
  TF_DECLARE_PUBLISHED(TDispatchSample)
  explicit TDispatchSample(TComponent* AOwner) : TComponent(AOwner) {}
  // Sets the caller's flag, if one is attached, so a test can tell whether a dispatch that owns
  // the sample deleted it.
  ~TDispatchSample() override {
    if (Freed) *Freed = true;
  }
  QString Text() const { return FText; }
  void SetText(const QString& AValue) { FText = AValue; }
  int Count() const { return FCount; }
  void SetCount(int AValue) {
    // The dispatch turns this exception into DISP_E_EXCEPTION, with this text as the description.
    // Because the throw comes first, FCount keeps its old value.
    if (AValue < 0) throw EConvertError(QStringLiteral("Count cannot be negative"));
    FCount = AValue;
  }
  bool Flag = false;
  TDispatchInner* Inner() const { return FInner.get(); }
  void Refresh() {}
  bool* Freed = nullptr;

 private:
  QString FText;
  int FCount = 0;
  // The sample owns the inner object, so a dispatch handed out for Inner has an object behind it
  // until the sample itself is freed.
  std::unique_ptr<TDispatchInner> FInner = std::make_unique<TDispatchInner>();
};

// Only these names and the names of owned child components resolve through GetIDsOfNames. Refresh
// is registered as a method, yet looking it up gives DISP_E_UNKNOWNNAME.
TF_PUBLISHED(TDispatchSample, TComponent) {
  return TPublished<TDispatchSample>()
      .String("Text", &TDispatchSample::Text, &TDispatchSample::SetText)
      .Integer("Count", &TDispatchSample::Count, &TDispatchSample::SetCount)
      .Boolean("Flag", &TDispatchSample::Flag, &TDispatchSample::Flag)
      .Object("Inner", &TDispatchSample::Inner)
      .Method("Refresh", &TDispatchSample::Refresh);
}

// GetIDsOfNames's HRESULT is dropped here, so callers see a failure only as DISPID_UNKNOWN. That
// value is also returned if the list comes back empty.
DISPID IdOf(IDispatch& d, const QString& name) {
  QList<DISPID> ids;
  d.GetIDsOfNames({name}, &ids);
  return ids.value(0, DISPID_UNKNOWN);
}

// The single argument is named DISPID_PROPERTYPUT by default, which the dispatch requires for a
// write. The error cases pass an empty list or the name 5 to see the write refused.
HRESULT Put(IDispatch& d, DISPID id, const QVariant& value, EXCEPINFO* info = nullptr,
            QList<DISPID> named = {DISPID_PROPERTYPUT}) {
  DISPPARAMS params;
  params.rgvarg = {value};
  params.rgdispidNamedArgs = named;
  return d.Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr, info, nullptr);
}

// With no arguments this is a plain property read. When Invoke fails, result stays an invalid
// QVariant, which the freed-object checks test with isValid.
QVariant Get(IDispatch& d, DISPID id, HRESULT* hr = nullptr, QVariantList args = {}) {
  DISPPARAMS params;
  params.rgvarg = args;
  QVariant result;
  const HRESULT r = d.Invoke(id, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr);
  if (hr) *hr = r;
  return result;
}

}  // namespace

TEST(KitObjectDispatch, HandsOutStableIdentifiersFrom100) {
  TDispatchSample sample(nullptr);
  TKitObjectDispatch d(&sample, false);
  EXPECT_EQ(IdOf(d, "Text"), 100);
  EXPECT_EQ(IdOf(d, "text"), 100) << "names ignore case";
  EXPECT_EQ(IdOf(d, "COUNT"), 101);
  EXPECT_EQ(IdOf(d, "Text"), 100);
  // Asking again for a name already known adds nothing and shifts nothing, so Flag keeps 102
  // however often it is requested.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(IdOf(d, "Flag"), 102) << "the table grows without renumbering";

  QList<DISPID> ids;
  // With Refresh as the member name the lookup fails, and every slot comes back DISPID_UNKNOWN,
  // the argument name x included.
  EXPECT_EQ(d.GetIDsOfNames({"Refresh", "x"}, &ids), DISP_E_UNKNOWNNAME) << "methods are not exposed";
  EXPECT_EQ(ids, QList<DISPID>({DISPID_UNKNOWN, DISPID_UNKNOWN}));
  EXPECT_EQ(d.GetIDsOfNames({"Missing"}, &ids), DISP_E_UNKNOWNNAME);
  // Only the first name is a member name. The rest are argument names, which are not resolved:
  // they come back DISPID_UNKNOWN without failing the call.
  EXPECT_EQ(d.GetIDsOfNames({"Text", "ignored"}, &ids), S_OK);
  EXPECT_EQ(ids, QList<DISPID>({100, DISPID_UNKNOWN}));
  UINT count = 9;
  // E_NOTIMPL: the dispatch offers no type information, whatever count held before.
  EXPECT_EQ(d.GetTypeInfoCount(&count), E_NOTIMPL);
}

TEST(KitObjectDispatch, ReadsAndWritesProperties) {
  TDispatchSample sample(nullptr);
  TKitObjectDispatch d(&sample, false);
  const DISPID text = IdOf(d, "Text"), count = IdOf(d, "Count"), flag = IdOf(d, "Flag");
  // Accented characters and an ampersand check that strings cross the dispatch unchanged.
  EXPECT_EQ(Put(d, text, QStringLiteral("Dupré & fils")), S_OK);
  EXPECT_EQ(sample.Text(), QStringLiteral("Dupré & fils"));
  EXPECT_EQ(Put(d, count, 7), S_OK);
  // The string "12" is converted to an integer before SetCount, so the later read of Count gives
  // 12, not 7.
  EXPECT_EQ(Put(d, count, QStringLiteral("12")), S_OK) << "text converts";
  EXPECT_EQ(Put(d, flag, true), S_OK);
  HRESULT hr = E_FAIL;
  EXPECT_EQ(Get(d, text, &hr).toString(), QStringLiteral("Dupré & fils"));
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Get(d, count).toInt(), 12);
  EXPECT_TRUE(Get(d, flag).toBool());

  // Each row's call runs while the array is built, in order, before the loop checks them.
  // Identifier 150 (past the table) and 99 (below the first identifier) both give
  // DISP_E_MEMBERNOTFOUND. The last row uses the comma operator to call Get and then take hr.
  struct {
    const char* What;
    HRESULT Expected;
    HRESULT Got;
  } errors[] = {
      {"unknown identifier", DISP_E_MEMBERNOTFOUND, Put(d, 150, 1)},
      {"identifier below 100", DISP_E_MEMBERNOTFOUND, Put(d, 99, 1)},
      {"write without the put name", DISP_E_MEMBERNOTFOUND, Put(d, text, QStringLiteral("x"), nullptr, {})},
      {"write with another name", DISP_E_MEMBERNOTFOUND, Put(d, text, QStringLiteral("x"), nullptr, {5})},
      {"read with an argument", DISP_E_BADPARAMCOUNT, (Get(d, text, &hr, {1}), hr)},
  };
  for (const auto& e : errors) EXPECT_EQ(e.Got, e.Expected) << e.What;
  // None of the refused writes reached the setter, so Text still holds the first value.
  EXPECT_EQ(sample.Text(), QStringLiteral("Dupré & fils"));
}

TEST(KitObjectDispatch, ReportsWhatSettersRaise) {
  TDispatchSample sample(nullptr);
  TKitObjectDispatch d(&sample, false);
  EXCEPINFO info;
  // The field is filled beforehand so the check proves the dispatch overwrote bstrSource.
  info.bstrSource = QStringLiteral("stale");
  EXPECT_EQ(Put(d, IdOf(d, "Count"), -1, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.bstrSource, QStringLiteral("TKitObjectDispatch"));
  EXPECT_EQ(info.bstrDescription, QStringLiteral("Count cannot be negative"));
  EXPECT_EQ(info.scode, E_FAIL);
  // "douze" cannot become an integer, and the failed conversion is reported the same way as a
  // setter's throw. Count stays 0 after both failed writes.
  EXPECT_EQ(Put(d, IdOf(d, "Count"), QStringLiteral("douze"), &info), DISP_E_EXCEPTION);
  EXPECT_FALSE(info.bstrDescription.isEmpty());
  EXPECT_EQ(sample.Count(), 0);
}

TEST(KitObjectDispatch, ReachesObjectsAndChildComponentsThroughNewDispatches) {
  TDispatchSample sample(nullptr);
  auto* child = new TDispatchSample(&sample);
  child->SetName(QStringLiteral("Child"));
  child->SetText(QStringLiteral("enfant"));
  auto root = std::make_shared<TKitObjectDispatch>(&sample, false);

  // The Inner read yields a QVariant holding a std::shared_ptr<IDispatch> for a new dispatch on
  // the inner object. Writes through that dispatch reach the sample's own inner object.
  auto inner = Get(*root, IdOf(*root, "Inner")).value<std::shared_ptr<IDispatch>>();
  ASSERT_TRUE(inner);
  const DISPID caption = IdOf(*inner, "Caption");
  EXPECT_EQ(caption, 100) << "a new dispatch numbers from 100";
  EXPECT_EQ(Get(*inner, caption).toString(), QStringLiteral("inner"));
  EXPECT_EQ(Put(*inner, caption, QStringLiteral("changé")), S_OK);
  EXPECT_EQ(sample.Inner()->Caption, QStringLiteral("changé"));

  // "child" in lower case finds the component named Child, so owned components are matched by name
  // without regard to case, like properties.
  auto sub = Get(*root, IdOf(*root, "child")).value<std::shared_ptr<IDispatch>>();
  ASSERT_TRUE(sub);
  EXPECT_EQ(Get(*sub, IdOf(*sub, "Text")).toString(), QStringLiteral("enfant"));

  // Once the root frees its object, what was reached through it is dead too.
  root->FreeInstance();
  // After FreeInstance the inner dispatch returns nothing. The child's dispatch answers
  // DISP_E_MEMBERNOTFOUND even for 100, which was valid for it before, and the root refuses writes
  // the same way.
  EXPECT_EQ(Get(*inner, caption, nullptr).isValid(), false);
  HRESULT hr = S_OK;
  Get(*sub, 100, &hr);
  EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Put(*root, 100, QStringLiteral("x")), DISP_E_MEMBERNOTFOUND);
}

TEST(KitObjectDispatch, OwnedObjectsGoWithTheDispatch) {
  bool freed = false;
  auto* sample = new TDispatchSample(nullptr);
  sample->Freed = &freed;
  { TKitObjectDispatch d(sample, true); }
  // Constructed with ownership, the dispatch deleted the sample on destruction, and the sample's
  // destructor set freed.
  EXPECT_TRUE(freed);

  freed = false;
  TDispatchSample kept(nullptr);
  kept.Freed = &freed;
  {
    TKitObjectDispatch d(&kept, true);
    // Disown drops ownership, so d's destructor leaves kept alone; otherwise it would delete an
    // object living on the stack.
    d.Disown();
  }
  EXPECT_FALSE(freed);
  kept.Freed = nullptr;
}

TEST(KitObjectDispatch, TheBridgeObjectPublishesObjectMessage) {
  TCoreWebView2RemoteObject remote(nullptr);
  TKitObjectDispatch d(&remote, false);
  // The bridge object's ObjectMessage resolves in lower case to 100, and a write through the
  // dispatch lands in ObjectMessage.
  EXPECT_EQ(IdOf(d, "objectmessage"), 100);
  EXPECT_EQ(Put(d, 100, QStringLiteral("https://example.invalid/x")), S_OK);
  EXPECT_EQ(remote.ObjectMessage(), QStringLiteral("https://example.invalid/x"));
}

// A page keeps the identifiers and the dispatch objects it was given while
// the host goes on adding and freeing child components.
TEST(KitObjectDispatch, ChildComponentsAreReachedByWhoTheyAreNotWhereTheyStand) {
  TDispatchSample sample(nullptr);
  auto* first = new TDispatchSample(&sample);
  first->SetName(QStringLiteral("First"));
  auto* second = new TDispatchSample(&sample);
  second->SetName(QStringLiteral("Second"));
  second->SetText(QStringLiteral("second"));
  TKitObjectDispatch root(&sample, false);
  // Second's identifier is taken while First still exists; it must keep reaching Second after the
  // list of children changes.
  const DISPID secondId = IdOf(root, "Second");
  ASSERT_GE(secondId, 100);

  // The first child goes and another one comes: the identifier of Second
  // still reaches Second.
  delete first;
  auto* third = new TDispatchSample(&sample);
  third->SetName(QStringLiteral("Third"));
  third->SetText(QStringLiteral("third"));
  // With First deleted and Third added, secondId still yields a dispatch on Second. Identifiers
  // therefore follow the component itself, not its position among the children.
  auto sub = Get(root, secondId).value<std::shared_ptr<IDispatch>>();
  ASSERT_TRUE(sub);
  EXPECT_EQ(Get(*sub, IdOf(*sub, "Text")).toString(), QStringLiteral("second"));
  EXPECT_NE(IdOf(root, "Third"), secondId) << "another child, another identifier";
  auto thirdSub = Get(root, IdOf(root, "Third")).value<std::shared_ptr<IDispatch>>();
  ASSERT_TRUE(thirdSub);
  EXPECT_EQ(Get(*thirdSub, IdOf(*thirdSub, "Text")).toString(), QStringLiteral("third"));

  // A child freed while a page holds its dispatch: nothing of it is reached.
  const DISPID text = IdOf(*sub, "Text");
  // Second is deleted while sub is still held. Reads and writes through sub then answer
  // DISP_E_MEMBERNOTFOUND, and so does root's identifier for Second.
  delete second;
  HRESULT hr = S_OK;
  EXPECT_FALSE(Get(*sub, text, &hr).isValid());
  EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Put(*sub, text, QStringLiteral("x")), DISP_E_MEMBERNOTFOUND);
  hr = S_OK;
  // hr is reset so this check sees only this call's result.
  EXPECT_FALSE(Get(root, secondId, &hr).isValid());
  EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND) << "the freed child's identifier reaches nothing";
}
