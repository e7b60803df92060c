// The Windows language identifiers a project can name, in the order of the
// properties dialog's list: each a display name, kept exactly as the list
// has always shown it, and its locale identifier (LCID) with the default
// sort order. 1072 stands twice ("Sesotho" and "Sutu"); lookups by code
// take the first. Each has its language tag (BCP 47, in the form QLocale
// reads), which picks the spelling dictionary. Also the version's text
// form, as the dialog edits it.
#pragma once

#include "TLngProjectDB.h"

#include <QString>
#include <array>

struct TLangID
{
    const char *Name;
    qint32 Code;
    const char *Tag;
};

extern const std::array<TLangID, 171> LangIDTable;

// Position of the first entry with this code; 0 when none has it.
int LangCodeToIndex(qint32 Code);
// The code at a list position; throws EListIndexError outside the table.
qint32 IndexToLangCode(int Index);
QString LangIDName(int Index);
// The tag of the first entry with this code, e.g. "de-DE" for 1031; empty
// when none has it.
QString LangTagOf(qint32 Code);

// "Major.Minor.High.Low" in plain decimal, e.g. 1.0.12.300.
QString VersionToText(const TLngVersion &Version);
// Up to four "."-separated parts, left to right; missing parts and parts
// that are no 32-bit decimal integer give 0, others keep their low 16 bits.
TLngVersion TextToVersion(QStringView Text);
