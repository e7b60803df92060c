// Translation memory exchange (TMX 1.4b), the format other translation tools
// read and write: a header with the source language en-US and one translation
// unit per entry, its dates in UTC, its project and group as properties and
// its comment as a note.
#pragma once

#include "MemoryEntry.h"

#include <QByteArray>

QByteArray TmxText(const std::vector<TMemoryEntry> &Entries);
// Written whole or not at all; throws EFileError naming the file.
void WriteTmx(const QString &FileName, const std::vector<TMemoryEntry> &Entries);

// Every unit with an English source and a translation, in file order; units
// of other sources are passed by. Throws EKorlaneError saying where a file
// that is not TMX, or not well-formed, goes wrong.
std::vector<TMemoryEntry> ParseTmx(const QByteArray &Text);
std::vector<TMemoryEntry> ReadTmx(const QString &FileName);
