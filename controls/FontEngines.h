#pragma once
// The font engines a closed window loaded, and the glyphs drawn with them.

// Empties this thread's font cache and has every widget lay its text out
// again, so that the engines go, with every glyph they keep, once nothing
// uses them. Widgets load what they need from a fresh cache at their next
// layout. For the quiet moment after a large window has closed.
void ReleaseFontEngines();
