/*
 * Settings for the grid's tree nodes, for resizing while typing and for column sizing. TCellNode
 * repaints the grid on real changes outside Assign and refuses a node-column change while the grid
 * holds nodes. TColumnSize passes stretch changes to the grid. Assign in both copies through the
 * published table; only TCellNode raises FAssigning for the copy, so that no repaint or node check
 * runs.
 */
#include "grid/model/KitGridNode.h"

#include "grid/model/KitGridInternal.h"

// ---------------------------------------------------------------------------
// TCellNode

TF_PUBLISHED(TCellNode, TPersistent) {
  using N = TCellNode;
  return TPublished<N>()
      .Color("Color", &N::Color, &N::SetColor).Default(0xC0C0C0)
      .Boolean("ExpandOne", &N::ExpandOne, &N::SetExpandOne).Default(false)
      .Enum("NodeType", &N::NodeType, &N::SetNodeType).Default(cnXP)
      .Color("NodeColor", &N::NodeColor, &N::SetNodeColor).Default(0)
      .Integer("NodeColumn", &N::NodeColumn, &N::SetNodeColumn).Default(0)
      .Integer("NodeIndent", &N::NodeIndent, &N::SetNodeIndent).Default(12)
      .Object("ExpandGlyph", &N::ExpandGlyph, &N::SetExpandGlyph)
      .Object("ContractGlyph", &N::ContractGlyph, &N::SetContractGlyph)
      .Boolean("ShowTree", &N::ShowTree, &N::SetShowTree).Default(true)
      .Boolean("ShowTreeFull", &N::ShowTreeFull, &N::SetShowTreeFull).Default(true)
      .Color("TreeColor", &N::TreeColor, &N::SetTreeColor).Default(0x808080);
}

TCellNode::TCellNode(IKitGridSettingsOwner* AGrid)
    : FGrid(AGrid), FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}

TCellNode::~TCellNode() = default;

TPersistent* TCellNode::GetOwner() const { return FGrid ? FGrid->SettingsComponent() : nullptr; }

// Sources of any other class are ignored; under FAssigning each setter skips the repaint and
// SetNodeColumn skips its node check.
void TCellNode::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCellNode*>(Source);
  if (!source) return;
  kitgrid::TFlagScope assigning(FAssigning, true);
  AssignPublishedProperties(StaticClassInfo(), this, source);
}

// Repaints only on an actual change, outside Assign and with a grid set.
template <class V>
void TCellNode::SetRepaintWhenChanged(V& Field, const V& Value) {
  if (Field == Value) return;
  Field = Value;
  if (!FAssigning && FGrid) FGrid->SettingsRepaint();
}

void TCellNode::SetNodeType(TNodeType Value) { SetRepaintWhenChanged(FNodeType, Value); }
void TCellNode::SetShowTree(bool Value) { SetRepaintWhenChanged(FShowTree, Value); }
void TCellNode::SetShowTreeFull(bool Value) { SetRepaintWhenChanged(FShowTreeFull, Value); }
void TCellNode::SetTreeColor(TColor Value) { SetRepaintWhenChanged(FTreeColor, Value); }
void TCellNode::SetNodeIndent(int Value) { SetRepaintWhenChanged(FNodeIndent, Value); }

// An equal value returns before the check; otherwise this throws while the grid has at least one
// node, so the column can be changed only on an empty grid, without a grid, or during Assign. No
// repaint follows.
void TCellNode::SetNodeColumn(int Value) {
  if (FNodeColumn == Value) return;
  if (!FAssigning && FGrid && FGrid->SettingsNodeCount() > 0)
    throw Exception(QStringLiteral("Cannot change node column when grid has nodes"));
  FNodeColumn = Value;
}

// ---------------------------------------------------------------------------
// TSizeWhileTyping

TF_PUBLISHED(TSizeWhileTyping, TPersistent) {
  using S = TSizeWhileTyping;
  return TPublished<S>()
      .Boolean("Height", &S::Height, &S::SetHeight).Default(false)
      .Boolean("Width", &S::Width, &S::SetWidth).Default(false);
}

// ---------------------------------------------------------------------------
// TColumnSize

TF_PUBLISHED(TColumnSize, TPersistent) {
  using C = TColumnSize;
  return TPublished<C>()
      .Boolean("Save", &C::Save, &C::SetSave).Default(false)
      .String("Key", &C::Key, &C::SetKey)
      .String("Section", &C::Section, &C::SetSection)
      .Enum("Location", &C::Location, &C::SetLocation).Default(clRegistry)
      .Boolean("Stretch", &C::Stretch, &C::SetStretch).Default(false)
      .Boolean("StretchAll", &C::StretchAll, &C::SetStretchAll).Default(false)
      .Integer("StretchColumn", &C::StretchColumn, &C::SetStretchColumn).Default(-1)
      .Boolean("SynchWithGrid", &C::SynchWithGrid, &C::SetSynchWithGrid).Default(false)
      .Boolean("SynchNormalCellsOnly", &C::SynchNormalCellsOnly, &C::SetSynchNormalCellsOnly).Default(false)
      .Enum("Rows", &C::Rows, &C::SetRows).Default(arAll);
}

TPersistent* TColumnSize::GetOwner() const { return FGrid ? FGrid->SettingsComponent() : nullptr; }

// Stretch and StretchAll are kept out of the table copy, so their setters, which call the grid, do
// not run; Stretch is then copied into the field directly and StretchAll keeps this object's
// value.
void TColumnSize::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TColumnSize*>(Source);
  if (!source) return;
  AssignPublishedProperties(StaticClassInfo(), this, source, {"Stretch", "StretchAll"});
  FStretch = source->FStretch;
}

// Always stores; the grid is asked to stretch FStretchColumn, with -1 as second argument, only
// when it has a parent.
void TColumnSize::SetStretch(bool Value) {
  FStretch = Value;
  if (FGrid && FGrid->SettingsHasParent()) FGrid->SettingsStretchColumn(FStretchColumn, -1);
}

// Turning StretchAll on resets StretchColumn to -1; either change asks the grid to stretch with
// -1, -1, with no parent check here.
void TColumnSize::SetStretchAll(bool Value) {
  if (FStretchAll == Value) return;
  if (Value) FStretchColumn = -1;
  FStretchAll = Value;
  if (FGrid) FGrid->SettingsStretchColumn(-1, -1);
}
