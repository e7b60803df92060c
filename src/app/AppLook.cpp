// Icon names follow the freedesktop naming where one fits; the bundled files
// live in the korlane_ui resource under :/icons.
#include "AppLook.h"

#include <QFontDatabase>
#include <iterator>

namespace {

struct TIconSource
{
    const char *ThemeName; // nullptr: bundled only
    const char *File;
};

// In TAppIcon order.
const TIconSource IconSources[] = {
    {"document-open", "open"},   {"document-save", "save"},
    {"edit-undo", "revert"},     {"edit-cut", "cut"},
    {"edit-copy", "copy"},       {"edit-paste", "paste"},
    {"edit-find", "find"},       {"document-properties", "properties"},
    {nullptr, "toggle-view"},    {"document-export", "export"},
    {"go-previous", "previous"}, {"go-next", "next"},
    {nullptr, "continue"},       {"document-open-recent", "history"},
    {nullptr, "flag-complete"},  {nullptr, "flag-incomplete"},
    {nullptr, "korlane"},        {nullptr, "warning"},
};
static_assert(std::size(IconSources) == size_t(TAppIcon::Warning) + 1);

} // namespace

// Outside any namespace: the macro declares the resource's init function.
static void InitResources()
{
    static const bool Done = [] {
        Q_INIT_RESOURCE(korlane_ui);
        return true;
    }();
    (void)Done;
}

QIcon AppIcon(TAppIcon Icon)
{
    InitResources();
    const TIconSource &Source = IconSources[int(Icon)];
    const QIcon Bundled(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Source.File)));
    if (Source.ThemeName == nullptr)
        return Bundled;
    return QIcon::fromTheme(QLatin1String(Source.ThemeName), Bundled);
}

// DejaVu Sans Condensed comes closest to Tahoma's widths, so the captions
// still fit the editor panel's fixed 123-pixel buttons.
QFont AppFont()
{
    QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const char *Family : {"Tahoma", "DejaVu Sans Condensed"}) {
        if (QFontDatabase::hasFamily(QLatin1String(Family))) {
            Font = QFont(QLatin1String(Family));
            break;
        }
    }
    Font.setPixelSize(11);
    return Font;
}
