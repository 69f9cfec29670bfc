#include "SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace {

struct SystemEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    TColor32 fallback; // without an application: a light desktop scheme
};

// Indexes 0..30 of the system colour table; the palette role nearest in use.
constexpr SystemEntry kSystem[] = {
    {QPalette::Active, QPalette::Mid, 0xFFC8C8C8u},             // scroll bar
    {QPalette::Active, QPalette::Dark, 0xFF000000u},            // desktop
    {QPalette::Active, QPalette::Highlight, 0xFF99B4D1u},       // active caption
    {QPalette::Inactive, QPalette::Mid, 0xFFBFCDDBu},           // inactive caption
    {QPalette::Active, QPalette::Window, 0xFFF0F0F0u},          // menu
    {QPalette::Active, QPalette::Base, 0xFFFFFFFFu},            // window
    {QPalette::Active, QPalette::Shadow, 0xFF646464u},          // window frame
    {QPalette::Active, QPalette::WindowText, 0xFF000000u},      // menu text
    {QPalette::Active, QPalette::Text, 0xFF000000u},            // window text
    {QPalette::Active, QPalette::HighlightedText, 0xFF000000u}, // caption text
    {QPalette::Active, QPalette::Mid, 0xFFB4B4B4u},             // active border
    {QPalette::Inactive, QPalette::Mid, 0xFFF4F7FCu},           // inactive border
    {QPalette::Active, QPalette::Dark, 0xFFABABABu},            // application work space
    {QPalette::Active, QPalette::Highlight, 0xFF0078D7u},       // highlight
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFFFFu}, // highlight text
    {QPalette::Active, QPalette::Button, 0xFFF0F0F0u},          // button face
    {QPalette::Active, QPalette::Dark, 0xFFA0A0A0u},            // button shadow
    {QPalette::Disabled, QPalette::Text, 0xFF6D6D6Du},          // grey text
    {QPalette::Active, QPalette::ButtonText, 0xFF000000u},      // button text
    {QPalette::Inactive, QPalette::WindowText, 0xFF000000u},    // inactive caption text
    {QPalette::Active, QPalette::Light, 0xFFFFFFFFu},           // button highlight
    {QPalette::Active, QPalette::Shadow, 0xFF696969u},          // 3-D dark shadow
    {QPalette::Active, QPalette::Midlight, 0xFFE3E3E3u},        // 3-D light
    {QPalette::Active, QPalette::ToolTipText, 0xFF000000u},     // tooltip text
    {QPalette::Active, QPalette::ToolTipBase, 0xFFFFFFE1u},     // tooltip background
    {QPalette::Active, QPalette::Window, 0xFF000000u},          // (unused index 25)
    {QPalette::Active, QPalette::Link, 0xFF0066CCu},            // hot light
    {QPalette::Active, QPalette::Highlight, 0xFFB9D1EAu},       // gradient active caption
    {QPalette::Inactive, QPalette::Midlight, 0xFFD7E4F2u},      // gradient inactive caption
    {QPalette::Active, QPalette::Highlight, 0xFF3399FFu},       // menu highlight
    {QPalette::Active, QPalette::Window, 0xFFF0F0F0u},          // menu bar
};

} // namespace

TColor32 Color32(TColor color) {
    if (color >= 0) {
        const uint32_t c = uint32_t(color);
        return Color32(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    const uint32_t index = uint32_t(color) & 0xFFu;
    if (index >= std::size(kSystem) || index == 25) return clBlack32;
    const SystemEntry& e = kSystem[index];
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return e.fallback;
    return SetAlpha(QGuiApplication::palette().color(e.group, e.role).rgb(), 255);
}
