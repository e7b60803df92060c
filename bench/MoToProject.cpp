// korlane-mo2project LANG OUT.LngProject CATALOG.mo...: turns compiled
// gettext catalogs into one project, a group per catalog (named after its
// file) and a complete string per message, native text = msgid, translation =
// msgstr. LANG ("de", "fr", "pt_BR") gives the project's language code. The
// input of bench/false-alarms.sh; nothing it writes belongs in the repository.
#include "MoCatalog.h"

#include "model/EKorlaneError.h"
#include "model/LangIDTable.h"
#include "model/StringHash.h"
#include "model/TLngProjectDB.h"
#include "storage/TLngProjectWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The Windows code whose list name is the language's English name: "de" is
// "German", 1031. 0 when the list has no such name.
qint32 LangCodeOf(const QString &Language)
{
    const QString Name = QLocale::languageToString(QLocale(Language).language());
    for (const TLangID &Entry : LangIDTable)
        if (Name == QLatin1StringView(Entry.Name))
            return Entry.Code;
    return 0;
}

// A project stores a paragraph break as one CR; gettext writes LF.
QString StoredBreaks(QString Text)
{
    return Text.replace(u"\r\n"_s, u"\r"_s).replace(u'\n', u'\r');
}

struct TTotals
{
    int Catalogs = 0;
    int Failed = 0;
    int Plurals = 0;
    int Contexts = 0;
};

void AddCatalog(TLngProjectDB &DB, const QString &FileName, TTotals &Totals)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FileName, File.errorString());
    TMoCatalog Catalog = ReadMoCatalog(File.readAll());
    const QString Group = QFileInfo(FileName).completeBaseName();
    const quint32 Owner = StringHash32(Group);
    for (TMoMessage &Message : Catalog.Messages) {
        QString Native = StoredBreaks(std::move(Message.Native));
        const quint64 Hash = StringHash64(Native);
        DB.AddValue(Group, std::move(Native), StoredBreaks(std::move(Message.Translation)), QString(), Hash,
                    Owner, true, TLngFlags());
    }
    ++Totals.Catalogs;
    Totals.Plurals += Catalog.Plurals;
    Totals.Contexts += Catalog.Contexts;
}

// A damaged catalog is named and left out; the others still make the project.
void AddCatalogs(TLngProjectDB &DB, int argc, char **argv, TTotals &Totals)
{
    for (int I = 3; I < argc; ++I) {
        const QString FileName = QString::fromLocal8Bit(argv[I]);
        try {
            AddCatalog(DB, FileName, Totals);
        } catch (const EKorlaneError &Error) {
            std::fprintf(stderr, "korlane-mo2project: %s: %s\n", argv[I], Error.what());
            ++Totals.Failed;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: korlane-mo2project LANG OUT.LngProject CATALOG.mo...\n"
                             "  LANG  the catalogs' language, e.g. de or fr\n");
        return 2;
    }
    const QString Language = QString::fromLocal8Bit(argv[1]);
    TLngProjectDB DB;
    DB.SetLangName(QLocale(Language).nativeLanguageName());
    DB.SetLangCode(LangCodeOf(Language));
    TTotals Totals;
    AddCatalogs(DB, argc, argv, Totals);
    if (Totals.Catalogs == 0) {
        std::fprintf(stderr, "korlane-mo2project: no catalog could be read\n");
        return 1;
    }
    try {
        TLngProjectWriter().SaveProjectDB(QString::fromLocal8Bit(argv[2]), DB);
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-mo2project: %s\n", Error.what());
        return 1;
    }
    std::printf("%s (code %d): %d strings from %d catalogs (%d unreadable); %d plural entries as plural and "
                "last translation form, %d contexts dropped\n",
                qPrintable(Language), DB.LangCode(), DB.ValueCount(), Totals.Catalogs, Totals.Failed,
                Totals.Plurals, Totals.Contexts);
    return 0;
}
