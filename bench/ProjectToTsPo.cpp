// korlane-totspo PROJECT OUT.ts OUT.po: writes a project's strings as a Qt
// Linguist .ts file and a gettext .po file with the same content, the inputs
// with which bench/compare-compilers.sh times lrelease and msgfmt against
// korlane-lng export-lng. Each group becomes a context (.ts) or msgctxt (.po);
// a native text repeated within one group gets a "#N" disambiguation (a
// <comment> in .ts, a msgctxt suffix in .po), since both tools reject or drop
// duplicate messages and every record should reach the compiled file.
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "storage/TLngProjectReader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QString>
#include <cstdio>

namespace {

// Escapes for element content, one UTF-16 unit at a time. Surrogate pairs pass through the default
// branch unit by unit and stay intact. Since each input character is looked at once, the "&" of an
// entity just written is not escaped again.
QString XmlEscaped(const QString &Text)
{
    QString Out;
    Out.reserve(Text.size() + 16);
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'&':
            Out += QStringLiteral("&amp;");
            break;
        case u'<':
            Out += QStringLiteral("&lt;");
            break;
        case u'>':
            Out += QStringLiteral("&gt;");
            break;
        case u'"':
            Out += QStringLiteral("&quot;");
            break;
        case u'\'':
            Out += QStringLiteral("&apos;");
            break;
        // A literal CR would be folded into LF by the XML reader.
        case u'\r':
            Out += QStringLiteral("&#xd;");
            break;
        case u'\n':
        case u'\t':
            Out += C;
            break;
        // The two controls handled above, LF and TAB, stay literal; U+0001, for example, becomes
        // <byte value="x1"/>.
        default:
            // Control characters are not allowed in XML 1.0: Linguist's own form.
            if (C.unicode() < 0x20)
                Out += QStringLiteral("<byte value=\"x%1\"/>").arg(C.unicode(), 0, 16);
            else
                Out += C;
        }
    }
    return Out;
}

// Escapes for a quoted PO string. LF becomes a backslash and "n", so a text with several lines
// still fits the single quoted line that the writer gives it.
QString CEscaped(const QString &Text)
{
    QString Out;
    Out.reserve(Text.size() + 16);
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'\\':
            Out += QStringLiteral("\\\\");
            break;
        case u'"':
            Out += QStringLiteral("\\\"");
            break;
        case u'\n':
            Out += QStringLiteral("\\n");
            break;
        case u'\r':
            Out += QStringLiteral("\\r");
            break;
        case u'\t':
            Out += QStringLiteral("\\t");
            break;
        default:
            // Always three octal digits, the most such an escape can take, so a digit that follows
            // stays text: U+0001 before "7" gives \0017.
            if (C.unicode() < 0x20)
                Out += QStringLiteral("\\%1").arg(C.unicode(), 3, 8, QLatin1Char('0'));
            else
                Out += C;
        }
    }
    return Out;
}

// The project names its language in that language ("Deutsch"); the header wants its code.
QString LanguageCode(const QString &NativeName)
{
    // The first locale whose native name matches wins, and only its language part is returned,
    // without script or territory: "deutsch" gives "de".
    for (const QLocale &Locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        if (Locale.nativeLanguageName().compare(NativeName, Qt::CaseInsensitive) == 0)
            return QLocale::languageToCode(Locale.language());
    // The standard code for an undetermined language, used when no locale has the name.
    return QStringLiteral("und");
}

// Builds both documents side by side in memory and writes them out at the end. It keeps only a
// reference to the database, which must outlive it. The buffers are never cleared, so one object
// serves one Write.
class TTsPoWriter
{
public:
    explicit TTsPoWriter(const TLngProjectDB &DB) : FDB(DB) {}

    void Write(QFile &Ts, QFile &Po)
    {
        // Room for 67,108,864 UTF-16 units, or 128 MiB, in each buffer, to spare large projects
        // repeated reallocation while appending.
        FTs.reserve(64 << 20);
        FPo.reserve(64 << 20);
        FTs += QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                              "<TS version=\"2.1\" language=\"") +
               LanguageCode(FDB.LangName()) + QStringLiteral("\">\n");
        // The PO header is the entry with an empty msgid and no msgctxt. Each field ends with an
        // escaped \n inside its quotes, followed by a real line break. The time is taken in UTC,
        // which is why the offset is a fixed +0000.
        FPo += QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: ") + CEscaped(FDB.LangName()) +
               QStringLiteral("\\n\"\n\"PO-Revision-Date: ") +
               QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
               QStringLiteral("+0000\\n\"\n\"Last-Translator: ") + CEscaped(FDB.LangAuthor()) +
               QStringLiteral("\\n\"\n\"Language-Team: ") + CEscaped(FDB.LangName()) +
               QStringLiteral("\\n\"\n\"Language: ") + LanguageCode(FDB.LangName()) +
               QStringLiteral("\\n\"\n\"MIME-Version: 1.0\\n\"\n"
                              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                              "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                              "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n");
        for (int G = 0; G < FDB.GroupCount(); ++G)
            WriteGroup(*FDB.GetValue(quint32(G)));
        FTs += QStringLiteral("</TS>\n");
        // UTF-8 has to match the encoding declared in both headers above.
        Ts.write(FTs.toUtf8());
        Po.write(FPo.toUtf8());
    }

private:
    void WriteGroup(const TLngGroup &Group)
    {
        const QString Context = Group.GroupName.isEmpty() ? QStringLiteral("Misc") : Group.GroupName;
        FTs += QStringLiteral("<context>\n    <name>") + XmlEscaped(Context) + QStringLiteral("</name>\n");
        // Counted anew for each group, since the context already tells equal texts in different
        // groups apart.
        QHash<QString, int> Seen;
        for (const TLngItem *Item : Group.Items) {
            // A new key starts at 0, so the first occurrence gives 1 and stays unmarked. A third
            // "Open" in the group "Menu" gives 3: the comment "#3" in the .ts file and the msgctxt
            // "Menu#3" in the .po file.
            const int Repeat = ++Seen[Item->OValue];
            FTs += QStringLiteral("    <message>\n        <source>") + XmlEscaped(Item->OValue) +
                   QStringLiteral("</source>\n");
            if (Repeat > 1)
                FTs += QStringLiteral("        <comment>#") + QString::number(Repeat) +
                       QStringLiteral("</comment>\n");
            // An untranslated string keeps its TValue in both files and is only marked, here as
            // unfinished and below as fuzzy. msgfmt leaves fuzzy entries out unless told to use
            // them.
            FTs += Item->IsTranslated ? QStringLiteral("        <translation>")
                                      : QStringLiteral("        <translation type=\"unfinished\">");
            FTs += XmlEscaped(Item->TValue) + QStringLiteral("</translation>\n    </message>\n");

            FPo += u'\n';
            if (!Item->IsTranslated)
                FPo += QStringLiteral("#, fuzzy\n");
            // The quote opened here stays open until the msgid is appended, so that the repeat
            // number lands inside the msgctxt string.
            FPo += QStringLiteral("msgctxt \"") + CEscaped(Context);
            if (Repeat > 1)
                FPo += u'#' + QString::number(Repeat);
            FPo += QStringLiteral("\"\nmsgid \"") + CEscaped(Item->OValue) + QStringLiteral("\"\nmsgstr \"") +
                   CEscaped(Item->TValue) + QStringLiteral("\"\n");
        }
        FTs += QStringLiteral("</context>\n");
    }

    const TLngProjectDB &FDB;
    QString FTs;
    QString FPo;
};

} // namespace

// Returns 2 for wrong usage, 1 when loading or opening an output fails, and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: korlane-totspo PROJECT.LngProject OUT.ts OUT.po\n");
        return 2;
    }
    try {
        TLngProjectDB DB;
        // Loading comes before the outputs are opened, because opening truncates them: a project
        // that fails to load leaves existing files as they were.
        TLngProjectReader().LoadProjectDB(QString::fromLocal8Bit(argv[1]), DB);
        QFile Ts(QString::fromLocal8Bit(argv[2]));
        QFile Po(QString::fromLocal8Bit(argv[3]));
        // The .po file is not opened if the .ts file fails, and the message names both because the
        // test doesn't tell which one it was.
        if (!Ts.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !Po.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "korlane-totspo: cannot write %s or %s\n", argv[2], argv[3]);
            return 1;
        }
        TTsPoWriter(DB).Write(Ts, Po);
        std::printf("%d strings in %d groups -> %s, %s\n", DB.ValueCount(), DB.GroupCount(), argv[2],
                    argv[3]);
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-totspo: %s\n", Error.what());
        return 1;
    }
    return 0;
}
