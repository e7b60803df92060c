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
    const qsizetype End = Line.indexOf(']');
    return Line.sliced(1, (End < 0 ? Line.size() : End) - 1).trimmed();
}

QByteArrayView KeyOf(QByteArrayView Line)
{
    const qsizetype Equals = Line.indexOf('=');
    return Equals < 0 ? QByteArrayView() : Line.first(Equals).trimmed();
}

} // namespace

void UpdateIniFile(const QString &FileName, const QList<std::pair<QString, QString>> &Values)
{
    QByteArray Old;
    QFile Existing(FileName);
    if (Existing.exists()) {
        if (!Existing.open(QIODevice::ReadOnly))
            throw EFileError(FileName, QStringLiteral("cannot be read: %1").arg(Existing.errorString()));
        Old = Existing.readAll();
        if (Existing.error() != QFileDevice::NoError)
            throw EFileError(FileName, QStringLiteral("cannot be read: %1").arg(Existing.errorString()));
    }

    QByteArray Ours;
    QList<QByteArray> Keys;
    for (const auto &[Key, Value] : Values) {
        Keys.append(Key.toUtf8());
        Ours += Keys.constLast() + '=' + Value.toUtf8() + '\n';
    }

    QList<QByteArray> Lines = Old.split('\n');
    // The piece after the last line end is no line.
    if (Lines.constLast().isEmpty())
        Lines.removeLast();

    // Lines before any section belong to the general section too.
    QByteArray Kept;
    bool InGeneral = true;
    bool HeaderSeen = false;
    for (const QByteArray &Line : std::as_const(Lines)) {
        if (const auto Section = SectionName(Line)) {
            InGeneral = IsGeneralSection(*Section);
            Kept += Line + '\n';
            if (InGeneral && !HeaderSeen) {
                HeaderSeen = true;
                Kept += Ours;
            }
        } else if (!InGeneral || !Keys.contains(KeyOf(Line).toByteArray())) {
            Kept += Line + '\n';
        }
    }
    if (!HeaderSeen)
        Kept.prepend("[General]\n" + Ours + (Kept.isEmpty() ? "" : "\n"));

    TAtomicFileWriter Writer(FileName);
    Writer.Write(Kept.constData(), Kept.size());
    Writer.Commit();
}
