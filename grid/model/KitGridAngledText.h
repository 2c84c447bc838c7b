#pragma once
// Where turned cell text starts: the grid's painter places rotated text with
// it, and callers that measure a cell's turned text ask it the same way.

#include <QString>

#include "grid/model/KitGridTypes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"

// Measures Text in Canvas's font into Size (width, height), shrinks ARect
// by 2 on every side and moves its top-left to the start point of the text
// turned by Angle degrees (anticlockwise) in the given alignments, so that
// the turned text's box lies against the sides the alignments name.
void GetAngledTextRect(TCanvas* Canvas, TRect& ARect, TSize& Size, int Angle, const QString& Text,
                       TAlignment HAlign, TVAlignment VAlign);
