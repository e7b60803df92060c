// Project file text made by hand, laid out line by line as the writer does,
// for inputs the writer itself would never produce.
#pragma once

#include "TestFiles.h"

#include <QByteArray>

inline const QByteArray ProjectHead = CrLfLines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                 "<!-- K-O-Labs Language Project -->", "<Language-Project>"});

// One record entry; a null Group, ValueHash or OwnerHash leaves that item out.
inline QByteArray EntryLines(int Number, const char *Group, const char *ValueHash, const char *OwnerHash,
                             const QByteArray &OValue)
{
    const QByteArray Name = "Entry-" + QByteArray::number(Number);
    QByteArray Out = "\t<" + Name + "\r\n";
    if (Group)
        Out += QByteArray("\t\tGroup=\"") + Group + "\"\r\n";
    if (ValueHash)
        Out += QByteArray("\t\tOValueHash=\"") + ValueHash + "\"\r\n";
    if (OwnerHash)
        Out += QByteArray("\t\tOwnerHash=\"") + OwnerHash + "\"\r\n";
    Out += "\t\tOValue=\"" + OValue + "\">\r\n";
    Out += "\t</" + Name + ">\r\n";
    return Out;
}
