/*
 * Rebuilds an INI file in memory and hands the finished bytes to TAtomicFileWriter. UpdateIniFile
 * walks the old text line by line, with SectionName and KeyOf telling which lines to drop, puts
 * the new general values under the first general header and adds the replaced sections at the end.
 * Kept lines are copied as bytes without being decoded, so text in any encoding passes through
 * unchanged.
 */
#include "SettingsFile.h"

#include "model/EKorlaneError.h"
#include "storage/TAtomicFileWriter.h"

#include <QFile>

#include <optional>

namespace {

bool IsGeneralSection(QByteArrayView Name)
{
    return Name.compare("general", Qt::CaseInsensitive) == 0;
}

// The section a "[...]" line opens, or nothing for any other line.
std::optional<QByteArrayView> SectionName(QByteArrayView Line)
{
    Line = Line.trimmed();
    if (!Line.startsWith('['))
        return std::nullopt;
    // Without a closing bracket the name runs to the end of the line: "[Foo" gives "Foo", and "[ a
    // ]x" gives "a".
    const qsizetype End = Line.indexOf(']');
    return Line.sliced(1, (End < 0 ? Line.size() : End) - 1).trimmed();
}

QByteArrayView KeyOf(QByteArrayView Line)
{
    const qsizetype Equals = Line.indexOf('=');
    // Blank lines and others without "=" give an empty key, so they are kept unless an empty key
    // is being set.
    return Equals < 0 ? QByteArrayView() : Line.first(Equals).trimmed();
}

bool IsHexDigit(char16_t C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

} // namespace

// The reader takes every hex digit after "\x", so a digit right after such
// an escape is escaped too. A leading "@" would mark a typed value.
QByteArray IniQuotedText(const QString &Text)
{
    QByteArray Out = "\"";
    if (Text.startsWith(u'@'))
        Out += '@';
    // U+0001 followed by "a" becomes \x1\x61; written as \x1a it would read back as the single
    // character U+001A.
    bool AfterHexEscape = false;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        if (C < 0x20 || C == 0x7F || (AfterHexEscape && IsHexDigit(C))) {
            Out += "\\x" + QByteArray::number(uint(C), 16);
            AfterHexEscape = true;
            continue;
        }
        AfterHexEscape = false;
        if (C == u'"' || C == u'\\')
            Out += '\\';
        // Both halves of a surrogate pair must be converted together, because one half alone has
        // no UTF-8 form and would be replaced.
        if (QChar::isHighSurrogate(C) && I + 1 < Text.size()) {
            Out += Text.sliced(I, 2).toUtf8();
            ++I;
        } else {
            Out += QString(QChar(C)).toUtf8();
        }
    }
    return Out + '"';
}

namespace {

// The file as it is; nothing when there is none yet.
QByteArray ReadIniFile(const QString &FileName)
{
    QFile Existing(FileName);
    if (!Existing.exists())
        return {};
    if (!Existing.open(QIODevice::ReadOnly))
        throw EFileError(FileName, QStringLiteral("cannot be read: %1").arg(Existing.errorString()));
    QByteArray Old = Existing.readAll();
    // A failed read has to stop the update, since the caller writes back what it got and the
    // unread rest would be lost.
    if (Existing.error() != QFileDevice::NoError)
        throw EFileError(FileName, QStringLiteral("cannot be read: %1").arg(Existing.errorString()));
    return Old;
}

void AppendSections(QByteArray &Kept, const QList<TIniSection> &Sections)
{
    for (const TIniSection &Section : Sections) {
        if (Section.Values.isEmpty())
            continue;
        // The blank line before a dropped section stays in Kept, so this test keeps repeated
        // updates from piling up blank lines.
        if (!Kept.isEmpty() && !Kept.endsWith("\n\n"))
            Kept += '\n';
        Kept += '[' + Section.Name.toUtf8() + "]\n";
        for (const auto &[Key, Value] : Section.Values)
            Kept += Key.toUtf8() + '=' + IniQuotedText(Value) + '\n';
    }
}

} // namespace

void UpdateIniFile(const QString &FileName, const QList<std::pair<QString, QString>> &Values,
                   const QList<TIniSection> &Sections)
{
    const QByteArray Old = ReadIniFile(FileName);
    QByteArray Ours;
    QList<QByteArray> Keys;
    for (const auto &[Key, Value] : Values) {
        Keys.append(Key.toUtf8());
        Ours += Keys.constLast() + '=' + Value.toUtf8() + '\n';
    }

    // Splitting an empty file still gives one empty piece, so constLast() has something to look
    // at.
    QList<QByteArray> Lines = Old.split('\n');
    // The piece after the last line end is no line.
    if (Lines.constLast().isEmpty())
        Lines.removeLast();

    QList<QByteArray> Replaced;
    for (const TIniSection &Section : Sections)
        Replaced.append(Section.Name.toUtf8());

    // Lines before any section belong to the general section too.
    QByteArray Kept;
    bool InGeneral = true;
    bool InReplaced = false;
    bool HeaderSeen = false;
    for (const QByteArray &Line : std::as_const(Lines)) {
        if (const auto Section = SectionName(Line)) {
            InGeneral = IsGeneralSection(*Section);
            // This match is exact, case included, unlike the general section's. A section that
            // occurs several times is dropped each time.
            InReplaced = Replaced.contains(Section->toByteArray());
            if (InReplaced)
                continue;
            Kept += Line + '\n';
            // The values go in once, under the first general header; further general sections only
            // lose their old keys, so no key is left twice.
            if (InGeneral && !HeaderSeen) {
                HeaderSeen = true;
                Kept += Ours;
            }
        } else if (!InReplaced && (!InGeneral || !Keys.contains(KeyOf(Line).toByteArray()))) {
            Kept += Line + '\n';
        }
    }
    // The header goes in front, so lines that stood before any section still belong to the general
    // section.
    if (!HeaderSeen && !Ours.isEmpty())
        Kept.prepend("[General]\n" + Ours + (Kept.isEmpty() ? "" : "\n"));
    AppendSections(Kept, Sections);

    TAtomicFileWriter Writer(FileName, TAtomicFileWriter::TFolder::Create);
    Writer.Write(Kept.constData(), Kept.size());
    Writer.Commit();
}
