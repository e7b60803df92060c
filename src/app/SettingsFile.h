// Writing the settings file ourselves: QSettings (Qt 6.4) puts a cut-off
// file in place, reporting success, when the disk fills up while it writes.
#pragma once

#include <QList>
#include <QString>
#include <utility>

// A section written whole: plain keys, any texts as values.
struct TIniSection
{
    QString Name;
    QList<std::pair<QString, QString>> Values;
};

// Sets Values (plain keys, values of letters, digits and '-') in the general
// section of the INI file FileName as QSettings reads it, and replaces each
// of Sections whole (one without values is removed), keeping every other
// line as it stands. The file is replaced whole or not at all; throws
// EFileError naming it.
void UpdateIniFile(const QString &FileName, const QList<std::pair<QString, QString>> &Values,
                   const QList<TIniSection> &Sections = {});

// A text as QSettings reads it back from an INI file: quoted, with
// backslash escapes for quotes, backslashes and control characters.
QByteArray IniQuotedText(const QString &Text);
