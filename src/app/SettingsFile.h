// Writing the settings file ourselves: QSettings (Qt 6.4) puts a cut-off
// file in place, reporting success, when the disk fills up while it writes.
#pragma once

#include <QList>
#include <QString>
#include <utility>

// Sets Values (plain keys, values of letters, digits and '-') in the general
// section of the INI file FileName as QSettings reads it, keeping every other
// line as it stands. The file is replaced whole or not at all; throws
// EFileError naming it.
void UpdateIniFile(const QString &FileName, const QList<std::pair<QString, QString>> &Values);
