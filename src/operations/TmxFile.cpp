/*
 * Writes translation memory entries as TMX 1.4 and reads TMX back into entries. Writing turns each
 * entry into a unit with an English source variant and one translation; reading gathers a unit's
 * variants first, then splits them into one entry for each translation. The parser walks a single
 * stream reader forward, and a malformed document raises an error instead of giving a partial
 * list. ReadTmx and WriteTmx add the file handling around the in-memory functions.
 */
#include "TmxFile.h"

#include "model/EKorlaneError.h"
#include "storage/TAtomicFileWriter.h"

#include <QFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// The benchmarks and fuzzers build the core without the release's header.
#if __has_include("KorlaneVersion.h")
#include "KorlaneVersion.h"
#else
#define KORLANE_VERSION ""
#endif

using namespace Qt::StringLiterals;

namespace {

// Written both as the header's srclang and as the language of the native text. AddEntries needs
// the two to agree and to be English, or files written here would read back without entries.
const QString SourceLanguage = u"en-US"_s;
// T and Z are quoted, so they are plain letters to Qt and the Z sets no time zone: WriteUnit
// converts to UTC before formatting, and DateOf marks the result as UTC after parsing.
const QString DateFormat = u"yyyyMMdd'T'HHmmss'Z'"_s;

// XML 1.0 has no way to write these at all; a file other tools can read
// matters more than a character no translation means to hold.
QString XmlSafe(const QString &Text)
{
    QString Safe = Text;
    for (QChar &C : Safe) {
        const char16_t U = C.unicode();
        // Tab, LF and CR are the control characters XML allows, and WriteText relies on CR
        // surviving here. Each replacement is one for one, so the length stays the same.
        if ((U < 0x20 && U != u'\t' && U != u'\n' && U != u'\r') || U == 0xFFFE || U == 0xFFFF)
            C = QChar(QChar::ReplacementCharacter);
    }
    return Safe;
}

// A paragraph break is one CR, which a reader turns into LF unless it comes
// as a character reference.
void WriteText(QXmlStreamWriter &W, const QString &Text)
{
    // "a\rb" splits into two pieces and is written as a&#13;b. Empty pieces are kept, so a CR at
    // either end or a doubled one is written too.
    const QStringList Pieces = XmlSafe(Text).split(u'\r');
    for (qsizetype I = 0; I < Pieces.size(); ++I) {
        if (I > 0)
            W.writeEntityReference(u"#13"_s);
        W.writeCharacters(Pieces[I]);
    }
}

void WriteTextElement(QXmlStreamWriter &W, const QString &Name, const QString &Text)
{
    W.writeStartElement(Name);
    WriteText(W, Text);
    W.writeEndElement();
}

void WriteProp(QXmlStreamWriter &W, const QString &Type, const QString &Text)
{
    W.writeStartElement(u"prop"_s);
    W.writeAttribute(u"type"_s, Type);
    WriteText(W, Text);
    W.writeEndElement();
}

void WriteTuv(QXmlStreamWriter &W, const QString &Language, const QString &Text)
{
    W.writeStartElement(u"tuv"_s);
    W.writeAttribute(u"xml:lang"_s, Language);
    WriteTextElement(W, u"seg"_s, Text);
    W.writeEndElement();
}

void WriteUnit(QXmlStreamWriter &W, const TMemoryEntry &E)
{
    W.writeStartElement(u"tu"_s);
    if (E.Date.isValid())
        W.writeAttribute(u"creationdate"_s, E.Date.toUTC().toString(DateFormat));
    // TMX wants props and notes ahead of the variants in a unit.
    WriteProp(W, u"x-project"_s, E.Project);
    WriteProp(W, u"x-group"_s, E.Group);
    if (!E.Comment.isEmpty())
        WriteTextElement(W, u"note"_s, E.Comment);
    // The native text goes first because AddEntries takes the first fitting variant as the source;
    // that keeps the two apart even when the translation's language is en-US as well.
    WriteTuv(W, SourceLanguage, E.Native);
    WriteTuv(W, E.Language, E.Translation);
    W.writeEndElement();
}

void WriteHeader(QXmlStreamWriter &W)
{
    W.writeStartElement(u"header"_s);
    W.writeAttribute(u"creationtool"_s, u"Korlane Language Editor"_s);
    W.writeAttribute(u"creationtoolversion"_s, QStringLiteral(KORLANE_VERSION));
    W.writeAttribute(u"segtype"_s, u"sentence"_s);
    W.writeAttribute(u"o-tmf"_s, u"Korlane"_s);
    W.writeAttribute(u"adminlang"_s, SourceLanguage);
    W.writeAttribute(u"srclang"_s, SourceLanguage);
    W.writeAttribute(u"datatype"_s, u"plaintext"_s);
    W.writeEndElement();
}

} // namespace

QByteArray TmxText(const std::vector<TMemoryEntry> &Entries)
{
    QByteArray Text;
    QXmlStreamWriter W(&Text);
    // The indentation falls between elements, where the parser steps over it.
    W.setAutoFormatting(true);
    W.writeStartDocument();
    W.writeStartElement(u"tmx"_s);
    W.writeAttribute(u"version"_s, u"1.4"_s);
    WriteHeader(W);
    W.writeStartElement(u"body"_s);
    for (const TMemoryEntry &E : Entries)
        WriteUnit(W, E);
    // Closes body and tmx, which are still open here.
    W.writeEndDocument();
    return Text;
}

void WriteTmx(const QString &FileName, const std::vector<TMemoryEntry> &Entries)
{
    const QByteArray Text = TmxText(Entries);
    TAtomicFileWriter Writer(FileName);
    Writer.Write(Text.constData(), Text.size());
    Writer.Commit();
}

namespace {

// One translation unit as read, before it is split into entries.
struct TUnit
{
    QString SourceLanguage;
    QString Project;
    QString Group;
    QString Comment;
    QDateTime Date;
    // Language and text in file order. The source is not singled out yet, as it may stand anywhere
    // among them.
    QList<std::pair<QString, QString>> Variants;
};

// A reading method starts with R on its element's start tag and leaves it on the matching end tag;
// the readNextStartElement loops depend on that to stay at their own level. An instance parses
// once, since Parse moves the entries out.
class TTmxParser
{
public:
    explicit TTmxParser(const QByteArray &Text) : R(Text) {}
    std::vector<TMemoryEntry> Parse();

private:
    [[noreturn]] void Fail(const QString &What) const;
    void ReadHeader();
    void ReadUnit();
    void ReadVariant(TUnit &Unit);
    QString ReadSegment();
    void SkipElement();
    void AddEntries(const TUnit &Unit);

    QXmlStreamReader R;
    QString FSourceLanguage;
    std::vector<TMemoryEntry> FEntries;
};

bool IsEnglish(QStringView Language)
{
    // Takes "en" and "EN-gb" but not "eng", which is why the hyphen is part of the prefix.
    return Language.compare(u"en", Qt::CaseInsensitive) == 0 ||
           Language.startsWith(u"en-", Qt::CaseInsensitive);
}

QDateTime DateOf(QStringView Text)
{
    QDateTime Date = QDateTime::fromString(Text.toString(), DateFormat);
    if (!Date.isValid())
        return {};
    // Changes the zone and keeps the clock figures; converting instead would shift the time by the
    // local offset.
    Date.setTimeZone(QTimeZone::utc());
    return Date;
}

QString LanguageOf(const QXmlStreamAttributes &A)
{
    // TMX 1.1 files name it without the namespace.
    return A.hasAttribute(u"xml:lang"_s) ? A.value(u"xml:lang"_s).toString() : A.value(u"lang"_s).toString();
}

} // namespace

void TTmxParser::Fail(const QString &What) const
{
    // Only the line is known here; ReadTmx adds the file name.
    throw EKorlaneError(u"Not a readable TMX file: line %1: %2"_s.arg(R.lineNumber()).arg(What));
}

std::vector<TMemoryEntry> TTmxParser::Parse()
{
    if (!R.readNextStartElement())
        Fail(R.hasError() ? R.errorString() : u"no element"_s);
    if (R.name() != u"tmx")
        Fail(u"the root element is <%1>, not <tmx>"_s.arg(R.name()));
    // A unit without its own srclang uses the header's, so the header has to be read before the
    // body.
    while (R.readNextStartElement()) {
        if (R.name() == u"header")
            ReadHeader();
        else if (R.name() != u"body")
            SkipElement();
        else
            while (R.readNextStartElement())
                R.name() == u"tu" ? ReadUnit() : SkipElement();
    }
    // The loop above stops at the closing tmx tag or at an error. Reading on to the end also
    // catches malformed content after the root, and an error met deep inside a unit surfaces in
    // the check that follows.
    while (!R.atEnd())
        R.readNext();
    if (R.hasError())
        Fail(R.errorString());
    return std::move(FEntries);
}

void TTmxParser::ReadHeader()
{
    // Taken before skipping, which moves the reader off the start tag and its attributes.
    FSourceLanguage = R.attributes().value(u"srclang"_s).toString();
    SkipElement();
}

void TTmxParser::SkipElement()
{
    R.skipCurrentElement();
}

void TTmxParser::ReadUnit()
{
    TUnit Unit;
    const QXmlStreamAttributes A = R.attributes();
    Unit.SourceLanguage = A.hasAttribute(u"srclang"_s) ? A.value(u"srclang"_s).toString() : FSourceLanguage;
    // A changedate wins whenever it is present; if it cannot be parsed the date stays invalid,
    // with no fall back to creationdate.
    Unit.Date =
        DateOf(A.hasAttribute(u"changedate"_s) ? A.value(u"changedate"_s) : A.value(u"creationdate"_s));
    // The first note with text becomes the comment and later ones are skipped. Notes may hold
    // child elements, whose text is included, while a child inside one of the two props is a
    // reader error that fails the parse.
    while (R.readNextStartElement()) {
        const QString Type = R.attributes().value(u"type"_s).toString();
        if (R.name() == u"tuv")
            ReadVariant(Unit);
        else if (R.name() == u"note" && Unit.Comment.isEmpty())
            Unit.Comment = R.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (R.name() == u"prop" && (Type == u"x-project" || Type == u"x-group"))
            (Type == u"x-project" ? Unit.Project : Unit.Group) = R.readElementText();
        else
            SkipElement();
    }
    if (!R.hasError())
        AddEntries(Unit);
}

void TTmxParser::ReadVariant(TUnit &Unit)
{
    const QString Language = LanguageOf(R.attributes());
    QString Segment;
    bool Found = false;
    while (R.readNextStartElement()) {
        // Only the first seg counts.
        if (R.name() == u"seg" && !Found) {
            Segment = ReadSegment();
            Found = true;
        } else {
            SkipElement();
        }
    }
    // A variant without a seg is dropped, but one with an empty seg is kept and can still be the
    // source.
    if (Found)
        Unit.Variants.append({Language, Segment});
}

// Tags of the original document's markup (ph, bpt, ept, it, ut) are no part
// of the text; highlighting and the like (hi, g, mrk) keep theirs.
QString TTmxParser::ReadSegment()
{
    QString Text;
    // Counts the kept inline elements that are open, so the end tag met at zero is that of seg
    // itself. In "Open <hi>file</hi>" hi raises it to 1 and its end tag lowers it to 0. Skipped
    // elements consume their own end tags and never touch the count.
    int Depth = 0;
    while (!R.atEnd()) {
        R.readNext();
        if (R.isCharacters())
            Text += R.text();
        else if (R.isStartElement() &&
                 QStringList{u"ph"_s, u"bpt"_s, u"ept"_s, u"it"_s, u"ut"_s}.contains(R.name()))
            SkipElement();
        else if (R.isStartElement())
            ++Depth;
        else if (R.isEndElement() && Depth-- == 0)
            break;
    }
    return Text;
}

void TTmxParser::AddEntries(const TUnit &Unit)
{
    // The source must be English and in the unit's declared source language, or simply the first
    // English variant when that is "*all*". A unit declared as German yields nothing, even with an
    // English variant.
    qsizetype Source = -1;
    for (qsizetype I = 0; I < Unit.Variants.size() && Source < 0; ++I) {
        const QString &Language = Unit.Variants[I].first;
        if (IsEnglish(Language) && (Unit.SourceLanguage.compare(Language, Qt::CaseInsensitive) == 0 ||
                                    Unit.SourceLanguage == u"*all*"))
            Source = I;
    }
    if (Source < 0)
        return;
    // Variants en-US, de, fr and an empty it give two entries, both with the en-US text as native.
    for (qsizetype I = 0; I < Unit.Variants.size(); ++I)
        if (I != Source && !Unit.Variants[I].second.isEmpty())
            FEntries.push_back({Unit.Variants[Source].second, Unit.Variants[I].second, Unit.Variants[I].first,
                                Unit.Project, Unit.Group, Unit.Comment, Unit.Date});
}

std::vector<TMemoryEntry> ParseTmx(const QByteArray &Text)
{
    return TTmxParser(Text).Parse();
}

std::vector<TMemoryEntry> ReadTmx(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FileName, File.errorString());
    const QByteArray Text = File.readAll();
    // readAll returns whatever it got before a failure, so without this check a cut-off read would
    // be reported as bad TMX.
    if (File.error() != QFile::NoError)
        throw EFileError(FileName, File.errorString());
    try {
        return ParseTmx(Text);
    } catch (const EFileError &) {
        throw;
    } catch (const EKorlaneError &Error) {
        throw EFileError(FileName, Error.Message());
    }
}
