// The window's side of the change journal, which the project session keeps:
// what the status bar says about it, the message when another window owns
// it, and the questions and reports when a journal is found for a project
// just opened.
#include "TMainform.h"

#include "operations/TProjectSession.h"

#include <QDir>
#include <QLabel>
#include <QLocale>

namespace {

constexpr int SyncDelayMs = 2000;

// Texts as the user copies them: a paragraph break is a line break.
QString Copyable(QString Text)
{
    // The argument is a copy, so the stored text keeps its carriage returns.
    return Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Builds the detail text for the skipped changes: first where the journal went, then one block per
// text, parted by blank lines. With no texts only the first line remains.
QString SkippedTextsReport(const std::vector<TSkippedText> &Texts, const QString &KeptAs)
{
    QStringList Lines;
    Lines << (KeptAs.isEmpty()
                  ? QStringLiteral("The journal could not be kept aside.")
                  : QStringLiteral("The journal is kept as %1.").arg(QDir::toNativeSeparators(KeptAs)));
    if (!Texts.empty())
        Lines << QString() << QStringLiteral("Translations that were not recovered:");
    // An empty native text means the string could not be matched to one any more, and the report
    // says so instead of leaving a gap.
    for (const TSkippedText &Text : Texts)
        Lines << QString() << QStringLiteral("Group: %1").arg(Text.String.Group)
              << QStringLiteral("Native text: %1")
                     .arg(Text.OValue.isEmpty() ? QStringLiteral("(no longer known)") : Copyable(Text.OValue))
              << QStringLiteral("Translation: %1").arg(Copyable(Text.TValue));
    return Lines.join(QLatin1Char('\n'));
}

} // namespace

void TMainform::SetJournalFolder(const QString &Folder)
{
    FSession->SetJournalFolder(Folder);
}

void TMainform::SetBackgroundCheckFrom(int Strings)
{
    FSession->SetBackgroundCheckFrom(Strings);
}

QString TMainform::JournalFile() const
{
    return FSession->JournalFile();
}

// An empty Why means the journal is working: panel, tooltip and description are all cleared.
// Otherwise the panel shows the short notice and the reason goes to the tooltip and to the
// description for screen readers.
void TMainform::ShowJournalStatus(const QString &Why)
{
    SetStatusText(2, Why.isEmpty() ? QString() : QStringLiteral("No journal"));
    StatusPanels[2]->setToolTip(Why);
    StatusPanels[2]->setAccessibleDescription(Why);
}

void TMainform::ShowJournalElsewhere()
{
    FPrompter.ShowMessage(TMessageKind::Warning, TProjectSession::JournalElsewhereText, TMessageButtons::Ok);
}

// Called after a project was read: a journal left for the same file offers
// its changes.
void TMainform::OfferJournal()
{
    // The error and the contents are independent. An error is shown first, and a journal that came
    // with it is still offered; without contents there is nothing to ask.
    const TJournalOffer Offer = FSession->FindJournal();
    if (!Offer.Error.isEmpty())
        ShowCommandError(Offer.Error);
    if (!Offer.Contents)
        return;
    const TJournalContents &Contents = *Offer.Contents;
    // The second placeholder stands directly before the question because its text brings its own
    // trailing space, or is empty. Both values go in with one arg call, so a percent sign in one
    // is not taken for a placeholder.
    const QString Question =
        QStringLiteral("Unsaved changes to this project from %1 were found. %2Recover them?")
            .arg(QLocale().toString(Contents.Header.Started.toLocalTime(), QLocale::ShortFormat),
                 Offer.FileChanged
                     ? QStringLiteral("The file has been changed by another program since; only "
                                      "changed strings that still fit it can be recovered. ")
                     : QString());
    // Any answer other than Yes declines the journal.
    if (FPrompter.ShowMessage(TMessageKind::Confirmation, Question, TMessageButtons::YesNo) !=
        TMessageButton::Yes) {
        FSession->DeclineJournal();
        return;
    }
    // The order matters: the strings are recovered, then the window records that they were
    // replaced, and only then do the message boxes of the report open.
    const TRecoveryResult Recovery = FSession->RecoverJournal(Contents, Offer.FileChanged);
    RecordReplaced(TProjectReplacement::Recovered);
    ReportRecovery(Contents, Recovery);
}

// Up to three boxes, one after the other: no new journal could be written, the old one was
// damaged, some changes did not fit. Each has its own condition, and a recovery without trouble
// shows none.
void TMainform::ReportRecovery(const TJournalContents &Contents, const TRecoveryResult &Recovery)
{
    const TReplayResult &Result = Recovery.Replay;
    if (!Recovery.Failure.isEmpty())
        FPrompter.ShowMessage(TMessageKind::Warning,
                              QStringLiteral("A new change journal cannot be written. The recovered changes "
                                             "stay in the old journal until the project is saved; changes "
                                             "made from now on are not protected against a crash."),
                              TMessageButtons::Ok, Recovery.Failure);
    // A negative offset means no damage; 0 is a real position, the very first byte.
    if (Contents.DamagedAt >= 0) {
        // With skipped changes the text does not limit the kept file to the next save, since it
        // still holds translations the project did not take. Without them it is promised only
        // until then. An empty KeptAs means there is no name to give.
        const QString Kept =
            Recovery.KeptAs.isEmpty() ? QStringLiteral("The journal is kept until the project is saved.")
            : Result.Skipped > 0
                ? QStringLiteral("The journal is kept as %1.").arg(QDir::toNativeSeparators(Recovery.KeptAs))
                : QStringLiteral("The journal is kept as %1 until the project is saved.")
                      .arg(QDir::toNativeSeparators(Recovery.KeptAs));
        FPrompter.ShowMessage(
            TMessageKind::Warning,
            QStringLiteral("The journal of this project is damaged at byte %1. Changes that could not be "
                           "read: %2%3. %4")
                .arg(Contents.DamagedAt)
                .arg(Contents.LostAtLeast ? QStringLiteral("at least ") : QString())
                .arg(Contents.Lost)
                .arg(Kept),
            TMessageButtons::Ok);
    }
    // The total is the sum of both counts: 2 skipped and 8 applied read as 2 of the 10. The texts
    // themselves go into the details of the box, so the translator can copy them out.
    if (Result.Skipped > 0)
        FPrompter.ShowMessage(
            TMessageKind::Information,
            QStringLiteral("%1 of the %2 recovered changes no longer fit the project and were skipped.")
                .arg(Result.Skipped)
                .arg(Result.Skipped + Result.Applied),
            TMessageButtons::Ok, SkippedTextsReport(Result.SkippedTexts, Recovery.KeptAs));
}
