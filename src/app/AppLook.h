// The window's font and pictures. Pictures come from the desktop's icon theme
// where it has them and otherwise from the SVGs bundled with the program, so
// the window is complete on a bare system; the tree's two flags are always
// our own, because their look carries meaning.
#pragma once

#include <QFont>
#include <QIcon>

// ToolBarImages order first (indices 0 to 9), then the editor panel's and
// the tree's pictures.
enum class TAppIcon {
    Open,
    Save,
    Revert,
    Cut,
    Copy,
    Paste,
    Find,
    Properties,
    ToggleView,
    Export,
    PreviousString,
    NextString,
    ContinueTranslation,
    History,
    FlagComplete,
    FlagIncomplete,
    Application,
    Warning
};

QIcon AppIcon(TAppIcon Icon);

// Tahoma at 11 pixels where installed, otherwise a sans-serif of similar
// widths at the same pixel height.
QFont AppFont();
