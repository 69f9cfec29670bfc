/*
 * Defines the identity and fixed texts; SetFixedInterfaceTexts fills the fixed ones, and a static
 * object calls it once at start.
 */
#include "InterfaceTexts.h"

QString ProductTitle = QStringLiteral("Vistaloom 3D");
QString ProgramTitle = QStringLiteral("Vistaloom 3D Transition Designer");
QString ProgramVersion = QStringLiteral("26.0");
QString ProgramAuthor = QStringLiteral("VEY Software");

QString TextStyleGlowingName;
QString TextStyleSparklingName;
QString WizardEmptyFolder;
QString DefaultLayerText;
QString TextStyleSampleText;

QString SecondsUnitAfterNumber() {
    // Trimming first gives one blank whether or not the stored unit starts with its own.
    return QLatin1Char(' ') + CAPTION_TL_TIME_SEC.trimmed();
}

void SetFixedInterfaceTexts() {
    TextStyleGlowingName = QStringLiteral("Glowing text");
    TextStyleSparklingName = QStringLiteral("Sparkling text.ftf");
    WizardEmptyFolder = QStringLiteral("WizardEmpty");
    DefaultLayerText = QStringLiteral("TEXT");
    TextStyleSampleText = QStringLiteral("TEXT ABC");
}

namespace {
// The fixed texts hold their values from program start, as the other texts do.
struct TFixedTextsInit {
    // Must stay below the strings it assigns, since statics in one file are constructed in order.
    TFixedTextsInit() { SetFixedInterfaceTexts(); }
} fixedTextsInit;
} // namespace
