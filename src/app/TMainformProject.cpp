// The commands on the whole project: the language file and CSV exports,
// Merge, Statistic, Properties, Validate and Mark All Completed. Each asks, calls one
// core operation and updates the window; the work itself lives in the core.
// Neither export writes over the open project's own file, and a merge whose
// chosen file holds no strings is refused instead of emptying the project.
#include "TMainform.h"

#include "TPropertiesForm.h"
#include "TStatisticForm.h"
#include "TWaitCursor.h"
#include "TWindowCommand.h"
#include "model/EKorlaneError.h"
#include "operations/MergeReport.h"
#include "operations/ProjectValidation.h"
#include "operations/TLngProjectExporter.h"
#include "operations/TLngProjectMerger.h"
#include "operations/TProjectSession.h"
#include "storage/FileIdentity.h"
#include "storage/TLngProjectReader.h"

#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

// The same on every machine: "4,000", whatever the user's locale.
QString GroupedNumber(int Number)
{
    QLocale Locale = QLocale::c();
    Locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return Locale.toString(Number);
}

} // namespace

const QString TMainform::MergeQuestionText =
    QStringLiteral("Do you want to merge this Language Project with an new one?");

// Both exports: the dialog, then the write under the wait cursor, never over
// the open project's own file however the name is spelt.
void TMainform::RunExport(TFileDialog &Dialog, const std::function<void(const QString &)> &Write)
{
    if (!FDBValid)
        return;
    RunCommand([&] {
        if (!FPrompter.ExecuteFileDialog(Dialog))
            return;
        if (IsSameFile(Dialog.FileName, FFileName))
            throw EKorlaneError(
                QStringLiteral("%1: is the open Language Project; an export must go to another file")
                    .arg(QDir::toNativeSeparators(Dialog.FileName)));
        TWaitCursor Wait;
        Write(Dialog.FileName);
    });
}

void TMainform::MenuExportClick()
{
    RunExport(DBExportDialog, [this](const QString &FileName) {
        TLngProjectExporter Exporter;
        Exporter.SetUseCompression(true);
        if (FExportDate.isValid())
            Exporter.SetExportDate(FExportDate);
        Exporter.ProjectDBtoLng(FileName, FDB, false);
        const int Errors = ErrorCount();
        const QString Exported = QStringLiteral("Exported %1 strings").arg(GroupedNumber(FDB.ValueCount()));
        ShowMessage(Errors == 0 ? Exported + QLatin1Char('.')
                                : QStringLiteral("%1; %2 have errors (%3 goes to the next)")
                                      .arg(Exported, GroupedNumber(Errors),
                                           MenuNextProblem->shortcut().toString(QKeySequence::PortableText)));
    });
}

int TMainform::ErrorCount() const
{
    FSession->FinishChecks();
    const TProjectProblems &Problems = FSession->Problems();
    int Count = 0;
    for (int Global = 0; Global < Problems.Size(); ++Global)
        Count += HasErrors(Problems.Of(Global)) ? 1 : 0;
    return Count;
}

void TMainform::MenuExportToCSVClick()
{
    RunExport(CSVExportDialog,
              [this](const QString &FileName) { TLngProjectExporter().ProjectDBtoCSV(FileName, FDB); });
}

// The chosen file is read whole before FDB changes, so a damaged file leaves
// the project, its tree and its modified state as they were. The merge
// is made in the chosen file's database, which is swapped in; the tree is
// reset right after.
// What was before stays until the report is made of it.
void TMainform::MenuMergeClick()
{
    if (!FDBValid)
        return;
    RunCommand([this] {
        if (FPrompter.ShowMessage(TMessageKind::Confirmation, MergeQuestionText, TMessageButtons::YesNo) !=
            TMessageButton::Yes)
            return;
        if (!FPrompter.ExecuteFileDialog(DBOpenDialog))
            return;
        TWaitCursor Wait;
        FSession->PauseSpelling();
        auto Resume = qScopeGuard([this] { FSession->ResumeSpelling(); });
        TLngProjectDB NewDB;
        const TFileStamp Stamp = FileStampOf(DBOpenDialog.FileName);
        LoadLanguageProject(DBOpenDialog.FileName, NewDB);
        const std::vector<int> Sources = TLngProjectMerger().MergeInPlace(NewDB, FDB);
        TMergeReport Report = BuildMergeReport(NewDB, FDB, Sources, TKeptStrings::Counted);
        KeepDropped(Report, QFileInfo(FFileName).completeBaseName());
        FDB.Swap(NewDB);
        FSession->SetMergeChanges(Report.Changed);
        FSession->SetMergeFile(DBOpenDialog.FileName, Stamp);
        Resume.dismiss();
        RecordReplaced(TProjectReplacement::Merged);
        Wait.Release();
        ShowMergeReport(Report);
    });
}

void TMainform::MenuStatisticClick()
{
    if (!FDBValid)
        return;
    RunCommand([this] {
        TStatisticForm Form(this);
        Form.GenerateStatistic(FDB);
        FPrompter.ExecuteDialog(Form);
    });
}

// Every OK marks the project modified, changed values or not.
void TMainform::MenuPropertiesClick()
{
    if (!FDBValid)
        return;
    RunCommand([this] {
        TPropertiesForm Form(this);
        Form.DB = &FDB;
        if (FPrompter.ExecuteDialog(Form) != QDialog::Accepted)
            return;
        TWaitCursor Wait;
        Form.UpdateDBProperties();
        FSession->PropertiesChanged();
        RecordChanged();
        // The language may have changed, and with it the memory's entries.
        MemoryProjectChanged();
    });
}

void TMainform::MenuValidateStringsClick()
{
    if (FUpdateCount > 0 || !FDBValid)
        return;
    RunCommand([this] {
        TWaitCursor Wait;
        const QStringList Report = ValidateProject(FDB);
        Wait.Release();
        if (Report.isEmpty())
            FPrompter.ShowMessage(TMessageKind::Information, QStringLiteral("No issues found."),
                                  TMessageButtons::Ok);
        else
            FPrompter.ShowMessage(TMessageKind::Warning,
                                  QStringLiteral("Issues found:\r") + Report.join(QLatin1Char('\r')),
                                  TMessageButtons::Ok);
    });
}

void TMainform::MenuMarkAllAsCompletedClick()
{
    if (FUpdateCount > 0 || !FDBValid)
        return;
    RunCommand([this] {
        TWaitCursor Wait;
        auto Marks = std::make_shared<const std::vector<TMark>>(MarksBeforeAll());
        FDB.MarkAllCompleted();
        Wait.Release();
        if (!Marks->empty())
            FUndoStack->push(new TWindowCommand(u"Mark All Completed"_s,
                                                [this, Marks](bool Undo) { SwapMarks(*Marks, Undo); }));
        RecordReplaced(TProjectReplacement::AllMarked);
    });
}
