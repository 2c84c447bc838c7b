#pragma once
// What the tests of the SVG document and of its drawing share.

#include <QString>
#include <memory>

#include "foundation/KitGraphicsSVGEngine.h"

namespace svgtest {

// A document loaded from SVG text.
inline std::unique_ptr<TKitGraphicsSVGImport> Load(const QString& text) {
  auto doc = std::make_unique<TKitGraphicsSVGImport>();
  doc->LoadFromText(text);
  return doc;
}

}  // namespace svgtest
