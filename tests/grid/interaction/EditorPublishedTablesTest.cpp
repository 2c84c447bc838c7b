// The editor controls publish what their documentation lists, so that a
// designed form keeps every one of those settings: each class's published
// table, read by reflection, against the list of names written down for it
// (its own properties, then the usual control properties and events). A
// name the platform's controls have no setting for at all is left out with
// its reason. Then each usual setting given a value other than its default
// goes through a component stream and reads back.

#include <QStringList>

#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Menus.h"
#include "tests/grid/interaction/EditorTestSupport.h"

using namespace vcltest;
using namespace editortest;

namespace {

// The usual properties and events of an edit control.
const char* const kUsualEditNames[] = {
    "Anchors",     "AutoSelect",     "BorderStyle", "Color",      "Constraints", "Ctl3D",      "DragCursor",
    "DragMode",    "Enabled",        "Font",        "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly",
    "ShowHint",    "TabOrder",       "TabStop",     "Visible",    "OnChange",    "OnClick",    "OnDblClick",
    "OnDragDrop",  "OnDragOver",     "OnEndDrag",   "OnEnter",    "OnExit",      "OnKeyDown",  "OnKeyPress",
    "OnKeyUp",     "OnMouseDown",    "OnMouseMove", "OnMouseUp",  "OnStartDrag",
};

// Named in the lists, with no setting on the platform's controls: the
// platform's edits fit no size to their text (AutoSize), dock nothing
// (DragKind) and take neither colour nor look from their parent
// (ParentColor, ParentCtl3D).
const char* const kNoPlatformSetting[] = {"AutoSize", "DragKind", "ParentColor", "ParentCtl3D"};

struct TPublishedList {
  const char* Class;
  std::vector<const char*> Own;
};

const TPublishedList kEditorLists[] = {
    {"TKsgSpinEdit",
     {"ExcelStyleDecimalSeparator", "Direction", "ReturnIsTab", "Precision", "SpinType", "Value", "FloatValue",
      "TimeValue", "DateValue", "ShowSeconds", "SpinFlat", "SpinTransparent", "AllowEmptyValue", "EditAlign",
      "EditorEnabled", "Increment", "IncrementFloat", "IncrementFloatPage", "IncrementMinutes", "IncrementSeconds",
      "IncrementHours", "MaxLength", "MinValue", "MaxValue", "MinFloatValue", "MaxFloatValue", "MinDateValue",
      "MaxDateValue"}},
    {"TKsgEditBtn",
     {"RightAlign", "OnClickBtn", "ButtonWidth", "IsWinXP", "ButtonAlign", "EditorEnabled", "Glyph", "ButtonCaption",
      "MaxLength", "Text", "Height", "Width"}},
};

QStringList PublishedNames(const TClassInfo* Class) {
  QStringList names;
  for (const TPropInfo* p : GetPropList(Class)) names << p->Name();
  return names;
}

class EditorPublishedTables : public EditorFormTest {};

}  // namespace

TEST_F(EditorPublishedTables, EachEditorPublishesWhatItsListNames) {
  for (const TPublishedList& list : kEditorLists) {
    SCOPED_TRACE(list.Class);
    const TClassInfo* cls = GetClass(QString::fromLatin1(list.Class));
    ASSERT_NE(cls, nullptr) << "not registered";
    const QStringList published = PublishedNames(cls);
    QStringList missing;
    std::vector<const char*> wanted = list.Own;
    wanted.insert(wanted.end(), std::begin(kUsualEditNames), std::end(kUsualEditNames));
    for (const char* name : wanted)
      if (!published.contains(QString::fromLatin1(name))) missing << QString::fromLatin1(name);
    EXPECT_TRUE(missing.isEmpty()) << "not published: " << missing.join(u' ').toStdString();
    for (const char* name : kNoPlatformSetting)
      EXPECT_FALSE(published.contains(QString::fromLatin1(name))) << name << " is published now: list it";
  }
}

// Each usual setting, changed alone, goes through a stream and back (a
// root holding the editor and the menu it refers to, as a designed form
// does).
TEST_F(EditorPublishedTables, ADesignedEditorKeepsItsUsualSettingsThroughAStream) {
  struct TSetting {
    const char* Name;
    std::function<void(TWinControl*, TComponent* Menu)> Give;
    std::function<QString(TWinControl*)> Read;
  };
  const auto prop = [](const char* Name) {
    return [Name](TWinControl* c) { return GetPropValue(c, QString::fromLatin1(Name)).toString(); };
  };
  const TSetting settings[] = {
      {"Font", [](TWinControl* c, TComponent*) { c->Font()->SetSize(15); },
       [](TWinControl* c) { return QString::number(c->Font()->Size()); }},
      {"Color", [](TWinControl* c, TComponent*) { SetOrdProp(c, QStringLiteral("Color"), 0x00FFFF); },
       prop("Color")},
      {"BorderStyle",
       [](TWinControl* c, TComponent*) { SetEnumProp(c, QStringLiteral("BorderStyle"), QStringLiteral("bsNone")); },
       prop("BorderStyle")},
      {"Constraints", [](TWinControl* c, TComponent*) { c->Constraints()->SetMaxWidth(300); },
       [](TWinControl* c) { return QString::number(c->Constraints()->MaxWidth()); }},
      {"PopupMenu", [](TWinControl* c, TComponent* Menu) { c->SetPopupMenu(static_cast<TPopupMenu*>(Menu)); },
       [](TWinControl* c) { return c->PopupMenu() ? c->PopupMenu()->Name() : QString(); }},
      {"DragMode", [](TWinControl* c, TComponent*) { c->SetDragMode(dmAutomatic); }, prop("DragMode")},
      {"DragCursor", [](TWinControl* c, TComponent*) { c->SetDragCursor(crHandPoint); }, prop("DragCursor")},
  };
  for (const TPublishedList& list : kEditorLists) {
    const TClassInfo* cls = GetClass(QString::fromLatin1(list.Class));
    ASSERT_NE(cls, nullptr);
    for (const TSetting& s : settings) {
      SCOPED_TRACE(std::string(list.Class) + ", " + s.Name);
      auto build = [] {
        auto root = std::make_unique<TComponent>(nullptr);
        root->SetName(QStringLiteral("root"));
        return root;
      };
      auto source = build();
      auto* menu = new TPopupMenu(source.get());
      menu->SetName(QStringLiteral("menu"));
      auto* written = static_cast<TWinControl*>(cls->CreateOwned(source.get()));
      written->SetName(QStringLiteral("editor"));
      const QString before = s.Read(written);
      s.Give(written, menu);
      const QString given = s.Read(written);
      EXPECT_NE(given, before) << "the setting did not take";
      TMemoryStream stream;
      stream.WriteComponent(source.get());
      auto copy = build();
      stream.SetPosition(0);
      stream.ReadComponent(copy.get());
      auto* read = dynamic_cast<TWinControl*>(copy->FindComponent(QStringLiteral("editor")));
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(s.Read(read), given);
    }
  }
}
