// Linking the drop-down library is enough for a grid to open the drop-down
// editors for the ten drop-down kinds: the makers are registered when the
// program starts, before main runs. (The library is linked whole, so this
// object is part of every program that links it; see CMakeLists.txt.)
// RegisterGridDropDownEditors() stays for callers that want to say so; a
// second registration changes nothing.

#include "dropdowns/KitGridDropDownEditors.h"

namespace {

struct TGridDropDownRegistrar {
  TGridDropDownRegistrar() { RegisterGridDropDownEditors(); }
};

const TGridDropDownRegistrar kRegistrar;

}  // namespace
