#pragma once
// The border styles' names, as the panels publish them, for the editor
// controls that publish a BorderStyle (one definition in each unit).

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"

TF_ENUM_NAMES(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
