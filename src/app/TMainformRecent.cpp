// Ways into a project besides File > Open: File > Recent Projects (kept
// with the settings, in TMainformSettings.cpp) and a project file dropped on
// the window. Both go through OpenProjectFile, as the program's argument does.
#include "TMainform.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace {

// The one local project file a drag carries, or nothing.
QString DraggedProject(const QMimeData *Data)
{
    if (Data == nullptr || !Data->hasUrls() || Data->urls().size() != 1 ||
        !Data->urls().first().isLocalFile())
        return QString();
    const QString FileName = Data->urls().first().toLocalFile();
    return FileName.endsWith(QLatin1String(".LngProject"), Qt::CaseInsensitive) ? FileName : QString();
}

} // namespace

void TMainform::AddRecentProject(const QString &FileName)
{
    const QString Path = QFileInfo(FileName).absoluteFilePath();
    FRecentProjects.removeAll(Path);
    FRecentProjects.prepend(Path);
    while (FRecentProjects.size() > RecentProjectCount)
        FRecentProjects.removeLast();
    UpdateRecentMenu();
    SaveRecentProjects();
}

void TMainform::RemoveRecentProject(const QString &FileName)
{
    FRecentProjects.removeAll(FileName);
    UpdateRecentMenu();
    SaveRecentProjects();
}

void TMainform::UpdateRecentMenu()
{
    MenuRecentProjects->clear();
    if (FRecentProjects.isEmpty()) {
        MenuRecentProjects->addAction(QStringLiteral("(none)"))->setEnabled(false);
        return;
    }
    for (int Index = 0; Index < FRecentProjects.size(); ++Index) {
        const QString Path = FRecentProjects[Index];
        QString Name = QFileInfo(Path).fileName();
        Name.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *Entry = MenuRecentProjects->addAction(QStringLiteral("&%1 %2").arg(Index + 1).arg(Name));
        Entry->setToolTip(Path);
        Entry->setData(Path);
        connect(Entry, &QAction::triggered, this, [this, Path] { RecentProjectClick(Path); });
    }
}

// A project that is gone is said so and leaves the list; the shown project stays.
void TMainform::RecentProjectClick(const QString &FileName)
{
    if (!QFileInfo(FileName).isFile()) {
        RemoveRecentProject(FileName);
        FPrompter.ShowMessage(
            TMessageKind::Warning,
            QStringLiteral("The project \"%1\" no longer exists. It has been removed from the "
                           "recent projects.")
                .arg(FileName),
            TMessageButtons::Ok);
        return;
    }
    OpenProjectFile(FileName);
}

void TMainform::dragEnterEvent(QDragEnterEvent *Event)
{
    if (!DraggedProject(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TMainform::dropEvent(QDropEvent *Event)
{
    const QString FileName = DraggedProject(Event->mimeData());
    if (FileName.isEmpty()) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    OpenProjectFile(FileName);
}
