/*
 * Loads an SVG document into a tree of TKitGraphicsSVGElement objects through libxml2, and keeps
 * the parsed libxml2 tree so SaveToStream can write it back out. LoadFromStream works out the text
 * encoding and passes the text to LoadFromText. LoadFromText parses with network access and error
 * output off, then reads the root's viewBox or width and height into the viewport and the root's
 * paint properties into a separate style element. It then walks the element nodes into the main
 * list and sends defs to their own list. After the walk it indexes ids and resolves, in this
 * order, class rules, pattern and gradient url references, and hrefs. The view rectangle starts as
 * a sentinel and grows with the transformed bounds of each shape drawn outside defs, clip paths
 * and patterns. Picture loads from image elements are limited by a per-thread nesting depth and by
 * one budget shared by all nested loads.
 */
#include "foundation/KitGraphicsSVGEngine.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringConverter>
#include <QUrl>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/KitUtils.h"
#include "platform/rtl/Streams.h"

// Debug messages in this category report pictures that an image element could not load.
Q_LOGGING_CATEGORY(lcSvg, "tf.svg")

namespace {

// The view rectangle before anything widened it.
constexpr float SentinelLow = 2147483648.0f;
constexpr float SentinelHigh = -2147483648.0f;
// Left and Top start at the largest value and Right and Bottom at the smallest. The first std::min
// and std::max in ExtendViewRectByPath therefore take the first shape's bounds outright, and a
// rectangle still equal to this means no size and no shape was found.
TRectF SentinelRect() { return TRectF(SentinelLow, SentinelLow, SentinelHigh, SentinelHigh); }

// Element walks deeper than this are cut off (libxml2 itself stops at 256
// levels without XML_PARSE_HUGE).
constexpr int MaxDepth = 256;
// Image elements load pictures, and a picture may be an SVG document with
// image elements of its own: nesting stops here, and all the documents of
// one load share one budget of picture loads (a document naming itself a
// hundred times would otherwise load 100^4 pictures).
thread_local int gImageNesting = 0;
// gImageNesting counts the ReadImage calls active on this thread. ReadImage returns at once when
// four are active, so a picture loaded four levels deep loads no images of its own.
constexpr int MaxImageNesting = 4;
// Null outside any load. The outermost LoadFromText points it at its own local counter and sets it
// back to null on exit, so nested loads decrement that same counter.
thread_local int* gImageBudget = nullptr;
// A file named by an image element is read only up to this size.
constexpr qint64 MaxImageFileSize = qint64(64) * 1024 * 1024;

// libxml2 strings are UTF-8. A null pointer becomes an empty QString.
QString XmlText(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// The node's name as written: prefix and local name for elements, "#text"
// for text.
QString NodeName(xmlNode* n) {
  // Other node kinds, such as processing instructions and entity references, get an empty name.
  // That name, like "#comment" and "#cdata-section", maps to etUnknown, which ParseElements skips.
  switch (n->type) {
    case XML_ELEMENT_NODE:
      // A prefixed element gives "prefix:name", which matches no key in the type table and is not
      // "svg". Only unprefixed elements are therefore recognised.
      if (n->ns != nullptr && n->ns->prefix != nullptr)
        return XmlText(n->ns->prefix) + u':' + XmlText(n->name);
      return XmlText(n->name);
    case XML_TEXT_NODE:
      return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
      return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
      return QStringLiteral("#comment");
    default:
      return QString();
  }
}

struct TAttribute {
  QString Name;
  QString Value;
};

// The attributes of an element in document order, with prefixed names.
std::vector<TAttribute> Attributes(xmlNode* n) {
  std::vector<TAttribute> result;
  for (xmlAttr* a = n->properties; a != nullptr; a = a->next) {
    TAttribute attribute;
    attribute.Name = (a->ns != nullptr && a->ns->prefix != nullptr) ? XmlText(a->ns->prefix) + u':' + XmlText(a->name)
                                                                    : XmlText(a->name);
    // A value made of one text node is read directly. Values with entity references or several
    // child nodes are joined by xmlNodeListGetString, and XmlText turns a null result into an
    // empty string.
    if (a->children != nullptr && a->children->next == nullptr && a->children->type == XML_TEXT_NODE) {
      attribute.Value = XmlText(a->children->content);
    } else {
      // Entity references in the value: the parser has already checked
      // their expansion against its amplification limits.
      xmlChar* value = xmlNodeListGetString(n->doc, a->children, 1);
      attribute.Value = XmlText(value);
      xmlFree(value);
    }
    result.push_back(std::move(attribute));
  }
  return result;
}

// Returns the first attribute whose prefixed name matches exactly, or null when there is none.
const QString* Find(const std::vector<TAttribute>& AAttributes, QLatin1String AName) {
  for (const TAttribute& a : AAttributes)
    if (a.Name == AName) return &a.Value;
  return nullptr;
}

// The names ParseStyle acts on; other attributes matter only when their
// value holds a ";" (it then reads as further declarations).
bool IsDeclarationName(const QString& AName) {
  static const QLatin1String names[] = {QLatin1String("display"),        QLatin1String("fill"),
                                        QLatin1String("stroke"),         QLatin1String("stroke-width"),
                                        QLatin1String("font-family"),    QLatin1String("font-style"),
                                        QLatin1String("font-size"),      QLatin1String("preserveAspectRatio"),
                                        QLatin1String("offset"),         QLatin1String("stop-opacity"),
                                        QLatin1String("stop-color"),     QLatin1String("opacity"),
                                        QLatin1String("xlink:href"),     QLatin1String("href"),
                                        QLatin1String("class"),          QLatin1String("id"),
                                        QLatin1String("clip-path"),      QLatin1String("style"),
                                        QLatin1String("color"),          QLatin1String("fill-opacity"),
                                        QLatin1String("stroke-opacity"), QLatin1String("fill-rule"),
                                        QLatin1String("clip-rule"),      QLatin1String("gradientUnits")};
  for (QLatin1String n : names)
    if (AName == n) return true;
  return false;
}

// The lookup is case-sensitive. Any name missing from the table becomes etUnknown, and
// ParseElements skips the node together with its subtree.
TKitGraphicsSVGElementType ElementTypeFromName(const QString& AName) {
  static const QHash<QString, TKitGraphicsSVGElementType> types{
      {QStringLiteral("g"), etContainer},
      {QStringLiteral("switch"), etSwitch},
      {QStringLiteral("defs"), etDefs},
      {QStringLiteral("use"), etUse},
      {QStringLiteral("rect"), etRect},
      {QStringLiteral("line"), etLine},
      {QStringLiteral("polyline"), etPolyline},
      {QStringLiteral("polygon"), etPolygon},
      {QStringLiteral("circle"), etCircle},
      {QStringLiteral("ellipse"), etEllipse},
      {QStringLiteral("path"), etPath},
      {QStringLiteral("image"), etImage},
      {QStringLiteral("text"), etText},
      {QStringLiteral("tspan"), etTextSpan},
      {QStringLiteral("#text"), etTextSpanChild},
      {QStringLiteral("textPath"), etTextPath},
      {QStringLiteral("clipPath"), etClipPath},
      {QStringLiteral("linearGradient"), etLinearGradient},
      {QStringLiteral("radialGradient"), etRadialGradient},
      {QStringLiteral("style"), etStyle},
      {QStringLiteral("stop"), etStop},
      {QStringLiteral("pattern"), etPattern}};
  return types.value(AName, etUnknown);
}

// The ancestor chain stops at the first ancestor that is not a group or a text element, such as a
// clip path or pattern. That ancestor's transform and all transforms above it are left out.
bool IsChainParent(const TKitGraphicsSVGElement* AParent) {
  if (AParent == nullptr) return false;
  switch (AParent->Type()) {
    case etContainer: case etText: case etTextSpan: case etTextPath: return true;
    default: return false;
  }
}

// The transforms of the element's ancestors while they are containers or
// text elements.
TKitGraphicsMatrix ParentChainMatrix(const TKitGraphicsSVGElement* AElement) {
  // Ancestors are multiplied nearest first, and empty matrices are skipped. CombinedElementMatrix
  // puts the element's own matrix in front of this product.
  TKitGraphicsMatrix m = MatrixIdentity();
  for (const TKitGraphicsSVGElement* p = AElement->Parent(); IsChainParent(p); p = p->Parent())
    if (!MatrixIsEmpty(p->Matrix())) m = m * p->Matrix();
  return m;
}

// Every element of the tree with an id, first occurrence kept.
void IndexIDs(const TKitGraphicsSVGElementList& AList, QHash<QString, TKitGraphicsSVGElement*>& AIndex) {
  // Walks the tree recursively. A later duplicate id never replaces an earlier one. LoadFromText
  // indexes the main list before the defs, so an id in the main list wins over the same id in
  // defs.
  for (const auto& e : AList) {
    if (!e->ID().isEmpty() && !AIndex.contains(e->ID())) AIndex.insert(e->ID(), e.get());
    if (e->HasElements()) IndexIDs(e->Elements(), AIndex);
  }
}

// Deleter of FXML. It does nothing for a null document.
void FreeDoc(_xmlDoc* ADoc) {
  if (ADoc) xmlFreeDoc(ADoc);
}

// Collects the parser's last error as text.
struct TParseErrors {
  QString Message;
  // Keeps only the first message at error or fatal level, together with its line. Warnings and
  // later errors are dropped.
  static void Handler(void* AContext, xmlError* AError) {
    auto* self = static_cast<TParseErrors*>(AContext);
    if (AError == nullptr || AError->level < XML_ERR_ERROR || !self->Message.isEmpty()) return;
    self->Message = QStringLiteral("%1 (line %2)")
                        .arg(QString::fromUtf8(AError->message ? AError->message : "XML error").trimmed())
                        .arg(AError->line);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Elements

TF_PUBLISHED(TKitGraphicsSVGElement, TObject) {
  using E = TKitGraphicsSVGElement;
  // Exposes the element's type, reference ids, geometry and text by name through their getter and
  // setter pairs.
  return TPublished<E>()
      .Enum("Type", &E::Type, &E::SetType)
      .String("ID", &E::ID, &E::SetID)
      .String("ClassRefID", &E::ClassRefID, &E::SetClassRefID)
      .String("URLRefID", &E::URLRefID, &E::SetURLRefID)
      .String("HRefID", &E::HRefID, &E::SetHRefID)
      .String("ClipPathRefID", &E::ClipPathRefID, &E::SetClipPathRefID)
      .Float("X", &E::X, &E::SetX)
      .Float("Y", &E::Y, &E::SetY)
      .Float("Width", &E::Width, &E::SetWidth)
      .Float("Height", &E::Height, &E::SetHeight)
      .Float("Rx", &E::Rx, &E::SetRx)
      .Float("Ry", &E::Ry, &E::SetRy)
      .String("Text", &E::Text, &E::SetText);
}

TKitGraphicsSVGElement::~TKitGraphicsSVGElement() = default;

// A single static instance, so the returned reference stays valid for the life of the program.
const QString& TKitGraphicsSVGElement::DefaultValue() {
  static const QString value = QStringLiteral("default");
  return value;
}

// Created on first use, so calling this on a leaf adds an empty list. Code that only wants to look
// checks HasElements first, as IndexIDs does.
TKitGraphicsSVGElementList& TKitGraphicsSVGElement::Elements() {
  if (!FElements) FElements = std::make_unique<TKitGraphicsSVGElementList>();
  return *FElements;
}

// Created on first use, like Elements.
TKitGraphicsSVGElementPathList& TKitGraphicsSVGElement::Paths() {
  if (!FPaths) FPaths = std::make_unique<TKitGraphicsSVGElementPathList>();
  return *FPaths;
}

// The most recently added path, because AddPath appends.
TKitGraphicsPath* TKitGraphicsSVGElement::ActivePath() const {
  return HasActivePath() ? FPaths->back().get() : nullptr;
}

// Marks the combined path for rebuilding at the next CombinedPath call.
TKitGraphicsPath* TKitGraphicsSVGElement::AddPath() {
  Paths().push_back(std::make_unique<TKitGraphicsPath>());
  FCombinedDirty = true;
  return FPaths->back().get();
}

// Rebuilt only after AddPath has marked it dirty, by concatenating every path in order. Otherwise
// the cached path is returned as it is.
TKitGraphicsPath* TKitGraphicsSVGElement::CombinedPath() {
  if (!FCombinedPath) FCombinedPath = std::make_unique<TKitGraphicsPath>();
  if (FCombinedDirty) {
    FCombinedPath->Clear();
    if (FPaths)
      for (const auto& p : *FPaths) FCombinedPath->AddPath(*p);
    FCombinedDirty = false;
  }
  return FCombinedPath.get();
}

// Created on first use. ReadImage discards it again when nothing usable loads, so an element that
// still has a bitmap after loading holds a picture.
TKitBitmap* TKitGraphicsSVGElement::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TKitBitmap>();
  return FBitmap.get();
}

// ---------------------------------------------------------------------------
// The document

TF_PUBLISHED(TKitGraphicsSVGImport, TKitSVGImport) { return TPublished<TKitGraphicsSVGImport>(); }

// FXML starts empty, with FreeDoc as its deleter.
TKitGraphicsSVGImport::TKitGraphicsSVGImport() : FXML(nullptr, FreeDoc) {
  // Documents with a DTD are accepted; what the DTD declares is never
  // fetched (see LoadFromText).
  Clear();
}

TKitGraphicsSVGImport::~TKitGraphicsSVGImport() = default;

// Restores the defaults: a 100 by 100 viewport, an identity matrix and the sentinel view
// rectangle. Resetting FXML frees the libxml2 document. The lists of raw pointers into the element
// trees are emptied along with the trees that own the elements.
void TKitGraphicsSVGImport::Clear() {
  FElementClassList.clear();
  FElementPatternList.clear();
  FElementClipPathList.clear();
  FElementList.clear();
  FDefsList.clear();
  FIDIndex.clear();
  FViewport = TSizeF(100, 100);
  FRootAspectRatio.clear();
  FHasRootViewBox = false;
  FRootStyle.reset();
  FXML.reset();
  FMatrix = MatrixIdentity();
  FTextMatrix = MatrixIdentity();
  FViewRect = SentinelRect();
}

void TKitGraphicsSVGImport::LoadFromFile(const QString& AFile) {
  TMemoryStream stream;
  stream.LoadFromFile(AFile);
  // Image references in the document are relative to its own folder.
  FBaseFolder = QFileInfo(AFile).absolutePath();
  // Clears the base folder on return or on a throw. Loads that do not come from a file then
  // resolve relative image names against the current directory.
  struct TReset {
    QString& Folder;
    ~TReset() { Folder.clear(); }
  } reset{FBaseFolder};
  LoadFromStream(&stream);
}

void TKitGraphicsSVGImport::LoadFromStream(TStream* AStream) {
  if (AStream == nullptr) return;
  // The whole stream is read from its start, whatever its current position.
  AStream->SetPosition(0);
  const Int64 size = AStream->Size();
  QByteArray bytes;
  // A negative size is read as zero bytes.
  bytes.resize(qsizetype(std::max<Int64>(size, 0)));
  if (size > 0) AStream->ReadBuffer(bytes.data(), size);
  // Read as UTF-8 (invalid sequences become replacement characters), unless
  // the bytes are UTF-16 or UTF-32 by their byte-order mark or by the "<"
  // they start with, as some editors save their files.
  const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, u'<');
  // Uses the byte-order mark, or the pattern of an expected leading "<", to detect UTF-16 or
  // UTF-32. UTF-8, and data with no recognisable encoding, take the UTF-8 path below.
  if (encoding && *encoding != QStringConverter::Utf8) {
    QStringDecoder decoder(*encoding);
    LoadFromText(decoder.decode(bytes));
    return;
  }
  LoadFromText(QString::fromUtf8(bytes));
}

void TKitGraphicsSVGImport::SaveToStream(TStream* AStream) {
  if (!FXML || AStream == nullptr) return;
  xmlChar* buffer = nullptr;
  int size = 0;
  // Dumps the libxml2 tree as parsed, as UTF-8 and without added indentation. Changes made to the
  // element objects are not written.
  xmlDocDumpFormatMemoryEnc(FXML.get(), &buffer, &size, "UTF-8", 0);
  // Nothing is written when the dump fails or produces no bytes.
  if (buffer != nullptr && size > 0) AStream->WriteBuffer(buffer, size);
  xmlFree(buffer);
}

void TKitGraphicsSVGImport::SaveToFile(const QString& AFile) {
  TMemoryStream stream;
  SaveToStream(&stream);
  // fmCreate creates the file even when there is nothing to copy into it.
  TFileStream file(AFile, fmCreate);
  stream.SetPosition(0);
  if (stream.Size() > 0) file.CopyFrom(&stream, stream.Size());
}

void TKitGraphicsSVGImport::LoadFromText(const QString& AText) {
  // Cleared first, so a parse failure leaves an empty document behind.
  Clear();
  // libxml2 receives UTF-8 bytes and the "UTF-8" encoding, whatever encoding the document's XML
  // declaration names.
  const QByteArray utf8 = AText.toUtf8();
  TParseErrors errors;
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) throw EOutOfMemory(QStringLiteral("Out of memory"));
  // The handler points at the local errors object, so it is unset again right after parsing,
  // before that object goes out of scope.
  xmlSetStructuredErrorFunc(&errors, &TParseErrors::Handler);
  // No network, no external DTD or entity loaded, entities kept as
  // references (their expansion stays under the parser's amplification
  // limits), no size lifts.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // Text longer than INT_MAX bytes is cut to that length.
  xmlDocPtr doc = xmlCtxtReadMemory(context, utf8.constData(), int(std::min<qsizetype>(utf8.size(), INT_MAX)),
                                    nullptr, "UTF-8", options);
  // Read before the context is freed. A document libxml2 returns that is not well-formed is still
  // rejected.
  const bool wellFormed = context->wellFormed != 0;
  xmlFreeParserCtxt(context);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (doc == nullptr || !wellFormed) {
    FreeDoc(doc);
    throw EDOMParseError(errors.Message.isEmpty() ? QStringLiteral("The document is not well-formed XML")
                                                  : errors.Message);
  }
  FXML.reset(doc);
  xmlNode* root = xmlDocGetRootElement(doc);
  // When the root is not an unprefixed svg element, the parsed tree stays in FXML, but there are
  // no elements, the viewport is 100 by 100 and the view rectangle stays the sentinel.
  if (root == nullptr || NodeName(root) != QLatin1String("svg")) return;

  // The outermost load owns the budget of picture loads.
  int budget = MaxImageLoads;
  const bool ownsBudget = gImageBudget == nullptr;
  if (ownsBudget) gImageBudget = &budget;
  // Resets the pointer on return or on a throw, so the next top-level load starts with a fresh
  // budget.
  struct TBudget {
    bool Owns;
    ~TBudget() {
      if (Owns) gImageBudget = nullptr;
    }
  } budgetScope{ownsBudget};

  try {
    const std::vector<TAttribute> attributes = Attributes(root);
    TRectF size = SentinelRect();
    const QString* w = Find(attributes, QLatin1String("width"));
    const QString* h = Find(attributes, QLatin1String("height"));
    if (const QString* viewBox = Find(attributes, QLatin1String("viewBox"))) {
      // Numbers separated by blanks, commas or both.
      QString text = *viewBox;
      // For example "0,0 100 50" becomes the four parts 0, 0, 100 and 50, and size becomes (0, 0,
      // 100, 50). A zero or negative width or height still sets size, but it fails the viewport
      // test below and leaves FHasRootViewBox false.
      text.replace(u',', u' ');
      const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
      double v[4];
      bool ok = parts.size() == 4;
      for (int i = 0; ok && i < 4; ++i) ok = TryReadNumber(parts[i], v[i]);
      if (ok) {
        size = TRectF(float(v[0]), float(v[1]), float(v[0] + v[2]), float(v[1] + v[3]));
        FHasRootViewBox = v[2] > 0 && v[3] > 0;
      }
    } else if (w && h && !w->trimmed().endsWith(u'%') && !h->trimmed().endsWith(u'%')) {
      // Width and height are used only when there is no viewBox, and never when either one is a
      // percentage.
      size = TRectF(0, 0, ParseLength(*w), ParseLength(*h));
    }
    // The Left test tells an unset size from a real one.
    if (size.Right > size.Left && size.Bottom > size.Top && size.Left != SentinelLow)
      FViewport = TSizeF(size.Right - size.Left, size.Bottom - size.Top);
    if (const QString* aspect = Find(attributes, QLatin1String("preserveAspectRatio")))
      FRootAspectRatio = aspect->simplified();
    // The root's paint properties, inherited by the top-level elements
    // (its opacity is not inherited: it applies to the whole picture).
    FRootStyle = std::make_unique<TKitGraphicsSVGElement>();
    for (const TAttribute& a : attributes) {
      if (a.Name == QLatin1String("style") || a.Name == QLatin1String("id") || a.Name == QLatin1String("class") ||
          a.Name == QLatin1String("preserveAspectRatio"))
        continue;
      // Each presentation attribute is read as a "name:value" declaration. The style attribute
      // follows, so it wins over them.
      if (IsDeclarationName(a.Name)) ParseStyle(FRootStyle.get(), QString(a.Name + u':' + a.Value));
    }
    if (const QString* style = Find(attributes, QLatin1String("style"))) ParseStyle(FRootStyle.get(), *style);
    // Top-level shapes widen the view rectangle.
    ParseElements(FElementList, root, nullptr, true);
    // Ids are indexed before class references are resolved, because resolution looks targets up
    // with FindByID. Class rules are applied before pattern references are resolved, so url
    // references that the rules' declarations set are also seen.
    IndexIDs(FElementList, FIDIndex);
    IndexIDs(FDefsList, FIDIndex);
    ResolveClassReferences(FElementPatternList);
    ResolveClassReferences(FElementClipPathList);
    ResolveClassReferences(FElementClassList);
    ResolvePatternReferences(FElementList);
    ResolveHRefs();
    const TRectF s = SentinelRect();
    // A size taken from the document replaces the rectangle grown from the shapes. With no size
    // and no shape, the view rectangle becomes empty at the origin.
    if (size.Left != s.Left && size.Top != s.Top && size.Right != s.Right && size.Bottom != s.Bottom) {
      FViewRect = size;
    } else if (FViewRect.Left == s.Left && FViewRect.Top == s.Top && FViewRect.Right == s.Right &&
               FViewRect.Bottom == s.Bottom) {
      FViewRect = TRectF(0, 0, 0, 0);
    }
  } catch (...) {
    // A failed load leaves no half-built document behind.
    Clear();
    throw;
  }
}

void TKitGraphicsSVGImport::ExtendViewRect(const TKitGraphicsSVGElement* AElement, const TRectF& ARect) {
  TKitGraphicsPath path;
  // The rectangle is passed as a path, so a rotated element widens the view by the bounds of its
  // transformed corners.
  path.AddRectangle(ARect);
  ExtendViewRectByPath(AElement, path);
}

void TKitGraphicsSVGImport::ExtendViewRectByPath(const TKitGraphicsSVGElement* AElement,
                                                 const TKitGraphicsPath& APath) {
  if (APath.Count() == 0) return;
  TKitGraphicsPath path;
  // Works on a copy, so applying the matrix leaves the element's own path untouched.
  path.Assign(const_cast<TKitGraphicsPath*>(&APath));
  // What is drawn: the element's own transform, then its ancestors'.
  path.ApplyMatrix(CombinedElementMatrix(AElement));
  const TRectF b = path.GetBounds();
  // Bounds with infinities or NaN are ignored, so they cannot spread into the view rectangle.
  if (!std::isfinite(b.Left) || !std::isfinite(b.Top) || !std::isfinite(b.Right) || !std::isfinite(b.Bottom)) return;
  FViewRect.Left = std::min(FViewRect.Left, b.Left);
  FViewRect.Top = std::min(FViewRect.Top, b.Top);
  FViewRect.Right = std::max(FViewRect.Right, b.Right);
  FViewRect.Bottom = std::max(FViewRect.Bottom, b.Bottom);
}

void TKitGraphicsSVGImport::ParseElements(TKitGraphicsSVGElementList& AList, _xmlNode* ANode,
                                          TKitGraphicsSVGElement* AParent, bool AExtend) {
  // Depth of the walk, counted on the nodes themselves.
  int depth = 0;
  // Counts the node and its element ancestors, so the root svg counts as 1. The children of a node
  // deeper than 256 levels are dropped.
  for (xmlNode* p = ANode; p != nullptr && p->type == XML_ELEMENT_NODE; p = p->parent) ++depth;
  if (depth > MaxDepth) return;

  for (xmlNode* node = ANode->children; node != nullptr; node = node->next) {
    const QString name = NodeName(node);
    const TKitGraphicsSVGElementType type = ElementTypeFromName(name);
    if (type == etUnknown) continue;
    // Text nodes that are only whitespace, such as indentation between elements, are skipped.
    if (type == etTextSpanChild) {
      const QString text = XmlText(node->content);
      if (text.trimmed().isEmpty()) continue;
    }
    // switch and use elements are skipped together with everything inside them.
    if (type == etSwitch || type == etUse) continue;
    if (type == etDefs) {
      // Wherever defs appears, its contents go to the defs list with no parent and never widen the
      // view rectangle.
      ParseElements(FDefsList, node, nullptr, false);
      continue;
    }
    // A style element's whole text is read as class rules. The style element itself gets no place
    // in the tree.
    if (type == etStyle) {
      xmlChar* content = xmlNodeGetContent(node);
      const QString text = XmlText(content);
      xmlFree(content);
      ParseClassRules(text);
      continue;
    }

    auto owned = std::make_unique<TKitGraphicsSVGElement>();
    TKitGraphicsSVGElement* e = owned.get();
    e->FType = type;
    e->FParent = AParent;
    // The list owns the element. The clip path and pattern lists filled below keep raw pointers
    // into this tree.
    AList.push_back(std::move(owned));

    if (type == etTextSpanChild) {
      // The text is kept as written, surrounding whitespace included.
      e->FText = XmlText(node->content);
      continue;
    }

    const std::vector<TAttribute> attributes = Attributes(node);
    const QString* transform = Find(attributes, QLatin1String("transform"));
    e->FMatrix = ParseTransform(transform ? *transform : QString(), transform != nullptr);
    const QString* gradientTransform = Find(attributes, QLatin1String("gradientTransform"));
    e->FGradientMatrix = ParseTransform(gradientTransform ? *gradientTransform : QString(), gradientTransform != nullptr);
    // A missing attribute reads as 0.
    auto length = [&](const char* AName, int AAxis) {
      const QString* v = Find(attributes, QLatin1String(AName));
      return v ? ParseGeometryLength(*v, AAxis) : 0.0f;
    };
    switch (type) {
      case etCircle:
        e->FXV = length("cx", 0);
        e->FYV = length("cy", 1);
        e->FRx = e->FRy = length("r", 2);
        break;
      case etEllipse:
        e->FXV = length("cx", 0);
        e->FYV = length("cy", 1);
        e->FRx = length("rx", 0);
        e->FRy = length("ry", 1);
        break;
      case etLine:
      case etLinearGradient:
        // For lines and linear gradients, X and Y hold x1 and y1, while Width and Height hold the
        // end coordinates x2 and y2.
        e->FXV = length("x1", 0);
        e->FYV = length("y1", 1);
        e->FWidth = length("x2", 0);
        e->FHeight = length("y2", 1);
        break;
      case etRadialGradient:
        // The presence flags let an explicit 0 be told apart from a missing centre.
        e->FHasCX = Find(attributes, QLatin1String("cx")) != nullptr;
        e->FHasCY = Find(attributes, QLatin1String("cy")) != nullptr;
        e->FCX = e->FHasCX ? ParseLength(*Find(attributes, QLatin1String("cx"))) : 0.0f;
        e->FCY = e->FHasCY ? ParseLength(*Find(attributes, QLatin1String("cy"))) : 0.0f;
        break;
      default:
        e->FXV = length("x", 0);
        e->FYV = length("y", 1);
        e->FWidth = length("width", 0);
        e->FHeight = length("height", 1);
        e->FRx = length("rx", 0);
        e->FRy = length("ry", 1);
        break;
    }
    if (type == etLinearGradient || type == etRadialGradient) {
      // Each gradient attribute that is present is read into the slot with the same index. Missing
      // attributes leave their slot unchanged.
      static const char* const names[gaCount] = {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"};
      for (int i = 0; i < gaCount; ++i)
        if (const QString* v = Find(attributes, QLatin1String(names[i])))
          e->FGradientLengths[i] = ParseGradientLength(*v);
      e->FHasGradientMatrix = gradientTransform != nullptr;
    }

    // Presentation attributes in order, then the style attribute, which
    // wins over them (and, once class rules are resolved, over the rule).
    for (const TAttribute& a : attributes) {
      if (a.Name == QLatin1String("style")) continue;
      if (!IsDeclarationName(a.Name) && !a.Value.contains(u';')) continue;
      ParseStyle(e, QString(a.Name + u':' + a.Value));
    }
    if (const QString* style = Find(attributes, QLatin1String("style"))) {
      // The style text is kept so ApplyClassRule can apply it again after a class rule.
      e->FStyleText = *style;
      ParseStyle(e, *style);
    }

    switch (type) {
      case etContainer:
        ParseElements(e->Elements(), node, e, true);
        break;
      case etClipPath:
        // Clip paths, gradients and patterns are listed for later resolution, and their children
        // are parsed without widening the view rectangle.
        FElementClipPathList.push_back(e);
        ParseElements(e->Elements(), node, e, false);
        break;
      case etLinearGradient:
      case etRadialGradient:
      case etPattern:
        FElementPatternList.push_back(e);
        ParseElements(e->Elements(), node, e, false);
        break;
      case etRect:
        if (AExtend) ExtendViewRect(e, TRectF(e->FXV, e->FYV, e->FXV + e->FWidth, e->FYV + e->FHeight));
        break;
      case etLine:
        if (AExtend) ExtendViewRect(e, TRectF(e->FXV, e->FYV, e->FXV + e->FWidth, e->FYV + e->FHeight));
        break;
      case etCircle:
      case etEllipse:
        // The view rectangle is widened by the box from cx minus the radius to cx plus the radius,
        // and likewise for y.
        if (AExtend) ExtendViewRect(e, TRectF(e->FXV - e->FRx, e->FYV - e->FRy, e->FXV + e->FRx, e->FYV + e->FRy));
        break;
      case etPolyline:
      case etPolygon:
      case etPath: {
        if (type == etPath) {
          const QString* d = Find(attributes, QLatin1String("d"));
          if (d) ParsePathData(e, *d);
        } else {
          const QString* points = Find(attributes, QLatin1String("points"));
          if (points) ParsePoints(e, *points, type == etPolygon);
        }
        // Each subpath widens the view rectangle by its own transformed bounds.
        if (AExtend && e->FPaths)
          for (const auto& p : *e->FPaths) ExtendViewRectByPath(e, *p);
        break;
      }
      case etImage: {
        const QString* href = Find(attributes, QLatin1String("xlink:href"));
        // xlink:href is used when present, and href only when it is absent.
        if (!href) href = Find(attributes, QLatin1String("href"));
        if (href) ReadImage(e, *href);
        // The image box widens the view rectangle even when no picture loaded.
        if (AExtend) ExtendViewRect(e, TRectF(e->FXV, e->FYV, e->FXV + e->FWidth, e->FYV + e->FHeight));
        break;
      }
      case etText:
      case etTextSpan:
      case etTextPath: {
        xmlNode* only = node->children;
        // A text element whose only child is one text node takes that text directly. Any other
        // content becomes child elements.
        if (type == etText && only != nullptr && only->next == nullptr && only->type == XML_TEXT_NODE)
          e->FText = XmlText(only->content);
        else
          ParseElements(e->Elements(), node, e, true);
        break;
      }
      default:
        break;
    }
  }
}

void TKitGraphicsSVGImport::ReadImage(TKitGraphicsSVGElement* AElement, const QString& AReference) {
  // The nesting limit is checked before the budget is charged, so a call refused for depth spends
  // nothing.
  if (gImageNesting >= MaxImageNesting) return;
  if (gImageBudget != nullptr) {
    if (*gImageBudget <= 0) return;
    --*gImageBudget;
  }
  // Counts this call while the picture loads, including while an SVG picture runs its own nested
  // load. The count is restored on a throw.
  struct TNesting {
    TNesting() { ++gImageNesting; }
    ~TNesting() { --gImageNesting; }
  } nesting;
  try {
    const QString reference = AReference.trimmed();
    if (reference.startsWith(QLatin1String("data:"))) {
      // Only the base64 form is read. The text after ";base64," (8 characters) is decoded, and any
      // other data URL loads nothing.
      const qsizetype marker = reference.indexOf(QLatin1String(";base64,"));
      if (marker > 0) {
        const TBytes bytes = TKitUtils::Decode64ToBytes(reference.mid(marker + 8), false);
        TBytesStream stream(bytes);
        AElement->Bitmap()->LoadFromStream(&stream);
      }
    } else if (!reference.isEmpty() && !reference.contains(QLatin1String("://"))) {
      // A plain file name, relative to the document's own folder: only
      // regular files of a sane size (never a device, a folder or a URL).
      QString file = reference;
      // A relative name is joined to the document's folder, or resolved against the current
      // directory when no folder is set.
      if (QDir::isRelativePath(file) && !FBaseFolder.isEmpty()) file = QDir(FBaseFolder).filePath(file);
      const QFileInfo info(file);
      if (info.isFile() && info.size() <= MaxImageFileSize) AElement->Bitmap()->LoadFromFile(file);
    } else if (reference.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
      const QFileInfo info(QUrl(reference).toLocalFile());
      if (info.isFile() && info.size() <= MaxImageFileSize) AElement->Bitmap()->LoadFromFile(info.filePath());
    }
  } catch (const Exception& e) {
    // A picture that does not load leaves the element without one: the
    // rest of the document still draws.
    qCDebug(lcSvg) << "image not loaded:" << e.Message();
    AElement->FBitmap.reset();
  }
  // An empty graphic is discarded as well, so a non-null FBitmap always holds a picture.
  if (AElement->FBitmap && (AElement->FBitmap->Graphic() == nullptr || AElement->FBitmap->Graphic()->Empty()))
    AElement->FBitmap.reset();
}

void TKitGraphicsSVGImport::ParseClassRules(const QString& AText) {
  QString text = AText.trimmed();
  // Each pass takes the text between the first "." and the first "{" as the class name, and the
  // text up to the first "}" as the declarations. For example ".a { fill:red } .b{stroke:blue}"
  // gives rule "a" with " fill:red ", then rule "b". "rect.a" gives "a", and ".a, .b" gives the
  // name "a, .b". The loop stops once a ".", "{" or "}" is missing.
  while (text.contains(u'.') && text.contains(u'{') && text.contains(u'}')) {
    const qsizetype dot = text.indexOf(u'.');
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.indexOf(u'}');
    const QString className = dot < open ? text.mid(dot + 1, open - dot - 1).trimmed() : QString();
    const QString declarations = open < close ? text.mid(open + 1, close - open - 1) : QString();
    if (!className.isEmpty()) {
      auto rule = std::make_unique<TKitGraphicsSVGElement>();
      rule->FType = etStyle;
      rule->FStyleText = declarations;
      ParseStyle(rule.get(), declarations);
      // The class name is the rule's own, whatever the declarations said.
      rule->FClassRefID = className;
      FDefsList.push_back(std::move(rule));
    }
    text = text.mid(close + 1).trimmed();
  }
}

TKitGraphicsSVGElement* TKitGraphicsSVGImport::FindByID(const QString& AID) const {
  // An empty id never matches. For a duplicate id, the index holds its first occurrence.
  return AID.isEmpty() ? nullptr : FIDIndex.value(AID, nullptr);
}

void TKitGraphicsSVGImport::ResolveClassReferences(const TKitGraphicsSVGElementClassList& AItems) {
  for (TKitGraphicsSVGElement* e : AItems) ResolveClassReference(e, 0);
}

void TKitGraphicsSVGImport::ResolveClassReference(TKitGraphicsSVGElement* AElement, int ADepth) {
  // Recursion stops past 256 levels, and elements without a class are left alone.
  if (ADepth > MaxDepth || AElement->FClassRefID.isEmpty()) return;
  for (const auto& ruleOwned : FDefsList) {
    TKitGraphicsSVGElement* rule = ruleOwned.get();
    if (rule->FClassRefID.isEmpty() || rule->FClassRefID != AElement->FClassRefID) continue;
    // A rule that names a clip path makes the target's last child the element's clip path and
    // takes over that child's class reference. A rule with a url makes a gradient target the
    // pattern reference, or else takes over the class reference of the target's last child. Any
    // other rule is applied directly.
    if (!rule->FClipPathRefID.isEmpty()) {
      TKitGraphicsSVGElement* target = FindByID(rule->FClipPathRefID);
      if (target && target->HasElements() && !target->Elements().empty()) {
        TKitGraphicsSVGElement* last = target->Elements().back().get();
        AElement->FClipPathRef = last;
        AElement->FClassRef = last->FClassRef;
      }
    } else if (!rule->FURLRefID.isEmpty()) {
      TKitGraphicsSVGElement* target = FindByID(rule->FURLRefID);
      if (target && (target->FType == etLinearGradient || target->FType == etRadialGradient)) {
        AElement->FPatternRef = target;
      } else if (target && target->HasElements() && !target->Elements().empty()) {
        AElement->FClassRef = target->Elements().back()->FClassRef;
      }
    } else {
      AElement->FClassRef = rule;
      ApplyClassRule(AElement, rule);
    }
    // When the rule points back at this element's own id, the element's children are resolved as
    // well.
    if (!AElement->FID.isEmpty() &&
        (rule->FURLRefID == AElement->FID || rule->FClipPathRefID == AElement->FID) && AElement->HasElements())
      for (const auto& child : AElement->Elements()) ResolveClassReference(child.get(), ADepth + 1);
    // Only the first rule with this class name counts, even when its target was not found.
    return;
  }
}

void TKitGraphicsSVGImport::ApplyClassRule(TKitGraphicsSVGElement* AElement, TKitGraphicsSVGElement* ARule) {
  // The rule's declarations win over the element's presentation
  // attributes, its style attribute over the rule.
  const QString classID = AElement->FClassRefID;
  ParseStyle(AElement, ARule->FStyleText);
  if (!AElement->FStyleText.isEmpty()) ParseStyle(AElement, AElement->FStyleText);
  AElement->FClassRefID = classID;
  AElement->FClassApplied = true;
}

void TKitGraphicsSVGImport::ResolvePatternReferences(TKitGraphicsSVGElementList& AElements) {
  if (FElementPatternList.empty()) return;
  QHash<QString, TKitGraphicsSVGElement*> patterns;
  // Covers gradients and patterns from anywhere in the document, defs included. The first one with
  // a given id wins.
  for (TKitGraphicsSVGElement* p : FElementPatternList)
    if (!p->FID.isEmpty() && !patterns.contains(p->FID)) patterns.insert(p->FID, p);
  // Depth-first without recursion.
  std::vector<TKitGraphicsSVGElementList*> stack{&AElements};
  while (!stack.empty()) {
    TKitGraphicsSVGElementList* list = stack.back();
    stack.pop_back();
    for (const auto& e : *list) {
      if (!e->FURLRefID.isEmpty())
        if (TKitGraphicsSVGElement* p = patterns.value(e->FURLRefID, nullptr)) e->FPatternRef = p;
      if (!e->FStrokeURLRefID.isEmpty())
        if (TKitGraphicsSVGElement* p = patterns.value(e->FStrokeURLRefID, nullptr)) e->FStrokePatternRef = p;
      if (e->HasElements()) stack.push_back(&e->Elements());
    }
  }
}

void TKitGraphicsSVGImport::ResolveHRefs() {
  QHash<QString, TKitGraphicsSVGElement*> gradients;
  for (TKitGraphicsSVGElement* p : FElementPatternList)
    if (!p->FID.isEmpty() && !gradients.contains(p->FID)) gradients.insert(p->FID, p);
  for (TKitGraphicsSVGElement* p : FElementPatternList) {
    if (p->FHRefID.isEmpty()) continue;
    TKitGraphicsSVGElement* target = gradients.value(p->FHRefID, nullptr);
    // Links only gradients and patterns to one another. A self-reference or an unknown target
    // leaves FHRefRef as it was.
    if (target != nullptr && target != p) p->FHRefRef = target;
  }
}

TKitGraphicsMatrix TKitGraphicsSVGImport::CombinedElementMatrix(const TKitGraphicsSVGElement* AElement) {
  TKitGraphicsMatrix m = MatrixIdentity();
  // The element's own matrix is applied first and its ancestors' after it. An empty matrix counts
  // as the identity.
  if (!MatrixIsEmpty(AElement->Matrix())) m = m * AElement->Matrix();
  return m * ParentChainMatrix(AElement);
}

// ---------------------------------------------------------------------------
// Registration

void RegisterKitGraphicsSVGEngine() {
  // Every import the factory creates after this call is a TKitGraphicsSVGImport.
  TKitSVGImport::SetSVGImportFactory([] { return std::make_unique<TKitGraphicsSVGImport>(); });
}
