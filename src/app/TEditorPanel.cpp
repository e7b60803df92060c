/*
 * Builds and runs the panel in which one string is translated, with the native text on the left
 * and the translation on the right. The owner hands it a string, its context, problems and
 * history, and hears back through signals; the panel does not write to the string itself. FFilling
 * is raised while a string is loaded, so that loading is not reported as editing. Texts carry
 * paragraph markers on screen and breaks in storage, converted on the way in and out. Children are
 * placed by hand: AlignEditors divides the width, then PlaceIssueBar divides the translation's
 * height between the problems and the editor.
 */
#include "TEditorPanel.h"

#include "AppLook.h"
#include "TContextStrip.h"
#include "THeaderBar.h"
#include "TPrompter.h"
#include "TRichEdit.h"
#include "model/ParaMarkers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The fixed coordinates used while the children are created belong to a panel of this width;
// AlignEditors replaces those that depend on the real size.
constexpr int DesignWidth = 842;
constexpr int EditorTop = 44;
// Below the editors at the panel's first height: one line of the strip.
constexpr int StripSpace = 20;
// More problems than this scroll inside the bar rather than squeezing the editor.
constexpr int IssueRowsShown = 3;
constexpr int IconSize = 16;

// A caption as the menu shows it: "&" as itself, a paragraph break as a mark.
QString MenuText(QString Caption)
{
    // A single "&" in a menu text would vanish and underline the next letter, so "R&D" is passed
    // as "R&&D".
    return Caption.replace(QLatin1Char('&'), QLatin1String("&&"))
        .replace(QLatin1Char('\r'), QChar(0x21B5))
        .replace(QLatin1Char('\n'), QChar(0x21B5));
}

// The icon says the severity to the eye; the accessible name says it to a
// screen reader, and the text can be selected from the keyboard. Button, if
// any, acts on the line from its right end.
QWidget *NewIssueLine(QStyle::StandardPixmap Pixmap, const QString &Message, const QString &Spoken,
                      QToolButton *Button, QWidget *Parent)
{
    auto *Row = new QWidget(Parent);
    auto *Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto *Icon = new QLabel(Row);
    Icon->setPixmap(QApplication::style()->standardIcon(Pixmap).pixmap(IconSize, IconSize));
    auto *Text = new QLabel(Message, Row);
    // A message may quote the translation's own text; without this a QLabel would guess at rich
    // text and render any tags in it.
    Text->setTextFormat(Qt::PlainText);
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text->setAccessibleName(Spoken);
    Layout->addWidget(Icon);
    // The stretch gives the text all the spare width, which keeps the button at the right end.
    Layout->addWidget(Text, 1);
    Icon->setFixedSize(IconSize, IconSize);
    int Height = std::max(IconSize, Text->sizeHint().height());
    if (Button != nullptr) {
        // The button arrives without a parent; from here the row owns it and it is deleted with
        // the row.
        Button->setParent(Row);
        Layout->addWidget(Button);
        // NewIssueButton has fixed the button's height, so it is right even before any layout has
        // run.
        Height = std::max(Height, Button->height());
    }
    // Kept whole: more lines than the bar shows scroll instead of squeezing.
    Row->setMinimumHeight(Height);
    return Row;
}

// Flat until pointed at, and no taller than a line of text.
QToolButton *NewIssueButton(const char *Name, const QString &Caption, const QString &Description)
{
    // It is made without a parent, so the caller must pass it on to NewIssueLine, which gives it
    // an owner.
    auto *Button = new QToolButton;
    Button->setObjectName(QLatin1StringView(Name));
    Button->setText(Caption);
    Button->setAutoRaise(true);
    Button->setToolTip(Description);
    Button->setAccessibleName(Description);
    Button->setFixedHeight(std::max(IconSize, Button->fontMetrics().height()) + 2);
    return Button;
}

// The gray bar beside an editor, its caption read upwards.
class TCaptionBar : public THeaderBar
{
public:
    // The base class gets an empty caption so that it paints the bar without a horizontal text.
    // The accessible name is therefore set here.
    TCaptionBar(const QString &Caption, QWidget *Parent) : THeaderBar(QString(), Parent), FCaption(Caption)
    {
        setAccessibleName(Caption);
    }

protected:
    void paintEvent(QPaintEvent *Event) override
    {
        // The base paints the bar first; the caption would disappear under it in the other order.
        THeaderBar::paintEvent(Event);
        QPainter Painter(this);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.setFont(font());
        // The origin moves to the bottom left corner and the axes turn, so x now runs up the bar.
        // That is why the rectangle swaps the sides: a bar 15 wide and 136 high draws its text in
        // 136 by 15.
        Painter.translate(0, height());
        Painter.rotate(-90);
        Painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, FCaption);
    }

private:
    QString FCaption;
};

} // namespace

TEditorPanel::TEditorPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(u"EditorPanel"_s);
    setMinimumHeight(PanelHeight);
    // The panel is not visible yet, so Qt holds the resize event back until it is shown.
    // resizeEvent uses nearly all the children and would fail if it ran before they exist.
    resize(DesignWidth, PanelHeight);
    EditorTitleBar =
        NewTitleBar("Text Editor", "EditorTitleBar", QRect(0, 0, DesignWidth, THeaderBar::DefaultHeight));
    DefaultEditTitleBar = new TCaptionBar(u"Native text"_s, this);
    DefaultEditTitleBar->setObjectName(u"DefaultEditTitleBar"_s);
    DefaultEditTitleBar->setGeometry(2, 44, 15, 136);
    TranslationEditTitleBar = new TCaptionBar(u"Translation"_s, this);
    TranslationEditTitleBar->setObjectName(u"TranslationEditTitleBar"_s);
    TranslationEditTitleBar->setGeometry(418, 44, 15, 136);
    ContextStrip = new TContextStrip(this);
    // The order matters: CreateHistory measures ContinueButton, and ConnectSignals and
    // EnableControls use controls made by the steps before them.
    CreateButtons();
    CreateHistory();
    CreateEditors();
    CreateIssueBar();
    ConnectSignals();
    EnableControls();
}

// Its children outlive the panel's own part by a moment: none may reach it then.
TEditorPanel::~TEditorPanel()
{
    // The search is recursive, so it also reaches the buttons inside the issue lines.
    for (QObject *Sender : findChildren<QObject *>())
        Sender->disconnect(this);
}

void TEditorPanel::CreateButtons()
{
    DeleteTranslationButton = NewButton("DeleteTranslationButton", "Revert Translation",
                                        "Puts the native text back as the translation (Ctrl+R)",
                                        int(TAppIcon::Revert), QRect(2, 20, 123, 22));
    PreviousStringButton =
        NewButton("PreviousStringButton", "Previous String", "Goes to the string above (Ctrl+,)",
                  int(TAppIcon::PreviousString), QRect(128, 20, 123, 22));
    NextStringButton = NewButton("NextStringButton", "Next String", "Goes to the string below (Ctrl+.)",
                                 int(TAppIcon::NextString), QRect(254, 20, 123, 22));
    IsTranslatedCheckbox = new QCheckBox(u"Translation Complete"_s, this);
    IsTranslatedCheckbox->setObjectName(u"IsTranslatedCheckbox"_s);
    IsTranslatedCheckbox->setAccessibleDescription(u"Whether the translation is finished (Ctrl+M)"_s);
    IsTranslatedCheckbox->setGeometry(390, 23, 129, 17);
    ContinueButton = NewButton("ContinueButton", "Continue Translation",
                               "Marks the translation complete and goes to the next string (Ctrl+Return)",
                               int(TAppIcon::ContinueTranslation), QRect(530, 20, 123, 22));
}

void TEditorPanel::CreateHistory()
{
    // A picture only: the name and the tooltip say what it is.
    HistoryButton = new QToolButton(this);
    HistoryButton->setObjectName(u"HistoryButton"_s);
    HistoryButton->setIcon(AppIcon(TAppIcon::History));
    HistoryButton->setToolTip(u"Translation History (Ctrl+H)"_s);
    HistoryButton->setAccessibleName(u"Translation history"_s);
    HistoryButton->setAccessibleDescription(
        u"Offers the other translations of the same native text (Ctrl+H)"_s);
    HistoryButton->setAutoRaise(true);
    // This is only a first place; PlaceHistoryButton moves it to the right edge. The minimum width
    // set below leaves room for that: ContinueButton ends at 653, and a gap of 2, the button's 22
    // and a margin of 2 make 679.
    HistoryButton->setGeometry(700, 20, 22, 22);
    // It stays hidden until ShowHistory has something to offer.
    HistoryButton->hide();
    HistoryPopup = new QMenu(HistoryButton);
    HistoryPopup->setObjectName(u"HistoryPopup"_s);
    // Narrower, the history button would cover the row's last button.
    setMinimumWidth(ContinueButton->geometry().right() + 1 + 2 + HistoryButton->width() + 2);
}

void TEditorPanel::CreateEditors()
{
    DefaultEdit = new TRichEdit(this);
    DefaultEdit->setObjectName(u"DefaultEdit"_s);
    DefaultEdit->setAccessibleName(u"Native text"_s);
    DefaultEdit->setAccessibleDescription(u"The selected string in the native language, read only"_s);
    DefaultEdit->setReadOnly(true);
    // Read only at a glance: the window's colour, not an input field's.
    QPalette ReadOnly = DefaultEdit->palette();
    ReadOnly.setColor(QPalette::Base, ReadOnly.color(QPalette::Window));
    DefaultEdit->setPalette(ReadOnly);
    DefaultEdit->setGeometry(19, 44, 382, 136);
    TranslationEdit = new TRichEdit(this);
    TranslationEdit->setObjectName(u"TranslationEdit"_s);
    TranslationEdit->setAccessibleName(u"Translation"_s);
    TranslationEdit->setAccessibleDescription(
        u"The translation of the selected string; #PARA starts a new paragraph"_s);
    TranslationEdit->setGeometry(435, 44, 382, 136);
}

void TEditorPanel::CreateIssueBar()
{
    IssueBar = new QScrollArea(this);
    IssueBar->setObjectName(u"IssueBar"_s);
    IssueBar->setAccessibleName(u"Problems of the translation"_s);
    // Tab passes over the scroll area itself.
    IssueBar->setFocusPolicy(Qt::NoFocus);
    // The lines follow the width that PlaceIssueBar gives the bar.
    IssueBar->setWidgetResizable(true);
    IssueBar->setBackgroundRole(QPalette::AlternateBase);
    IssueLines = new QWidget;
    auto *Layout = new QVBoxLayout(IssueLines);
    Layout->setContentsMargins(2, 1, 2, 1);
    Layout->setSpacing(1);
    // setWidget makes the scroll area the owner of IssueLines, which was created without a parent.
    IssueBar->setWidget(IssueLines);
    IssueBar->hide();
}

void TEditorPanel::ConnectSignals()
{
    // This fires for a loaded text as well as a typed one; TranslationChanged tells them apart by
    // FFilling.
    connect(TranslationEdit, &QTextEdit::textChanged, this, &TEditorPanel::TranslationChanged);
    connect(DefaultEdit, &QTextEdit::textChanged, this,
            [this] { DefaultEdit->HighlightKeywords(FSyntaxHighlight); });
    connect(IsTranslatedCheckbox, &QCheckBox::toggled, this, [this](bool Checked) {
        // toggled also fires when ShowString or ShowCompletion sets the box, and reporting that
        // would send the stored state back as the user's choice.
        if (FFilling == 0)
            emit CompletionClicked(Checked);
    });
    connect(DeleteTranslationButton, &QPushButton::clicked, this, &TEditorPanel::RevertClicked);
    connect(HistoryButton, &QToolButton::clicked, this, &TEditorPanel::HistoryClicked);
    connect(PreviousStringButton, &QPushButton::clicked, this, &TEditorPanel::PreviousClicked);
    connect(NextStringButton, &QPushButton::clicked, this, &TEditorPanel::NextClicked);
    connect(ContinueButton, &QPushButton::clicked, this, &TEditorPanel::ContinueClicked);
    // Both editors share one signal; the captured pointer tells the receiver which of them was
    // asked for a menu.
    for (TRichEdit *Editor : {DefaultEdit, TranslationEdit}) {
        Editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Editor, &QWidget::customContextMenuRequested, this,
                [this, Editor](const QPoint &Position) { emit EditorMenuRequested(Editor, Position); });
    }
}

// The highlighter re-formats each change by itself; this only brings it in
// line with the preference, which may have changed since the last text.
void TEditorPanel::TranslationChanged()
{
    if (FFilling == 0) {
        // The highlight goes before the signal is sent, so that a receiver which highlights the
        // problems again is not undone.
        SetProblemsHighlighted(false);
        emit TranslationEdited();
    }
    TranslationEdit->HighlightKeywords(FSyntaxHighlight);
}

void TEditorPanel::EnableControls()
{
    // Moving about needs only an open project, so these buttons work even when no string is shown.
    // The controls below act on a string and need one.
    for (QWidget *Control :
         std::initializer_list<QWidget *>{PreviousStringButton, NextStringButton, ContinueButton})
        Control->setEnabled(FProjectOpen);
    for (QWidget *Control : std::initializer_list<QWidget *>{DefaultEdit, TranslationEdit,
                                                             IsTranslatedCheckbox, DeleteTranslationButton})
        Control->setEnabled(FProjectOpen && FStringShown);
}

void TEditorPanel::SetProjectOpen(bool Open)
{
    FProjectOpen = Open;
    EnableControls();
}

void TEditorPanel::ShowString(const TLngItem *Item)
{
    // A counter, not a flag: nested fills each restore the value they found, so an inner one
    // cannot end the outer one early. The old value returns on every way out.
    const QScopedValueRollback Loading(FFilling, FFilling + 1);
    FStringShown = Item != nullptr;
    SetProblemsHighlighted(false);
    EnableControls();
    // The spelling check reads the native text whenever it examines a block, so this is set before
    // the translation loads; otherwise the new translation would be judged against the previous
    // string.
    FNativeShown = Item != nullptr ? BreaksToParaMarkers(Item->OValue) : QString();
    DefaultEdit->LoadText(FNativeShown);
    // A null Item empties both editors and clears the box, while EnableControls has already
    // disabled them.
    TranslationEdit->LoadText(Item != nullptr ? BreaksToParaMarkers(Item->TValue) : QString());
    IsTranslatedCheckbox->setChecked(Item != nullptr && Item->IsTranslated);
}

void TEditorPanel::SetSpellCheck(TSpellCheck Check)
{
    FSpellCheck = std::move(Check);
    // An empty function switches the check off, and the editor loses its word finder with it.
    if (!FSpellCheck) {
        TranslationEdit->SetWordFinder({});
        return;
    }
    // The finder reads FSpellCheck and FNativeShown at each call instead of copying them, so it
    // stays right when another string is shown.
    TranslationEdit->SetWordFinder([this](QStringView Block) {
        std::vector<TKeywordRange> Ranges;
        for (const TSpellWord &Word : FSpellCheck(Block, FNativeShown))
            Ranges.push_back({int(Word.Start), int(Word.Length)});
        return Ranges;
    });
}

void TEditorPanel::RefreshSpelling()
{
    TranslationEdit->RefreshHighlighting();
}

TSpellWord TEditorPanel::UnknownWordAt(const QPoint &Position) const
{
    if (!FSpellCheck)
        return {};
    const QTextCursor Cursor = TranslationEdit->cursorForPosition(Position);
    const QTextBlock Block = Cursor.block();
    // The check counts from the start of the block, the cursor from the start of the document.
    const qsizetype InBlock = Cursor.position() - Block.position();
    // Both ends of a word count as inside it, since the cursor stands between characters. In a
    // block starting at 40 with a word at 5 of length 4, cursor position 47 is 7 in the block and
    // lies within 5 to 9.
    for (TSpellWord Word : FSpellCheck(Block.text(), FNativeShown))
        if (InBlock >= Word.Start && InBlock <= Word.Start + Word.Length) {
            // The start is returned in document positions, 45 in that example, so the caller can
            // select the word directly. Word is a copy, so changing it is harmless.
            Word.Start += Block.position();
            return Word;
        }
    return {};
}

void TEditorPanel::ShowCompletion(bool Complete)
{
    // Raising FFilling keeps this from being reported as a click; ClickCompletion goes through the
    // box itself and is reported.
    const QScopedValueRollback Loading(FFilling, FFilling + 1);
    IsTranslatedCheckbox->setChecked(Complete);
}

bool TEditorPanel::Complete() const
{
    return IsTranslatedCheckbox->isChecked();
}

void TEditorPanel::ClickCompletion()
{
    if (IsTranslatedCheckbox->isEnabled())
        IsTranslatedCheckbox->click();
}

QString TEditorPanel::Translation() const
{
    // The reverse of the conversion in ShowString, so the result is in the stored form.
    return ParaMarkersToBreaks(TranslationEdit->PlainText());
}

void TEditorPanel::ReplaceTranslation(const QString &Stored)
{
    // FFilling is not raised here or in PasteTranslation, so the change that results is treated as
    // an edit, unlike a text loaded by ShowString.
    TranslationEdit->ReplaceText(BreaksToParaMarkers(Stored));
}

void TEditorPanel::PasteTranslation(const QString &Text)
{
    TranslationEdit->ReplaceText(TRichEdit::PastedText(Text));
}

void TEditorPanel::ShowProblems(const std::vector<TProblemLine> &Lines, const QStringList &Ignored)
{
    // The keys sum up everything the bar shows. The letter between check and message makes a
    // warning that turns into an error count as a change even when its wording stays the same.
    QStringList Keys = Ignored;
    for (const TProblemLine &Line : Lines)
        Keys << Line.Check + QLatin1Char(Line.Error ? 'E' : 'W') + Line.Message;
    // For an unchanged list the widgets are kept, so a selection, the keyboard focus and the
    // scroll position in the bar survive repeated checks while typing.
    if (Keys == FProblemKeys)
        return;
    FProblemKeys = Keys;
    // Only the rows themselves are listed: each deletes its own labels and button, and a recursive
    // list would delete those twice.
    qDeleteAll(IssueLines->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    QStringList Said;
    QStringList Offered;
    for (const TProblemLine &Line : Lines) {
        // One check may say several lines; ignoring it is offered on its first.
        QToolButton *Ignore = nullptr;
        // A check with three lines gets one button, on the first of them.
        if (!Offered.contains(Line.Check)) {
            Offered << Line.Check;
            Ignore = NewIssueButton("IgnoreCheckButton", u"Ignore Here"_s,
                                    u"Ignore the %1 check for this string"_s.arg(Line.Check));
            // The check's name is captured by value because Lines may be gone by the time of the
            // click.
            connect(Ignore, &QToolButton::clicked, this,
                    [this, Check = Line.Check] { emit IgnoreCheckClicked(Check); });
        }
        AddIssueLine(NewIssueLine(Line.Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning,
                                  Line.Message, (Line.Error ? u"Error: "_s : u"Warning: "_s) + Line.Message,
                                  Ignore, IssueLines),
                     "IssueLine", u"Found by the %1 check"_s.arg(Line.Check));
        Said << Line.Message;
    }
    // Ignored checks get a line even when there are no problems, since its button is how the bar
    // offers to bring them back.
    if (!Ignored.isEmpty()) {
        const QString Message = u"Ignored here: %1"_s.arg(Ignored.join(u", "_s));
        QToolButton *Again = NewIssueButton("CheckAgainButton", u"Check Again"_s,
                                            u"Check this string again with every check"_s);
        connect(Again, &QToolButton::clicked, this, &TEditorPanel::CheckAgainClicked);
        AddIssueLine(NewIssueLine(QStyle::SP_MessageBoxInformation, Message, Message, Again, IssueLines),
                     "IgnoredLine", u"Checks ignored for this string, kept beside the project"_s);
        Said << Message;
    }
    IssueBar->setAccessibleDescription(Said.join(u"; "_s));
    // The bar shows when there is any line at all, the ignored one included.
    IssueBar->setVisible(!Said.empty());
    // The ignored line can keep the bar visible, but without problems there is nothing left to
    // draw attention to.
    if (Lines.empty())
        SetProblemsHighlighted(false);
    // Placing comes last because it reads both the bar's visibility and the height of the new
    // lines.
    PlaceIssueBar();
}

void TEditorPanel::AddIssueLine(QWidget *Row, const char *Name, const QString &Description)
{
    // The text, after the icon.
    QLabel *Text = Row->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).last();
    // NewIssueLine creates the icon's label first and the text's second, and the button is no
    // QLabel, so the last one found is the text. A further label in the row would break this.
    Text->setObjectName(QLatin1StringView(Name));
    Text->setAccessibleDescription(Description);
    IssueLines->layout()->addWidget(Row);
    // At once, not from the event loop: the bar's height is measured from it below.
    Row->show();
}

void TEditorPanel::HighlightProblems()
{
    // isVisibleTo asks whether the bar would show if the panel did, so the answer holds even while
    // the window is hidden.
    if (IssueBar->isVisibleTo(this))
        SetProblemsHighlighted(true);
}

void TEditorPanel::SetProblemsHighlighted(bool Highlighted)
{
    // Each keystroke comes through here, and setting a style sheet makes Qt restyle the bar, so an
    // unchanged state is left alone.
    if (Highlighted == FProblemsHighlighted)
        return;
    FProblemsHighlighted = Highlighted;
    // The selector names the bar, so the border does not spread to the widgets inside it.
    IssueBar->setStyleSheet(Highlighted ? u"QScrollArea#IssueBar { border: 2px solid palette(highlight); }"_s
                                        : QString());
}

void TEditorPanel::ShowHistory(const std::vector<THistoryEntry> &Entries)
{
    if (Entries.empty()) {
        HistoryButton->hide();
        return;
    }
    HistoryPopup->clear();
    // Each action carries its string's global index as data, which ChooseFromHistory reads back.
    for (const auto &[Caption, Global] : Entries)
        HistoryPopup->addAction(MenuText(Caption))->setData(Global);
    // The button is moved before it is shown, since resizing does not keep it at the right edge.
    PlaceHistoryButton();
    HistoryButton->show();
}

bool TEditorPanel::HistoryShown() const
{
    // Unlike isVisibleTo, this is false also while the panel itself is not on screen.
    return HistoryButton->isVisible();
}

void TEditorPanel::ChooseFromHistory(TPrompter &Prompter)
{
    QAction *Entry = Prompter.ExecutePopupMenu(*HistoryPopup, HistoryButton->mapToGlobal(QPoint(0, 0)));
    bool IsIndex = false;
    // A dismissed menu gives nullptr and leaves IsIndex false. The flag decides and not the
    // number, because 0 is a valid global index.
    const int Global = Entry != nullptr ? Entry->data().toInt(&IsIndex) : 0;
    if (IsIndex)
        emit HistoryChosen(Global);
}

QPushButton *TEditorPanel::NewButton(const char *Name, const char *Caption, const char *Description, int Icon,
                                     const QRect &Geometry)
{
    auto *Button = new QPushButton(AppIcon(TAppIcon(Icon)), QString::fromLatin1(Caption), this);
    Button->setObjectName(QLatin1String(Name));
    Button->setAccessibleDescription(QString::fromLatin1(Description));
    Button->setIconSize(QSize(16, 16));
    Button->setFlat(true);
    // Reached by Tab; a click leaves the focus where the translator types.
    Button->setFocusPolicy(Qt::TabFocus);
    Button->setGeometry(Geometry);
    return Button;
}

THeaderBar *TEditorPanel::NewTitleBar(const char *Caption, const char *Name, const QRect &Geometry)
{
    auto *Bar = new THeaderBar(QString::fromLatin1(Caption), this);
    Bar->setObjectName(QLatin1String(Name));
    Bar->setGeometry(Geometry);
    return Bar;
}

// The panel spans the window's client width, so this is the window's resize.
void TEditorPanel::resizeEvent(QResizeEvent *Event)
{
    EditorTitleBar->setGeometry(0, 0, width(), THeaderBar::DefaultHeight);
    AlignEditors();
    QWidget::resizeEvent(Event);
}

int TEditorPanel::EditorBottom() const
{
    // A panel 200 high with no extra strip height ends its editors at 180. Each extra pixel the
    // strip needs at this width is taken from them.
    return height() - StripSpace - ContextStrip->ExtraHeight(width());
}

void TEditorPanel::AlignEditors()
{
    // At a width of 842 Half is 421: the native editor runs from 19 for 400 pixels, the second
    // caption stands at 423, and the translation starts at 440, is 400 wide as well and leaves a
    // margin of 2.
    const int Half = width() / 2;
    const int Bottom = EditorBottom();
    DefaultEdit->setGeometry(DefaultEdit->x(), EditorTop, Half - DefaultEdit->x() - 2, Bottom - EditorTop);
    DefaultEditTitleBar->setGeometry(DefaultEditTitleBar->x(), EditorTop, DefaultEditTitleBar->width(),
                                     Bottom - EditorTop);
    // The strip begins one pixel below the editors and stops one short of the panel's bottom: with
    // 200 and 180 it is 18 high.
    ContextStrip->setGeometry(2, Bottom + 1, width() - 4, height() - Bottom - 2);
    TranslationEditTitleBar->move(Half + 2, TranslationEditTitleBar->y());
    // Only the horizontal place is settled here; the vertical one depends on the issue bar.
    // PlaceIssueBar builds on these x positions and widths, so it has to come after them.
    TranslationEdit->setGeometry(TranslationEditTitleBar->x() + TranslationEditTitleBar->width() + 2,
                                 TranslationEdit->y(), DefaultEdit->width(), TranslationEdit->height());
    PlaceIssueBar();
}

void TEditorPanel::PlaceIssueBar()
{
    int BarHeight = 0;
    // A hidden bar leaves BarHeight at 0, and the translation gets the full height back.
    if (IssueBar->isVisibleTo(this)) {
        const int Row = std::max(IconSize, fontMetrics().height()) + 1;
        const int Frame = 2 * IssueBar->frameWidth() + 2;
        // Short lists take the height they need and longer ones are capped. With a 16-pixel font a
        // row counts 17, so the lines get at most 3 * 17 + 1 = 52; a frame of 1 adds 4, and the
        // bar is 56 high.
        BarHeight = std::min(IssueLines->sizeHint().height(), IssueRowsShown * Row + 1) + Frame;
        IssueBar->setGeometry(TranslationEditTitleBar->x(), EditorTop,
                              TranslationEdit->geometry().right() + 1 - TranslationEditTitleBar->x(),
                              BarHeight);
        // The gap between bar and editor is added after the bar is placed, so it moves the editor
        // without enlarging the bar.
        BarHeight += 2;
    }
    // The caption and the editor lose the same height, so they stay level with each other and end
    // where the native editor ends.
    const int EditorHeight = EditorBottom() - EditorTop;
    TranslationEditTitleBar->setGeometry(TranslationEditTitleBar->x(), EditorTop + BarHeight,
                                         TranslationEditTitleBar->width(), EditorHeight - BarHeight);
    TranslationEdit->setGeometry(TranslationEdit->x(), EditorTop + BarHeight, TranslationEdit->width(),
                                 EditorHeight - BarHeight);
}

void TEditorPanel::PlaceHistoryButton()
{
    HistoryButton->move(width() - HistoryButton->width() - 2, HistoryButton->y());
}

void TEditorPanel::ShowContext(const TLngItem *Item, const QString &GroupName)
{
    // The strip gets its text before the editors are aligned, because EditorBottom asks it how
    // much extra height it needs.
    ContextStrip->ShowString(Item, GroupName);
    AlignEditors();
}

void TEditorPanel::WarnEdited()
{
    ContextStrip->WarnEdited();
}

void TEditorPanel::SetTranslationFontSize(int Points)
{
    // Starting from the panel's own font, a size of 0 or less returns the editor to the panel's
    // size; other sizes are held within the limits.
    QFont Font = font();
    if (Points > 0)
        Font.setPointSize(std::clamp(Points, MinFontSize, MaxFontSize));
    TranslationEdit->setFont(Font);
}

// A font set in pixels has no point size of its own: the one it comes out at.
int TEditorPanel::TranslationFontSize() const
{
    return QFontInfo(TranslationEdit->font()).pointSize();
}
