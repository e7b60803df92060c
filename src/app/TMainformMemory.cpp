// The translation memory in the window: the suggestions for the focused
// string and the keys that take one, the project's translations kept on
// every save, the imports and the TMX export, pre-translation and its undo,
// and the report a merge leaves. The memory itself works on its own thread
// (TMemoryService); nothing here waits for it.
#include "TMainform.h"

#include "Counted.h"

#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TSuggestionsPanel.h"
#include "TWaitCursor.h"
#include "TWindowCommand.h"
#include "memory/TMemoryService.h"
#include "memory/TTranslationMemory.h"
#include "model/EKorlaneError.h"
#include "model/ParaMarkers.h"
#include "operations/Pretranslate.h"
#include "operations/TProjectSession.h"
#include "operations/TmxFile.h"
#include "storage/TLngProjectReader.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

using namespace Qt::StringLiterals;

// Used by the TMX import and export dialogs alike, so both offer the same kind of file.
const QString TMainform::TmxFilter = u"Translation Memory Exchange (*.tmx)"_s;

// Only wires the service, the panel and the keys together; no memory file is opened until
// StartMemory runs. Answers arrive later through the Suggested signal, so ShowSuggestions has to
// check that they still fit the focused string.
void TMainform::CreateMemory()
{
    FMemory = new TMemoryService(this);
    CreateUndo();
    SuggestionsPanel = new TSuggestionsPanel;
    connect(FMemory, &TMemoryService::Suggested, this, &TMainform::ShowSuggestions);
    connect(FMemory, &TMemoryService::Unavailable, this, [this](const QString &Message) {
        FPrompter.ShowMessage(TMessageKind::Warning, Message, TMessageButtons::Ok);
    });
    connect(SuggestionsPanel, &TSuggestionsPanel::Chosen, this, &TMainform::ApplySuggestion);
    // The keys count from one and the panel from zero: I = 0 makes "Take Suggestion 1" on Ctrl+1,
    // which calls ApplySuggestion(0). The actions are added to the window itself, so the shortcuts
    // work without a menu entry.
    for (int I = 0; I < TSuggestionsPanel::MaxShown; ++I) {
        auto *Take = new QAction(u"Take Suggestion %1"_s.arg(I + 1), this);
        Take->setObjectName(u"TakeSuggestion%1"_s.arg(I + 1));
        Take->setShortcut(QKeySequence(u"Ctrl+%1"_s.arg(I + 1)));
        Take->setShortcutContext(Qt::WindowShortcut);
        connect(Take, &QAction::triggered, this, [this, I] { ApplySuggestion(I); });
        addAction(Take);
    }
}

// Has an effect only before the first StartMemory, which reads the name once.
void TMainform::SetMemoryFile(const QString &FileName)
{
    FMemoryFile = FileName;
}

QString TMainform::MemoryLanguage() const
{
    return MemoryLanguageOf(FDB.LangCode());
}

// The memory opens with the first project or command that needs it, in the background.
void TMainform::StartMemory()
{
    if (FMemoryStarted)
        return;
    // Set before the start and checked above, so later projects and commands go on with the memory
    // already started.
    FMemoryStarted = true;
    FMemory->Start(FMemoryFile.isEmpty() ? TTranslationMemory::DefaultFileName() : FMemoryFile);
}

// Hands the service a fresh copy of the project's own translations, so its thread never has to
// read FDB. With Keep the strings also carry their comments, and the project's name and the time
// go along; without it both are left out.
void TMainform::MemoryProjectChanged(bool Keep)
{
    // Makes a pre-translation lookup still under way stale: MenuPretranslateClick compares this
    // number when its answer comes and drops the answer if it differs.
    ++FProjectGeneration;
    StartMemory();
    std::vector<TProjectString> Strings;
    // Room for every string at once: grown as it fills, the list would be
    // moved again and again.
    Strings.reserve(size_t(FDB.ValueCount()));
    int Global = 0;
    for (int G = 0; G < FDB.GroupCount(); ++G) {
        const TLngGroup &Group = *FDB.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items) {
            if (HasOwnTranslation(*Item))
                Strings.push_back({Global, Item->OValue, Item->TValue, Group.GroupName,
                                   Keep ? Item->Comment : QString(), Item->IsTranslated});
            // Counts skipped strings too, as the number is a position in the whole project and not
            // in the list. With groups of 3 and 2 strings the second group starts at 3, even if
            // nothing in the first is translated.
            ++Global;
        }
    }
    std::optional<TKeepProject> KeepAs;
    if (Keep)
        KeepAs = TKeepProject{QFileInfo(FFileName).completeBaseName(), QDateTime::currentDateTimeUtc()};
    // Without a valid project the language is passed empty. The list is moved from here and must
    // not be used afterwards.
    FMemory->SetProject(FDBValid ? MemoryLanguage() : QString(), std::move(Strings), std::move(KeepAs));
    LookupSuggestions();
}

// Brings the service's copy up to date for one string, without copying the whole project again as
// MemoryProjectChanged does. A string without a translation of its own is sent with an empty one.
// The project generation stays as it is.
void TMainform::MemoryStringChanged(const QModelIndex &Row)
{
    const TStringPlace String = PlaceOf(Row);
    if (String.Item == nullptr)
        return;
    const TLngItem &Item = *String.Item;
    FMemory->SetProjectString(String.Global, Item.OValue, HasOwnTranslation(Item) ? Item.TValue : QString(),
                              FDB.GetValue(quint32(String.Group))->GroupName);
}

// Only asks; the answer comes through ShowSuggestions. A group row or no row has no string to ask
// for, so the panel shows a note instead.
void TMainform::LookupSuggestions()
{
    const TStringPlace String = PlaceOf(FocusedNode());
    if (!FDBValid || String.Item == nullptr) {
        SuggestionsPanel->ShowNote(u"No string is focused."_s);
        return;
    }
    FSuggestionsFor = String.Global;
    FMemory->Lookup(String.Global, String.Item->OValue);
}

// Taken only while the string asked for is still the focused one; what the
// last merge found it to be before comes first.
void TMainform::ShowSuggestions(int GlobalIndex, const std::vector<TSuggestion> &Suggestions)
{
    const TStringPlace String = PlaceOf(FocusedNode());
    if (String.Item == nullptr || String.Global != GlobalIndex)
        return;
    std::vector<TSuggestion> Shown;
    // The old wording and translation from the merge become the first entry, so Ctrl+1 takes them
    // when there are any.
    if (const TMergeChange *Change = FSession->MergeChangeOf(GlobalIndex))
        Shown.push_back({{Change->Similarity, TMatchKind::Fuzzy},
                         Change->OldNative,
                         Change->OldTranslation,
                         TSuggestionSource::Merge,
                         QString(),
                         Change->OldGroup,
                         -1,
                         QDateTime()});
    // Compares with the first entry only. After a merge entry "A", the found "A" and "B" leave
    // "A", "B". Without one, the first suggestion found takes that place, and later ones with the
    // same translation are dropped; repeats among the others stay.
    for (const TSuggestion &Suggestion : Suggestions)
        if (Shown.empty() || Suggestion.Translation != Shown.front().Translation)
            Shown.push_back(Suggestion);
    SuggestionsPanel->ShowSuggestions(String.Item->OValue, std::move(Shown));
}

// Into the editor as one step its undo takes back; the string is not marked.
void TMainform::ApplySuggestion(int Index)
{
    const TStringPlace String = PlaceOf(FocusedNode());
    // The keys exist for MaxShown places however few are filled, so an index past the panel's
    // count does nothing: with two suggestions shown, Ctrl+3 is ignored.
    if (!FDBValid || String.Item == nullptr || Index >= SuggestionsPanel->Count() ||
        String.Global != FSuggestionsFor)
        return;
    ReplaceUndoably(u"Suggestion"_s, SuggestionsPanel->At(Index).Translation);
    // Comes after the replacement, because TranslationEditChange clears the message on an edit.
    ShowMessage(u"Suggestion %1 taken."_s.arg(Index + 1));
}

// The complete strings, as saved; the memory keeps them in the background.
void TMainform::KeepInMemory()
{
    // Called after the file was written and, for Save As, after SetFileName, so the entries carry
    // the new name. Only the last suffix is cut: "German-4.3.LngProject" gives "German-4.3".
    FMemory->Keep(
        MemoryEntriesOf(FDB, QFileInfo(FFileName).completeBaseName(), QDateTime::currentDateTimeUtc()));
}

void TMainform::MenuImportMemoryClick()
{
    TFileDialog Dialog{TFileDialog::OpenMany, u"Import into Memory"_s, DBOpenDialog.Filter, {}, {}, {}};
    if (!FPrompter.ExecuteFileDialog(Dialog))
        return;
    // The projects are read here under the wait cursor, and only adding their entries is left to
    // the memory's thread. If reading one file throws, RunInMemory is not reached and none of the
    // chosen files is imported.
    RunCommand([this, &Dialog] {
        std::vector<TMemoryEntry> Entries;
        const QDateTime Now = QDateTime::currentDateTimeUtc();
        TWaitCursor Wait;
        for (const QString &FileName : Dialog.FileNames) {
            // A database for each file keeps the shown project out of the import and one file's
            // strings out of the next.
            TLngProjectDB Project;
            LoadLanguageProject(FileName, Project);
            std::vector<TMemoryEntry> Of =
                MemoryEntriesOf(Project, QFileInfo(FileName).completeBaseName(), Now);
            std::move(Of.begin(), Of.end(), std::back_inserter(Entries));
        }
        // Moved into the work, as it runs after this function has returned and its locals are
        // gone. The first number in the outcome is all entries read, the second what Add reported.
        RunInMemory([Entries = std::move(Entries)](TTranslationMemory &Memory) {
            const int Added = Memory.Add(Entries);
            return u"%1 imported into the memory, %2 of them new."_s
                .arg(Counted(qsizetype(Entries.size()), "translation", "translations"))
                .arg(Added);
        });
    });
}

void TMainform::MenuImportTmxClick()
{
    TFileDialog Dialog{TFileDialog::Open, u"Import TMX into Memory"_s, TmxFilter, {}, {}, {}};
    if (!FPrompter.ExecuteFileDialog(Dialog))
        return;
    // Unlike the project import, the file is read on the memory's thread too, so a large one does
    // not hold up the window. Only the name is captured, by value, because the dialog is gone by
    // then.
    RunInMemory([FileName = Dialog.FileName](TTranslationMemory &Memory) {
        const std::vector<TMemoryEntry> Entries = ReadTmx(FileName);
        const int Added = Memory.Add(Entries);
        return u"%1 imported into the memory, %2 of them new."_s
            .arg(Counted(qsizetype(Entries.size()), "translation", "translations"))
            .arg(Added);
    });
}

void TMainform::MenuExportTmxClick()
{
    TFileDialog Dialog{TFileDialog::Save, u"Export Memory as TMX"_s, TmxFilter, u"tmx"_s, {}, {}};
    if (!FPrompter.ExecuteFileDialog(Dialog))
        return;
    RunInMemory([FileName = Dialog.FileName](TTranslationMemory &Memory) {
        const std::vector<TMemoryEntry> Entries = Memory.Entries();
        WriteTmx(FileName, Entries);
        // The file name goes in last, so a percent sign followed by a digit in it is not taken for
        // a place marker.
        return u"%1 exported to \"%2\"."_s
            .arg(Counted(qsizetype(Entries.size()), "translation", "translations"))
            .arg(QDir::toNativeSeparators(FileName));
    });
}

// On the memory's thread; its outcome, or what went wrong, said in a box here.
void TMainform::RunInMemory(std::function<QString(TTranslationMemory &)> Work)
{
    // Work runs on the memory's thread, so it must not touch the window or FDB and must own all it
    // captures. The second function gets its outcome back here.
    StartMemory();
    ShowMessage(u"Working on the translation memory..."_s);
    FMemory->Run(
        [Work = std::move(Work)](TTranslationMemory *Memory) {
            // A leading "!" marks a failure, as text is all that comes back from the work. A
            // successful outcome must therefore not begin with one.
            if (Memory == nullptr)
                return u"!There is no translation memory to work with."_s;
            try {
                return Work(*Memory);
            } catch (const EKorlaneError &Error) {
                return u"!"_s + Error.Message();
            }
        },
        [this](const QString &Outcome) {
            // "!No such file" would clear the status message and show an error box with "No such
            // file"; a text without the mark goes to both the status and an information box.
            const bool Failed = Outcome.startsWith(u'!');
            ShowMessage(Failed ? QString() : Outcome);
            FPrompter.ShowMessage(Failed ? TMessageKind::Error : TMessageKind::Information,
                                  Failed ? Outcome.mid(1) : Outcome, TMessageButtons::Ok);
        });
}

// The exact matches are asked for in the background and filled when they
// come, unless the project changed meanwhile.
void TMainform::MenuPretranslateClick()
{
    if (FUpdateCount > 0 || !FDBValid)
        return;
    // Found answers this list place by place, with an empty text for no match, so the order must
    // not change between the two. A native text that occurs twice is listed twice but ends up once
    // in Exact.
    QStringList Natives;
    for (int G = 0; G < FDB.GroupCount(); ++G)
        for (const TLngItem *Item : FDB.GetValue(quint32(G))->Items)
            if (IsUntranslated(*Item))
                Natives << Item->OValue;
    const quint64 Generation = FProjectGeneration;
    ShowMessage(u"Looking up exact matches in the memory..."_s);
    // Everything is captured by value, since the answer comes after this function has returned.
    // The strings may have been edited by then, so FillFromMemory goes through the project anew
    // instead of holding on to records.
    FMemory->ExactTranslations(Natives, [this, Generation, Natives](const QStringList &Found) {
        if (Generation != FProjectGeneration || FUpdateCount > 0)
            return;
        QHash<QString, QString> Exact;
        for (qsizetype I = 0; I < Natives.size(); ++I)
            if (!Found[I].isEmpty())
                Exact.insert(Natives[I], Found[I]);
        RunCommand([&] { FillFromMemory(Exact); });
    });
}

// Pretranslate has already written into FDB when it returns; what it hands back is what the
// strings were before. A native text missing from Exact yields an empty text, that is, no match.
void TMainform::FillFromMemory(const QHash<QString, QString> &Exact)
{
    std::vector<TPretranslated> Done =
        Pretranslate(FDB, [&Exact](const QString &Native) { return Exact.value(Native); });
    if (Done.empty()) {
        ShowMessage(u"No untranslated string has an exact match in the memory."_s);
        return;
    }
    // What each string was and became, swapped by undo and redo.
    auto Fills = std::make_shared<std::vector<TFill>>();
    // The old text and flags come from the result and the new ones from the record, which is
    // already filled. Strings are named by global position, not by record address.
    for (TPretranslated &String : Done) {
        const TLngItem &Item = *PlaceOfGlobal(String.Global).Item;
        Fills->push_back(
            {String.Global, std::move(String.OldTranslation), String.OldFlags, Item.TValue, Item.Flags});
    }
    // The command shares ownership of the fills, so they live as long as it stays on the stack.
    // QUndoStack calls redo on push; a SwapFills run at that point finds the filled texts instead
    // of the old ones and leaves them alone.
    FUndoStack->push(
        new TWindowCommand(u"Pre-translate"_s, [this, Fills](bool Undo) { SwapFills(*Fills, Undo); }));
    RecordReplaced(TProjectReplacement::Pretranslated);
    FocusNode(FocusedNode());
    ShowMessage(u"Pre-translated %1 from the memory; review them (Edit > Undo takes them back)."_s.arg(
        Counted(qsizetype(Fills->size()), "string", "strings")));
}

// A string the translator changed since is left as it is now.
void TMainform::SwapFills(const std::vector<TFill> &Fills, bool Undo)
{
    if (!FDBValid)
        return;
    int Count = 0;
    for (const TFill &Fill : Fills) {
        TLngItem *Item = PlaceOfGlobal(Fill.Global).Item;
        // The text a string must still have to be swapped. With Old empty and Filled "Datei", undo
        // changes it only while it reads "Datei" and redo only while it is empty. A string marked
        // complete since is left alone as well.
        const QString &From = Undo ? Fill.Filled : Fill.Old;
        if (Item == nullptr || Item->TValue != From || Item->IsTranslated)
            continue;
        Item->TValue = Undo ? Fill.Old : Fill.Filled;
        // The flags go with the text, so undo restores the whole earlier state and not just the
        // wording.
        Item->Flags = Undo ? Fill.OldFlags : Fill.FilledFlags;
        ++Count;
    }
    // The records were changed behind the editors, so the focused string is loaded again;
    // otherwise the editors would go on showing the old text. LoadEditors raises FUpdateCount, so
    // this filling is not taken for an edit.
    RunCommand([this] {
        RecordReplaced(TProjectReplacement::Pretranslated);
        LoadEditors(GetNodeValue(FocusedNode()));
    });
    // Comes last because LoadEditors clears the message. Count holds only the strings really
    // swapped and may be less than the number once filled.
    ShowMessage((Undo ? u"Pre-translation taken back from %1."_s : u"Pre-translated %1 again."_s)
                    .arg(Counted(Count, "string", "strings")));
}

// What the merge dropped, or reworded, is kept so nothing translated is lost.
void TMainform::KeepDropped(const TMergeReport &Report, const QString &Project)
{
    std::vector<TMemoryEntry> Entries;
    const QDateTime Now = QDateTime::currentDateTimeUtc();
    const QString Language = MemoryLanguage();
    // A string without a translation, or with one equal to its native text, holds no work to keep.
    for (const TMergeReportString &String : Report.Dropped)
        if (!String.Translation.isEmpty() && String.Translation != String.Native)
            Entries.push_back({String.Native, String.Translation, Language, Project, String.Group, {}, Now});
    // The old native text is stored with the old translation, as that is the wording it was made
    // for.
    for (const TMergeChange &Change : Report.Changed)
        Entries.push_back(
            {Change.OldNative, Change.OldTranslation, Language, Project, Change.OldGroup, {}, Now});
    FMemory->Keep(std::move(Entries));
}

namespace {

void AddSection(QStringList &Lines, const QString &Title, const std::vector<TMergeReportString> &Strings)
{
    if (Strings.empty())
        return;
    Lines << QString() << Title;
    // "Open" in group "Menu" gives "Menu: Open" while untranslated and "Menu: Open = Datei" with
    // that translation. All values go into one arg call, so a "%1" within a string's text is not
    // replaced.
    for (const TMergeReportString &String : Strings)
        Lines << (String.Translation.isEmpty() || String.Translation == String.Native
                      ? u"  %1: %2"_s.arg(String.Group, BreaksToParaMarkers(String.Native))
                      : u"  %1: %2 = %3"_s.arg(String.Group, BreaksToParaMarkers(String.Native),
                                               BreaksToParaMarkers(String.Translation)));
}

} // namespace

QString TMainform::MergeReportText(const TMergeReport &Report)
{
    // The summary must stay the first line: ShowMergeReport cuts it off at the first CR for the
    // status message.
    QStringList Lines{u"Merged: %1 kept, %2 new, %3 changed, %4 dropped."_s.arg(Report.KeptCount)
                          .arg(Report.New.size())
                          .arg(Report.Changed.size())
                          .arg(Report.Dropped.size())};
    if (!Report.Changed.empty()) {
        Lines
            << QString()
            << u"Changed (the old translation is offered as a suggestion; the Changed filter shows them):"_s;
        for (const TMergeChange &Change : Report.Changed)
            Lines << u"  %1: \"%2\" was \"%3\" (%4 %)"_s
                         .arg(Change.String.Group, BreaksToParaMarkers(Change.String.Native),
                              BreaksToParaMarkers(Change.OldNative))
                         .arg(Change.Similarity);
    }
    AddSection(Lines, u"New:"_s, Report.New);
    AddSection(Lines, u"Dropped (their translations are kept in the memory):"_s, Report.Dropped);
    return Lines.join(u'\r');
}

void TMainform::ShowMergeReport(const TMergeReport &Report)
{
    const QString Text = MergeReportText(Report);
    // Section 0 to 0 is the text before the first CR, such as "Merged: 120 kept, 4 new, 2 changed,
    // 1 dropped."; the box shows the whole report.
    ShowMessage(Text.section(u'\r', 0, 0));
    FPrompter.ShowMessage(TMessageKind::Information, Text, TMessageButtons::Ok);
}
