#pragma once
// Reading a number out of an integer spin edit whose text may be half typed.

class TsQzSpinEdit;

// The edit's number: an empty text gives its last good value, a trailing
// non-digit (a unit sign such as "%" or "°") is dropped first, text that is
// no number gives Default. Clamped to the edit's range unless its minimum
// equals its maximum (no range). Never fails.
int GetSpinEditValue(TsQzSpinEdit* Edit, int Default);
