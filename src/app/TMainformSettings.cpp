// The window placement, the three preferences and the recent projects kept in
// QSettings("Korlane", "Verbatra"): the registry key Software\Korlane\Verbatra
// on Windows, ~/.config/Korlane/Verbatra.conf here. The sizes and positions
// are 32-bit integers, the preferences the texts "1" and "0". A value of the
// wrong type stops the reading at that value with the error box; the values
// read before it stay in force.
#include "TMainform.h"

#include "SettingsFile.h"
#include "WindowPlacement.h"
#include "model/EKorlaneError.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <limits>

namespace {

const QString Organization = QStringLiteral("Korlane");
const QString Application = QStringLiteral("Verbatra");
// The recent projects have a group of their own: File1 is the newest.
const QString RecentGroup = QStringLiteral("RecentProjects");
// Where each of the last projects was left: FileN and StringN, the string's
// value hash and owner hash as "hash-owner" in hexadecimal.
const QString PlacesGroup = QStringLiteral("LastStrings");

QString RecentKey(int Number)
{
    return QStringLiteral("File%1").arg(Number);
}

// Values go into the general section; each of Sections replaces its group whole.
void WriteSettings(const QList<std::pair<QString, QVariant>> &Values, const QList<TIniSection> &Sections)
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    QSettings Settings(Organization, Application);
    for (const auto &[Name, Value] : Values)
        Settings.setValue(Name, Value);
    for (const TIniSection &Section : Sections) {
        Settings.remove(Section.Name);
        for (const auto &[Key, Value] : Section.Values)
            Settings.setValue(Section.Name + QLatin1Char('/') + Key, Value);
    }
    Settings.sync();
    if (Settings.status() != QSettings::NoError)
        throw EFileError(Settings.fileName(), QStringLiteral("the settings could not be written"));
#else
    // An INI file: written here rather than by QSettings, which puts a
    // cut-off file in place when the disk fills up.
    QList<std::pair<QString, QString>> Texts;
    for (const auto &[Name, Value] : Values)
        Texts.append({Name, Value.toString()});
    UpdateIniFile(QSettings(Organization, Application).fileName(), Texts, Sections);
#endif
}

// An INI file keeps no types, so a number also arrives as its text.
qint32 ReadDWord(const QSettings &Settings, const QString &Name)
{
    const QVariant Value = Settings.value(Name);
    bool IsNumber = false;
    qint64 Number = 0;
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        Number = Value.toLongLong(&IsNumber);
        break;
    default:
        break;
    }
    if (!IsNumber || Number < std::numeric_limits<qint32>::min() ||
        Number > std::numeric_limits<quint32>::max())
        throw EConvertError(QStringLiteral("The setting \"%1\" is not a 32-bit integer").arg(Name));
    return qint32(quint32(Number));
}

QString ReadText(const QSettings &Settings, const QString &Name)
{
    const QVariant Value = Settings.value(Name);
    if (Value.typeId() != QMetaType::QString)
        throw EConvertError(QStringLiteral("The setting \"%1\" is not a text").arg(Name));
    return Value.toString();
}

struct TPreferenceValue
{
    const char *Name;
    bool TMainform::*Field;
};

} // namespace

// Declared here, beside their only user, to reach the private fields.
struct TMainformPreferences
{
    static constexpr TPreferenceValue Values[] = {{"WelcomeDialog", &TMainform::FWelcomeDialog},
                                                  {"HighlightSyntax", &TMainform::FSyntaxHighlight},
                                                  {"HighlightStrings", &TMainform::FHighlightStrings},
                                                  {"CheckSpelling", &TMainform::FCheckSpelling},
                                                  {"ContinueToUnfinished", &TMainform::FContinueToUnfinished},
                                                  {"ProblemsList", &TMainform::FProblemsListShown},
                                                  {"Suggestions", &TMainform::FSuggestionsShown}};
};

void TMainform::LoadSettings()
{
    RunCommand([this] {
        const QSettings Settings(Organization, Application);
        if (Settings.status() != QSettings::NoError)
            return;
        if (Settings.contains(QStringLiteral("Width")))
            resize(ReadDWord(Settings, QStringLiteral("Width")), height());
        if (Settings.contains(QStringLiteral("Height")))
            resize(width(), ReadDWord(Settings, QStringLiteral("Height")));
        const QScreen *First = QGuiApplication::screens().value(0);
        const QSize Monitor = First != nullptr ? First->geometry().size() : frameGeometry().size();
        move(x(), Settings.contains(QStringLiteral("Top"))
                      ? ReadDWord(Settings, QStringLiteral("Top"))
                      : (Monitor.height() - frameGeometry().height()) / 2);
        move(Settings.contains(QStringLiteral("Left")) ? ReadDWord(Settings, QStringLiteral("Left"))
                                                       : (Monitor.width() - frameGeometry().width()) / 2,
             y());
        if (Settings.contains(QStringLiteral("WindowState")) &&
            ReadDWord(Settings, QStringLiteral("WindowState")) == 1)
            FStartMaximized = true;
        for (const TPreferenceValue &Preference : TMainformPreferences::Values) {
            const QString Name = QLatin1String(Preference.Name);
            if (Settings.contains(Name))
                this->*Preference.Field = ReadText(Settings, Name) == QLatin1String("1");
        }
        LoadFlowSettings(Settings);
    });
}

void TMainform::SaveSettings()
{
    RunCommand([this] {
        QList<std::pair<QString, QVariant>> Values;
        for (const TPreferenceValue &Preference : TMainformPreferences::Values)
            Values.append({QLatin1String(Preference.Name),
                           this->*Preference.Field ? QStringLiteral("1") : QStringLiteral("0")});
        // A maximized window keeps the size and position of the last normal close.
        if (isMaximized()) {
            Values.append({QStringLiteral("WindowState"), 1});
        } else {
            Values.append({QStringLiteral("Top"), y()});
            Values.append({QStringLiteral("Left"), x()});
            Values.append({QStringLiteral("Width"), width()});
            Values.append({QStringLiteral("Height"), height()});
            Values.append({QStringLiteral("WindowState"), 0});
        }
        AddFlowSettings(Values);
        WriteSettings(Values, {RecentProjectsSection(), LastPlacesSection()});
    });
}

void TMainform::LoadRecentProjects()
{
    // A damaged list is no reason for a message: what cannot be read is left out.
    QSettings Settings(Organization, Application);
    Settings.beginGroup(RecentGroup);
    FRecentProjects.clear();
    for (int Number = 1; Number <= RecentProjectCount; ++Number) {
        const QVariant Value = Settings.value(RecentKey(Number));
        if (Value.typeId() == QMetaType::QString && !Value.toString().isEmpty() &&
            !FRecentProjects.contains(Value.toString()))
            FRecentProjects.append(Value.toString());
    }
    UpdateRecentMenu();
}

TIniSection TMainform::RecentProjectsSection() const
{
    TIniSection Section{RecentGroup, {}};
    for (int Index = 0; Index < FRecentProjects.size(); ++Index)
        Section.Values.append({RecentKey(Index + 1), FRecentProjects[Index]});
    return Section;
}

// Losing the list costs no work, so a file that cannot be written is not
// shown here; closing writes it again and reports what goes wrong then.
void TMainform::SaveRecentProjects()
{
    try {
        WriteSettings({}, {RecentProjectsSection()});
    } catch (const EFileError &) {
    }
}

void TMainform::setVisible(bool Visible)
{
    // Only the first show places the window, before its native window exists,
    // so a window that starts maximized keeps this as its normal placement.
    const bool Placing = Visible && !FPlaced;
    if (Placing) {
        FPlaced = true;
        PlaceOnWorkArea();
        if (FStartMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    QMainWindow::setVisible(Visible);
    // Where the frame is known only once the window is shown, it may not fit
    // yet: placed again with it.
    if (Placing && !FStartMaximized && frameGeometry().size() != size())
        PlaceOnWorkArea(true);
}

void TMainform::PlaceOnWorkArea(bool OnlyIfOutside)
{
    QList<TScreenArea> Screens;
    for (const QScreen *Screen : QGuiApplication::screens())
        Screens.append({Screen->geometry(), Screen->availableGeometry()});
    const int Screen = ScreenForWindow(frameGeometry(), Screens);
    if (OnlyIfOutside && (Screen < 0 || Screens[Screen].WorkArea.contains(frameGeometry())))
        return;
    // The frame (known only once shown) around the client area keeps its size.
    const QRect Frame = frameGeometry();
    const QSize FrameExtra = Frame.size() - size();
    const QRect Placed =
        PlacedGeometry(Frame, minimumSize().expandedTo(minimumSizeHint()) + FrameExtra, Screens);
    resize(Placed.size() - FrameExtra);
    move(Placed.topLeft());
}

// A size or height of 0 or none stored leaves the window's own.
void TMainform::LoadFlowSettings(const QSettings &Settings)
{
    if (Settings.contains(QStringLiteral("TranslationFontSize")))
        FTranslationFontSize = ReadDWord(Settings, QStringLiteral("TranslationFontSize"));
    if (Settings.contains(QStringLiteral("EditorPanelHeight")))
        FEditorPanelHeight = ReadDWord(Settings, QStringLiteral("EditorPanelHeight"));
    // Like the recent projects, a damaged entry is left out without a message.
    QSettings Places(Organization, Application);
    Places.beginGroup(PlacesGroup);
    FLastPlaces.clear();
    for (int Number = 1; Number <= LastPlaceCount; ++Number) {
        const QString File = Places.value(QStringLiteral("File%1").arg(Number)).toString();
        const QStringList Hashes =
            Places.value(QStringLiteral("String%1").arg(Number)).toString().split(u'-');
        bool HashRead = false;
        bool OwnerRead = false;
        const TLastPlace Place{File, Hashes.value(0).toULongLong(&HashRead, 16),
                               Hashes.value(1).toUInt(&OwnerRead, 16)};
        if (!File.isEmpty() && HashRead && OwnerRead)
            FLastPlaces.push_back(Place);
    }
}

void TMainform::AddFlowSettings(QList<std::pair<QString, QVariant>> &Values) const
{
    Values.append({QStringLiteral("TranslationFontSize"), FTranslationFontSize});
    Values.append({QStringLiteral("EditorPanelHeight"), FEditorPanelHeight});
}

TIniSection TMainform::LastPlacesSection() const
{
    TIniSection Section{PlacesGroup, {}};
    for (size_t Index = 0; Index < FLastPlaces.size(); ++Index) {
        const TLastPlace &Place = FLastPlaces[Index];
        Section.Values.append({QStringLiteral("File%1").arg(Index + 1), Place.File});
        Section.Values.append({QStringLiteral("String%1").arg(Index + 1),
                               QStringLiteral("%1-%2").arg(Place.Hash, 0, 16).arg(Place.Owner, 0, 16)});
    }
    return Section;
}

// As the recent projects: losing a place costs no work, closing writes it again.
void TMainform::SaveLastPlaces()
{
    try {
        WriteSettings({}, {LastPlacesSection()});
    } catch (const EFileError &) {
    }
}
