#pragma once
// The windows' shared picture lists, drawn at build time into
// Resources/Controls/ of the program folder as "<list>.<index>.png" (the
// control-art generator). A picture the folder lacks leaves its slot empty
// and is logged once.

#include <QImage>

class QPainter;
class QRect;
class TBitmap32List;

enum class TImageList {
    // The host window's 16-pixel icons: 3 rename pencil, 8 and 9 key-frame
    // time, 11 and 12 visible and hidden eye, 20 and 21 unticked and ticked
    // check mark, 24 key frame.
    AlphaImageList16x16,
    // The host window's 24-pixel icons: 26 the favourites menu.
    AlphaImageList24x24,
    // The host window's bitmap list: 41 the volume-point marker, 42 the
    // sound panel's background.
    TimeLineBitmaps32,
    // The slide editor's layer kinds, by the icon number of a layer's
    // display name (0 photo ... 13 star), 24 pixels.
    ImageListLayerIcons,
};

// The list's file-name stem ("AlphaImageList16x16").
const char* ImageListName(TImageList List);
// The picture at Index, or a null picture when the list has none there.
QImage ImageListPicture(TImageList List, int Index);
// Paints the picture at Index centred in Box; nothing for an empty slot.
void DrawImageListPicture(QPainter& Painter, TImageList List, int Index, const QRect& Box);
// The bitmap list TimeLineBitmaps32 as the timeline's skin set reads it (the
// program's one copy, made on first use).
TBitmap32List& TimeLineBitmaps32();
