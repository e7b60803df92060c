// The two hashes that identify a string record: StringHash64 (XXH64, seed 0)
// of the native text and StringHash32 (SuperFastHash) of the owner's name.
// Both read the text as UTF-16 little-endian bytes on every host, because the
// values are stored in project files and language files and must never vary.
#pragma once

#include <QStringView>
#include <cstdint>

quint64 StringHash64(QStringView Text);
quint32 StringHash32(QStringView Text);

// The byte-level primitives under the two functions.
quint64 XXHash64(const void *Data, qint32 Length, quint64 Seed);
quint32 SuperFastHash(const void *Data, qint32 Length);
