#pragma once

// Picture formats beyond FormatFloat's own limit.

#include "platform/rtl/SysUtils.h"

// FormatFloat, except that a value of more than 18 integer digits under a
// picture without an exponent shows all its digits (the shortest decimal
// form, padded with zeros) rather than the general form: "0" shows 1e20 as
// "100000000000000000000", as spreadsheets do.
QString FormatFloatAllDigits(const QString& fmt, Extended value, const TFormatSettings& settings);
