// Checks every translation against its native text: "%s" and "%d" used and
// counted alike, and a trailing "..." in both or in neither.
#pragma once

#include "model/TLngProjectDB.h"

#include <QStringList>
#include <optional>

// Non-overlapping, case-sensitive occurrences of Token in Text, left to right.
int CountOccurrences(QStringView Token, QStringView Text);

// The report lines in database order, "String-N: Not matching ..." where N is
// 1 + ValueIndex of the string's value hash. Empty when every string passes.
QStringList ValidateProject(const TLngProjectDB &DB);
// The same report straight from a project file in the regular layout whose
// records come in database order, only the native texts and translations
// decoded; nullopt when the file must be loaded instead. Throws
// ENoStringsError for a file without strings.
std::optional<QStringList> StreamValidation(const QString &FileName);
